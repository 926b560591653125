#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>

// Whole-file line lists, byte for byte. A line ends at CR, at LF or at the
// pair CR LF; LF CR is two breaks; the first NUL ends the text; a break at
// the very end adds no line. Saving puts CR LF after every line.

// Calls `line` for each line of `text` in order, with the offset of its first
// byte and its length.
void forEachLine(QByteArrayView text, const std::function<void(qsizetype offset, qsizetype length)> &line);
QList<QByteArray> splitLines(QByteArrayView text);
QByteArray joinLines(const QList<QByteArray> &lines);

// The whole file, as far as it reached when it was opened; throws Error when
// it cannot be opened or read, or is no regular file once links are followed
// (a folder, a named pipe, a device).
QByteArray loadText(const QString &path);
QList<QByteArray> loadLines(const QString &path);

// Throws the Error loadText() throws for a path that names something other
// than a regular file once links are followed; nothing there is fine. The
// path is looked at, never opened: opening a named pipe waits for a writer.
void checkRegularFileOrNone(const QString &path);

// Takes the lines of a file being saved, each followed by CR LF, and writes
// them in large blocks.
class LineWriter {
public:
    explicit LineWriter(int fd) : m_fd(fd) {}
    bool add(QByteArrayView line);
    bool finish();

private:
    bool writeOut();

    int m_fd;
    QByteArray m_buffer;
};

// Replaces the file whole with what `writeLines` gives, so a crash or a full
// disk never leaves half a file behind: it is written as "<path>.new", synced
// and renamed over the file. That one temporary name is reused by every save,
// so a save that was killed leaves at most that one file, which the next save
// replaces; saves of the same file from two processes take turns. An
// existing file that may not be written (or has lost its owner's write bit)
// stays as it is. Returns whether the new content is in place.
bool saveLinesFrom(const QString &path, const std::function<bool(LineWriter &)> &writeLines);

// Whether `path` is an existing file that a save must leave as it is: one
// that may not be written, or has lost its owner's write bit. Read-only
// means read-only for everyone, root included, as a user who took the write
// bit away to keep a file as it is would expect.
bool isKeptReadOnly(const QString &path);
bool saveLines(const QString &path, const QList<QByteArray> &lines);

// A rename into the folder of `file` is durable only once the folder's
// entry is on disk too.
void syncFolderOf(const QString &file);

// saveLines for any sequence of lines that reads as byte views.
template <typename Lines>
bool saveEachLine(const QString &path, const Lines &lines)
{
    return saveLinesFrom(path, [&](LineWriter &writer) {
        for (QByteArrayView line : lines)
            if (!writer.add(line))
                return false;
        return true;
    });
}
