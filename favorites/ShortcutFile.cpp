#include "favorites/ShortcutFile.h"

#include "platform/AnsiText.h"
#include "platform/Error.h"
#include "platform/LineFile.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char *what, const QByteArray &fileName)
{
    throw Error(QStringLiteral("Cannot %1 file \"%2\". %3")
                    .arg(QLatin1StringView(what), fromAnsi(fileName), QString::fromLocal8Bit(std::strerror(errno))));
}

struct FdCloser {
    int fd;
    ~FdCloser() { close(fd); }
};

// The whole file, byte for byte, or nothing when there is no file of that
// name. Only a regular file counts: a folder is no file, and a pipe or a
// device of that name would hold the menu up forever (hence the open that
// does not wait). File names stay bytes, so a name that is not valid UTF-8
// still opens.
std::optional<QByteArray> readWholeFile(const QByteArray &fileName)
{
    const int fd = open(fileName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return std::nullopt;
        fail("open", fileName);
    }
    const FdCloser closer{fd};
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            return text;
        if (got < 0 && errno != EINTR)
            fail("read", fileName);
        if (got > 0)
            text.append(buffer, got);
    }
}

} // namespace

QByteArray ReadShortcutURL(const QByteArray &fileName)
{
    const std::optional<QByteArray> text = readWholeFile(fileName);
    if (!text)
        return {};
    for (const QByteArray &line : splitLines(*text))
        if (ansiUpper(line.first(std::min<qsizetype>(line.size(), 3))) == "URL")
            return line.mid(4);
    return {};
}

std::vector<ShortcutRead> ReadShortcutURLs(const QList<QByteArray> &fileNames)
{
    // Below a few hundred files a thread costs more than it saves.
    constexpr qsizetype FilesPerHelper = 256;
    constexpr qsizetype MaxHelpers = 3;
    std::vector<ShortcutRead> reads(fileNames.size());
    std::atomic<qsizetype> next = 0;
    const auto readOnward = [&] {
        for (qsizetype i = next++; i < fileNames.size(); i = next++) {
            try {
                reads[i].address = ReadShortcutURL(fileNames[i]);
            } catch (...) {
                reads[i].error = std::current_exception();
            }
        }
    };
    {
        std::vector<std::jthread> helpers(std::min(MaxHelpers, fileNames.size() / FilesPerHelper));
        for (std::jthread &helper : helpers)
            helper = std::jthread(readOnward);
        readOnward();
    }
    return reads;
}

QByteArray shortcutFileName(const QByteArray &name)
{
    static const QByteArray Refused = "/\\:*?\"<>|";
    QByteArray fileName = name;
    for (char &c : fileName)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || Refused.contains(c))
            c = '_';
    // A file name holds at most 255 bytes, and the temporary one the write
    // goes through adds seven to the name: the rest goes, at a letter's start.
    constexpr qsizetype MaxNameBytes = 240;
    if (fileName.size() > MaxNameBytes) {
        qsizetype end = MaxNameBytes;
        while (end > 0 && (static_cast<unsigned char>(fileName[end]) & 0xC0) == 0x80)
            --end;
        fileName.truncate(end);
    }
    const auto dropped = [](char c) { return c == ' ' || c == '.'; };
    while (!fileName.isEmpty() && dropped(fileName.front()))
        fileName.remove(0, 1);
    while (!fileName.isEmpty() && dropped(fileName.back()))
        fileName.chop(1);
    return fileName.isEmpty() ? fileName : fileName + ".url";
}

void WriteShortcutFile(const QByteArray &fileName, const QByteArray &address)
{
    QSaveFile file(QFile::decodeName(fileName));
    const QByteArray text = "[InternetShortcut]\r\nURL=" + address + "\r\n";
    // The text waits in the file's buffer until the commit, which reports
    // success even when the disk then refuses it: only a flush tells, and a
    // failed one leaves the old file in place (the commit is never tried).
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush() || !file.commit())
        throw Error(QStringLiteral("Cannot write file \"%1\". %2").arg(fromAnsi(fileName), file.errorString()));
}
