// The internet-shortcut reader: the address is what follows the first four
// characters of the first line that starts with "URL" in any letter case,
// or nothing when no line does; reading many files gives the same as one
// by one.
#include "FuzzSupport.h"

#include "favorites/ShortcutFile.h"
#include "platform/LineFile.h"

namespace {

bool startsWithUrl(QByteArrayView line)
{
    return line.size() >= 3 && QByteArrayView(line).first(3).compare("url", Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray fileName = QFile::encodeName(writtenToScratch(QStringLiteral("link.url"), text));
    const QByteArray address = ReadShortcutURL(fileName);

    QByteArray expected;
    for (const QByteArray &line : splitLines(text)) {
        if (startsWithUrl(line)) {
            expected = line.mid(4);
            break;
        }
    }
    require(address == expected, "the address is the first URL line from its fifth character");
    require(!address.contains('\r') && !address.contains('\n') && !address.contains('\0'),
            "an address is one line");

    const std::vector<ShortcutRead> reads = ReadShortcutURLs({fileName, fileName});
    require(reads.size() == 2 && !reads[0].error && !reads[1].error, "a readable file reads without an error");
    require(reads[0].address == address && reads[1].address == address, "many files read as one by one");
    return 0;
}
