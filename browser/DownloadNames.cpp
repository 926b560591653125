#include "browser/DownloadNames.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString FallbackName = QStringLiteral("download");

// "report.pdf" -> ("report", ".pdf"); "data.tar.gz" -> ("data", ".tar.gz"),
// so the number goes before both parts of a packed archive's ending.
std::pair<QString, QString> splitName(const QString &name)
{
    const QFileInfo info(name);
    QString base = info.completeBaseName();
    QString ending = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    const QString tar = QStringLiteral(".tar");
    if (base.endsWith(tar, Qt::CaseInsensitive) && base.size() > tar.size()) {
        ending.prepend(base.right(tar.size()));
        base.chop(tar.size());
    }
    if (base.isEmpty()) // ".bashrc": all ending, no base
        return {name, QString()};
    return {base, ending};
}

} // namespace

QString freeDownloadPath(const QString &folder, const QString &name,
                         const std::function<bool(const QString &path)> &taken)
{
    // Only the last part of a name counts: a site cannot choose the folder.
    QString fileName = QFileInfo(name).fileName();
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName == QStringLiteral(".."))
        fileName = FallbackName;
    const QDir dir(folder);
    QString path = dir.filePath(fileName);
    const auto [base, ending] = splitName(fileName);
    for (int number = 1; taken(path); ++number)
        path = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(number).arg(ending));
    return path;
}
