#pragma once

#include <QString>

// The history file: "kv.dll" beside the executable (plain text despite its
// name). When that folder cannot be written, as with an installed copy, the
// file lives in the user's own data folder instead, the way Windows redirects
// such writes.
QString historyFilePath();

// The file start-up reads the history from: historyFilePath(), or, while a
// copy that cannot write its folder has no file of its own yet, the one
// beside the executable, so that a history kept there before carries over
// into the user's file with the first save.
QString historyFileToLoad();

// Both rules for a program in `programFolder` and a user whose data folder
// is `userFolder`.
struct HistoryFiles {
    QString load;
    QString save;
};
HistoryFiles historyFiles(const QString &programFolder, bool programFolderWritable, const QString &userFolder);
