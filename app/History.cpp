#include "app/History.h"

#include "platform/LineFile.h"

#include <QFileInfo>

QList<QByteArray> loadHistoryFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    return loadLines(path);
}
