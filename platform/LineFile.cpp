#include "platform/LineFile.h"

#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Calls `visit` with the position of every CR and LF in [p, end), in order.
// A history file is mostly long runs without either, so sixteen bytes are
// looked at together.
template <typename Visit>
void forEachBreak(const char *p, const char *end, Visit &&visit)
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        unsigned hits = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf))));
        for (; hits; hits &= hits - 1)
            visit(p + __builtin_ctz(hits));
    }
#endif
    for (; p < end; ++p)
        if (*p == '\r' || *p == '\n')
            visit(p);
}

// Large files are read into huge pages where the system allows it, which
// saves most of the page faults of a fresh buffer.
void adviseHugePages(char *data, qsizetype size)
{
    constexpr quintptr HugePage = 2 * 1024 * 1024;
    const quintptr first = (quintptr(data) + HugePage - 1) & ~(HugePage - 1);
    const quintptr last = (quintptr(data) + quintptr(size)) & ~(HugePage - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
}

// Closes the file it holds when it goes, also when an error passes.
struct FileDescriptor {
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    const int fd;
};

QString whyNotARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("It is a folder.");
    if (S_ISFIFO(mode))
        return QStringLiteral("It is a named pipe.");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("It is a device.");
    return QStringLiteral("It is not a regular file.");
}

bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// Opens and locks the one temporary file of `path`. Another process saving
// the same file holds the lock until it has renamed its temporary away; the
// file opened before that rename is no longer the temporary then, so it is
// opened again.
int lockedTemporary(const QByteArray &temporary)
{
    for (;;) {
        const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0)
            return -1;
        int locked;
        do
            locked = ::flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
        struct stat opened {};
        struct stat named {};
        if (locked == 0 && ::fstat(fd, &opened) == 0 && ::stat(temporary.constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
            return fd;
        ::close(fd);
        if (locked != 0)
            return -1;
    }
}

} // namespace

void forEachLine(QByteArrayView text, const std::function<void(qsizetype offset, qsizetype length)> &line)
{
    const char *begin = text.data();
    const char *end = begin + text.size();
    if (const void *nul = text.isEmpty() ? nullptr : std::memchr(begin, '\0', text.size()))
        end = static_cast<const char *>(nul);

    const char *start = begin;
    // CR LF is one break; LF CR is two, so only an LF right after a CR is
    // part of the break before it.
    const char *afterCr = nullptr;
    forEachBreak(begin, end, [&](const char *at) {
        if (at != afterCr || *at != '\n')
            line(start - begin, at - start);
        if (*at == '\r')
            afterCr = at + 1;
        start = at + 1;
    });
    if (start < end)
        line(start - begin, end - start);
}

QList<QByteArray> splitLines(QByteArrayView text)
{
    QList<QByteArray> lines;
    forEachLine(text, [&](qsizetype offset, qsizetype length) { lines.append(text.sliced(offset, length).toByteArray()); });
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines)
{
    qsizetype size = 0;
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    QByteArray text(size, Qt::Uninitialized);
    char *out = text.data();
    for (const QByteArray &line : lines) {
        std::memcpy(out, line.constData(), line.size());
        out += line.size();
        *out++ = '\r';
        *out++ = '\n';
    }
    return text;
}

QByteArray loadText(const QString &path)
{
    // Opened without waiting: a named pipe would hold the open until some
    // writer came. Only a regular file is read, and only as far as it
    // reached when opened: a device may never end.
    const FileDescriptor file(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.fd < 0)
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, qt_error_string(errno)));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, qt_error_string(errno)));
    if (!S_ISREG(info.st_mode))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, whyNotARegularFile(info.st_mode)));
    QByteArray text(qsizetype(info.st_size), Qt::Uninitialized);
    adviseHugePages(text.data(), text.size());
    qsizetype got = 0;
    while (got < text.size()) {
        const ssize_t read = ::read(file.fd, text.data() + got, size_t(text.size() - got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, qt_error_string(errno)));
        if (read == 0)
            break;
        got += read;
    }
    text.resize(got);
    return text;
}

void checkRegularFileOrNone(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, whyNotARegularFile(info.st_mode)));
}

QList<QByteArray> loadLines(const QString &path)
{
    return splitLines(loadText(path));
}

bool LineWriter::add(QByteArrayView line)
{
    // A line far larger than the buffer goes out on its own, uncopied.
    constexpr qsizetype BufferSize = 1 << 20;
    if (line.size() >= BufferSize) {
        if (!writeOut() || !writeAll(m_fd, line.data(), line.size()))
            return false;
    } else {
        if (m_buffer.size() + line.size() > BufferSize && !writeOut())
            return false;
        if (m_buffer.capacity() < BufferSize)
            m_buffer.reserve(BufferSize + 2);
        m_buffer.append(line.data(), line.size());
    }
    m_buffer.append("\r\n", 2);
    return true;
}

bool LineWriter::finish()
{
    return writeOut();
}

bool LineWriter::writeOut()
{
    const bool written = writeAll(m_fd, m_buffer.constData(), m_buffer.size());
    m_buffer.resize(0);
    return written;
}

bool isKeptReadOnly(const QString &path)
{
    const QFileInfo file(path);
    return file.exists() && (!file.isWritable() || !(file.permissions() & QFileDevice::WriteOwner));
}

bool saveLinesFrom(const QString &path, const std::function<bool(LineWriter &)> &writeLines)
{
    if (isKeptReadOnly(path))
        return false;
    const QFileInfo named(path);
    // A link stays a link: the file it points to is the one replaced.
    const QFileInfo target(named.isSymLink() ? named.symLinkTarget() : path);
    const QByteArray file = QFile::encodeName(target.absoluteFilePath());
    const QByteArray temporary = file + ".new";

    const int fd = lockedTemporary(temporary);
    if (fd < 0)
        return false;
    struct stat old {};
    bool saved = ::ftruncate(fd, 0) == 0;
    if (saved && ::stat(file.constData(), &old) == 0)
        saved = ::fchmod(fd, old.st_mode & 07777) == 0;
    if (saved) {
        LineWriter writer(fd);
        saved = writeLines(writer) && writer.finish();
    }
    saved = saved && ::fsync(fd) == 0 && ::rename(temporary.constData(), file.constData()) == 0;
    // Unlocks only now, after the rename: a save waiting for the lock then
    // finds a new temporary.
    if (!saved)
        ::unlink(temporary.constData());
    ::close(fd);
    if (saved)
        syncFolderOf(QFile::decodeName(file));
    return saved;
}

void syncFolderOf(const QString &file)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool saveLines(const QString &path, const QList<QByteArray> &lines)
{
    return saveEachLine(path, lines);
}
