/*
 * Remembers which files were read with text after a NUL, and copies such a file aside before it is
 * overwritten. Reading adds a path to cutFiles; the first save that manages the copy takes it out
 * again. Both sides go through fileKey() and hold cutFilesMutex, since they may run on different
 * threads.
 */
#include "history/CutHistory.h"

#include "platform/LineFile.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>
#include <exception>
#include <mutex>

namespace {

// The files noted as cut and not yet kept; the saver's thread takes them.
std::mutex cutFilesMutex;
QStringList cutFiles;

QString fileKey(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

bool keepBeside(const QString &path, const QString &kept)
{
    try {
        const QByteArray text = loadText(path);
        QSaveFile copy(kept);
        return copy.open(QIODevice::WriteOnly) && copy.write(text) == text.size() && copy.flush() && copy.commit();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

void noteIfCutByNul(const QString &path, QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    // A NUL as the very last byte cuts nothing off: "a\0" is not noted, "a\0b" is.
    if (nul < 0 || nul == text.size() - 1)
        return;
    const std::lock_guard lock(cutFilesMutex);
    if (!cutFiles.contains(fileKey(path)))
        cutFiles.append(fileKey(path));
}

bool keepCutFileBeforeSaving(const QString &path)
{
    const std::lock_guard lock(cutFilesMutex);
    const QString key = fileKey(path);
    if (!cutFiles.contains(key))
        return true;
    const QString kept = key + QStringLiteral(".damaged");
    // On failure the path stays noted, so the next save tries the copy again. Once kept it is
    // forgotten, or a later save would replace the copy with the shortened file.
    if (!keepBeside(key, kept)) {
        std::fprintf(stderr, "kelvro: the history file \"%s\" holds a NUL byte, and a copy of it cannot be kept"
                             " as \"%s\": it is not saved over\n",
                     qPrintable(key), qPrintable(kept));
        return false;
    }
    cutFiles.removeAll(key);
    std::fprintf(stderr, "kelvro: the history file \"%s\" holds a NUL byte, and what follows it was not read:"
                         " the whole file is kept as \"%s\"\n",
                 qPrintable(key), qPrintable(kept));
    return true;
}
