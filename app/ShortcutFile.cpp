#include "app/ShortcutFile.h"

#include "platform/AnsiText.h"
#include "platform/Error.h"
#include "platform/LineFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a regular file counts as a shortcut file; a pipe or a device of that
// name would hold the menu up forever.
bool isFile(const QByteArray &fileName)
{
    struct stat info;
    return stat(fileName.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

[[noreturn]] void fail(const char *what, const QByteArray &fileName)
{
    throw Error(QStringLiteral("Cannot %1 file \"%2\". %3")
                    .arg(QLatin1StringView(what), fromAnsi(fileName), QString::fromLocal8Bit(std::strerror(errno))));
}

// The whole file, byte for byte. File names are kept as bytes throughout,
// so that a name that is not valid UTF-8 still opens.
QByteArray readWholeFile(const QByteArray &fileName)
{
    const int fd = open(fileName.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        fail("open", fileName);
    QByteArray text;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            errno = error;
            fail("read", fileName);
        }
        text.append(buffer, got);
    }
    close(fd);
    return text;
}

} // namespace

QByteArray ReadShortcutURL(const QByteArray &fileName)
{
    if (!isFile(fileName))
        return {};
    for (const QByteArray &line : splitLines(readWholeFile(fileName)))
        if (ansiUpper(line.first(std::min<qsizetype>(line.size(), 3))) == "URL")
            return line.mid(4);
    return {};
}
