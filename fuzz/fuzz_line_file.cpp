// The line loader: a file's lines are its text cut at CR, LF and CR LF up to
// the first NUL, and they are what the file holds, in order, byte for byte.
#include "FuzzSupport.h"

#include "platform/LineFile.h"

#include <QList>

namespace {

QByteArray withoutBreaks(QByteArrayView text)
{
    if (const qsizetype nul = text.indexOf('\0'); nul >= 0)
        text.truncate(nul);
    QByteArray kept;
    for (const char c : text)
        if (c != '\r' && c != '\n')
            kept += c;
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = splitLines(text);

    QByteArray joined;
    qsizetype next = 0;
    qsizetype index = 0;
    forEachLine(text, [&](qsizetype offset, qsizetype length) {
        require(offset >= next && length >= 0 && offset + length <= text.size(), "lines lie in order inside the text");
        require(index < lines.size() && text.sliced(offset, length) == lines[index], "the offsets give the lines");
        // One break between two lines: CR LF, or a lone CR or LF.
        const QByteArrayView gap = QByteArrayView(text).sliced(next, offset - next);
        require(index == 0 ? gap.isEmpty() : (gap == "\r\n" || gap == "\r" || gap == "\n"),
                "one break parts two lines");
        next = offset + length;
        ++index;
    });
    require(index == lines.size(), "forEachLine and splitLines agree");
    for (const QByteArray &line : lines) {
        require(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'), "no line holds a break or NUL");
        joined += line;
    }
    require(joined == withoutBreaks(text), "the lines are the text without its breaks");
    require(splitLines(joinLines(lines)) == lines, "joined lines split into the same lines");

    const QString path = writtenToScratch(QStringLiteral("lines.txt"), text);
    require(loadText(path) == text, "the loader reads the whole file");
    require(loadLines(path) == lines, "the loaded lines are the text's lines");
    return 0;
}
