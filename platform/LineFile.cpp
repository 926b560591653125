#include "platform/LineFile.h"

#include "platform/Error.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

QList<QByteArray> splitLines(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    if (const void *nul = text.isEmpty() ? nullptr : std::memchr(p, '\0', text.size()))
        end = static_cast<const char *>(nul);

    QList<QByteArray> lines;
    while (p < end) {
        const char *start = p;
        while (p < end && *p != '\r' && *p != '\n')
            ++p;
        lines.append(QByteArray(start, p - start));
        if (p == end)
            break;
        // CR LF is one break; LF CR is two, so only a CR takes the byte after it.
        if (*p++ == '\r' && p < end && *p == '\n')
            ++p;
    }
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

QList<QByteArray> loadLines(const QString &path)
{
    QFile file(path);
    if (QFileInfo(path).isDir())
        throw Error(QStringLiteral("Cannot open file \"%1\". It is a folder.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
    return splitLines(text);
}

bool saveLines(const QString &path, const QList<QByteArray> &lines)
{
    // Read-only means read-only for everyone, root included, as a user who
    // took the write bit away to keep a file as it is would expect.
    const QFileInfo target(path);
    if (target.exists() && (!target.isWritable() || !(target.permissions() & QFileDevice::WriteOwner)))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = joinLines(lines);
    // Without commit() the temporary file is discarded and the old file stays.
    return file.write(text) == text.size() && file.commit();
}
