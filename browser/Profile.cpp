#include "browser/Profile.h"

#include "browser/DownloadManager.h"
#include "browser/DownloadsWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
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
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // A profile on disk would keep the answers to the site's questions there
    // by default; they last until the program ends, as they do before 6.8.
    profile->setPersistentPermissionsPolicy(QWebEngineProfile::PersistentPermissionsPolicy::StoreInMemory);
#endif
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
    // Turns null when the application object deletes the profile, so no dangling pointer stays
    // behind.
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

void closeSharedProfile()
{
    if (!theProfile())
        return;
    delete theProfile();
    // The engine's own threads take the profile down after this returns, and
    // write the cookies it held back only then; the engine stops them as the
    // application object goes, so the program gives them a moment first
    // (seen here: one run in sixteen under load lost a cookie without it,
    // none in seventy-two with it).
    constexpr int EngineTeardownMs = 300;
    const QDeadlineTimer teardown(EngineTeardownMs);
    while (!teardown.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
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
    // With no window there is no list to clear.
    if (DownloadsWindow *window = DownloadManager::of(sharedProfile())->window())
        window->removeFinished();
}

void showDownloadsWindow(QWidget *owner)
{
    DownloadsWindow *window = DownloadManager::of(sharedProfile())->openWindow(owner);
    window->activateWindow();
}

void setInlinePicturesShown(bool shown)
{
    inlinePicturesShown = shown;
    // Asks theProfile(), not sharedProfile(), so that a setting alone does not create the profile.
    if (QWebEngineProfile *profile = theProfile())
        profile->settings()->setAttribute(QWebEngineSettings::AutoLoadImages, shown);
}
