/*
 * Finds the filter lists on disk and turns them into one matcher, with messages for what went
 * wrong. loadMatcher hands the bytes of all lists it could read to a single RequestMatcher, so
 * that a line in one list can cancel or except a filter of another. skippedFiltersLine then puts
 * that matcher's summary into words.
 */
#include "adblock/FilterLists.h"

#include <QFile>
#include <QFileInfo>

namespace adblock {

QStringList packagedListPaths()
{
    const QString folder = QStringLiteral("/usr/share/chromium/extensions/ublock-origin/assets/thirdparties/easylist/");
    return {folder + QStringLiteral("easylist.txt"), folder + QStringLiteral("easyprivacy.txt")};
}

QString userListPath(const QString &storePath)
{
    return QFileInfo(storePath).absolutePath() + QStringLiteral("/filters.txt");
}

LoadedMatcher loadMatcher(const QStringList &paths, const QStringList &optionalPaths)
{
    LoadedMatcher loaded;
    QList<QByteArray> lists;
    for (const QString &path : paths + optionalPaths) {
        QFile file(path);
        // Only absence is forgiven: an optional list that exists but cannot be opened is reported
        // like the others.
        if (optionalPaths.contains(path) && !file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            loaded.problems.append(QStringLiteral("The filter list %1 could not be read: %2").arg(path, file.errorString()));
            continue;
        }
        lists.append(file.readAll());
        // readAll does not tell a failure from the end of the file, hence this test. What was read
        // before the failure stays in use.
        if (file.error() != QFileDevice::NoError)
            loaded.problems.append(QStringLiteral("The filter list %1 could not be read: %2").arg(path, file.errorString()));
    }
    // Made even when no list could be read, so callers can use the pointer without a test; a
    // matcher without filters passes every request.
    loaded.matcher = std::make_shared<const RequestMatcher>(lists);
    return loaded;
}

QString skippedFiltersLine(const RequestMatcher::Summary &summary)
{
    if (!summary.skipped)
        return {};
    QStringList reasons;
    for (auto it = summary.skippedBy.cbegin(); it != summary.skippedBy.cend(); ++it)
        reasons.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(it.key())).arg(it.value()));
    return QStringLiteral("Ad blocking: %1 network filters applied, %2 skipped for options or forms not known here (%3)")
        .arg(summary.networkFilters)
        .arg(summary.skipped)
        .arg(reasons.join(QStringLiteral(", ")));
}

} // namespace adblock
