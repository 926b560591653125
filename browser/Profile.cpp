#include "browser/Profile.h"

#include "browser/DownloadManager.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

const QString StorageName = QStringLiteral("Default");

QString profileFolder(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location) + QStringLiteral("/profile");
}

QWebEngineProfile *makeProfile()
{
    auto *profile = new QWebEngineProfile(StorageName, QCoreApplication::instance());
    profile->setPersistentStoragePath(profileFolder(QStandardPaths::AppDataLocation));
    profile->setCachePath(profileFolder(QStandardPaths::CacheLocation));
    profile->setHttpCacheType(QWebEngineProfile::DiskHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    profile->setDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    profile->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
    new DownloadManager(profile);
    return profile;
}

} // namespace

QWebEngineProfile *sharedProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile)
        profile = makeProfile();
    return profile;
}
