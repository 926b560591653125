#include "browser/Profile.h"

#include "browser/DownloadManager.h"
#include "browser/DownloadsWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

namespace {

const QString StorageName = QStringLiteral("Default");

// The engine's own default until the program says otherwise.
bool inlinePicturesShown = true;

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
    // A PDF document shows in the page with the engine's own viewer, which
    // saves and prints it with its own buttons; a download the user asks
    // for (a link marked for it, "Save link") is still saved.
    profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    profile->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, inlinePicturesShown);
    new DownloadManager(profile);
    return profile;
}

QPointer<QWebEngineProfile> &theProfile()
{
    static QPointer<QWebEngineProfile> profile;
    return profile;
}

} // namespace

QWebEngineProfile *sharedProfile()
{
    QPointer<QWebEngineProfile> &profile = theProfile();
    if (!profile)
        profile = makeProfile();
    return profile;
}

void forgetVisitedLinks()
{
    sharedProfile()->clearAllVisitedLinks();
}

void clearCache()
{
    sharedProfile()->clearHttpCache();
}

void clearCookies()
{
    sharedProfile()->cookieStore()->deleteAllCookies();
}

void clearDownloadList()
{
    if (DownloadsWindow *window = DownloadManager::of(sharedProfile())->window())
        window->removeFinished();
}

void setInlinePicturesShown(bool shown)
{
    inlinePicturesShown = shown;
    if (QWebEngineProfile *profile = theProfile())
        profile->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, shown);
}
