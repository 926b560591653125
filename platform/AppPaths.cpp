/*
 * Chooses the history file's folder anew on each call by testing whether the program's folder is
 * writable, creating the per-user folder only when falling back to it.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString historyFilePath()
{
    const QString fileName = QStringLiteral("kv.dll");
    const QString besideProgram = QCoreApplication::applicationDirPath() + u'/' + fileName;
    if (QFileInfo(QCoreApplication::applicationDirPath()).isWritable())
        return besideProgram;
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(userFolder);
    return userFolder + u'/' + fileName;
}
