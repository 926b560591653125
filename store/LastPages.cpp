/*
 * Keeps the choice to reopen the last pages in the registry, and turns the pages themselves into
 * lines of a file and back. Loading passes the file's lines to keptPagesFromLines, which accepts
 * both the marked form that keptPagesLines produces and a bare list of addresses. The front tab is
 * kept as it was read, and frontTab brings it into range when it is asked for.
 */
#include "store/LastPages.h"

#include "platform/AnsiText.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"
#include "store/ProgramKey.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {
const QString StartValue = QStringLiteral("startPages");
constexpr QByteArrayView LastPages = "last";
constexpr QByteArrayView Mark = "Kelvro pages 2 front=";
const char Separator = '\t';
} // namespace

// A value of another type (a hand edit) means a blank page too, as any
// other value does, and never keeps the program from starting.
bool readReopenLastPages()
{
    try {
        Registry registry;
        registry.OpenKey(ProgramKey, false);
        return ansiLowersTo(registry.ReadString(StartValue), LastPages);
    } catch (const std::exception &) {
        return false;
    }
}

void writeReopenLastPages(bool reopen)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(StartValue, reopen ? LastPages.toByteArray() : QByteArray("blank"));
}

QString lastPagesFilePath()
{
    // Taken from the store's own path, so the file follows the settings wherever they live.
    return QFileInfo(Registry::storePath()).path() + QStringLiteral("/pages");
}

QList<QByteArray> KeptPages::addresses() const
{
    QList<QByteArray> addresses;
    for (const KeptPage &page : pages)
        addresses.append(page.address);
    return addresses;
}

int KeptPages::frontTab() const
{
    // With three pages, a front of 5 or -1 gives 2, the last tab. With no pages the result is -1,
    // which callers must not use as an index.
    return front >= 0 && front < pages.size() ? front : int(pages.size()) - 1;
}

QList<QByteArray> keptPagesLines(const KeptPages &kept)
{
    QList<QByteArray> lines{Mark.toByteArray() + QByteArray::number(kept.front)};
    // Base64 has neither tabs nor line breaks, so a caption or history holding them cannot split
    // the line.
    for (const KeptPage &page : kept.pages)
        lines.append(page.address + Separator + page.caption.toUtf8().toBase64() + Separator
                     + page.history.toBase64());
    return lines;
}

// An address holds no tab or line break: the engine writes them escaped.
// A part that is missing or not Base64 reads as none.
KeptPages keptPagesFromLines(const QList<QByteArray> &lines)
{
    KeptPages kept;
    // Without the mark each line is an address as it stands, and front keeps its -1, meaning the
    // last tab.
    if (lines.isEmpty() || !lines.first().startsWith(Mark)) {
        for (const QByteArray &address : lines)
            kept.pages.append({address, {}, {}});
        return kept;
    }
    bool known = false;
    const int front = lines.first().mid(Mark.size()).toInt(&known);
    kept.front = known ? front : -1;
    const auto decoded = [](const QByteArray &part) {
        // Strict decoding: one bad character drops the whole part instead of yielding damaged
        // bytes.
        const auto result = QByteArray::fromBase64Encoding(part, QByteArray::AbortOnBase64DecodingErrors);
        return result ? *result : QByteArray();
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> parts = lines.at(i).split(Separator);
        // value() gives an empty array for a part the line does not have, so a line with an
        // address alone still makes a page.
        kept.pages.append({parts.value(0), QString::fromUtf8(decoded(parts.value(1))), decoded(parts.value(2))});
    }
    return kept;
}

KeptPages loadLastPages(const QString &path)
{
    // Tested first so that a missing file, normal on a first start, prints no message.
    if (!QFileInfo::exists(path))
        return {};
    try {
        return keptPagesFromLines(loadLines(path));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kelvro: the pages from last time are not opened: %s\n", error.what());
        return {};
    }
}
