/*
 * Chooses where the history is read from and where it is written. Both getters work the pair out
 * afresh through ofThisProgram(), so the file to load can change once a first save has created the
 * user's file. A QCoreApplication must exist first.
 */
#include "history/HistoryPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

HistoryFiles ofThisProgram()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const bool writable = QFileInfo(programFolder).isWritable();
    const QString userFolder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (!writable)
        QDir().mkpath(userFolder);
    return historyFiles(programFolder, writable, userFolder);
}

} // namespace

HistoryFiles historyFiles(const QString &programFolder, bool programFolderWritable, const QString &userFolder)
{
    const QString fileName = QStringLiteral("kv.dll");
    const QString besideProgram = programFolder + u'/' + fileName;
    if (programFolderWritable)
        return {besideProgram, besideProgram};
    const QString ofUser = userFolder + u'/' + fileName;
    // With only the program's copy present, load is that copy and save the user's file; once the
    // user's file exists, both name it.
    const bool inherit = !QFileInfo::exists(ofUser) && QFileInfo::exists(besideProgram);
    return {inherit ? besideProgram : ofUser, ofUser};
}

QString historyFilePath()
{
    return ofThisProgram().save;
}

QString historyFileToLoad()
{
    return ofThisProgram().load;
}
