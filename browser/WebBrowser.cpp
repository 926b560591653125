#include "browser/WebBrowser.h"

#include "adblock/BlockingPolicy.h"
#include "browser/AdBlockInterceptor.h"
#include "browser/DevToolsWindow.h"
#include "browser/DocumentLayers.h"
#include "browser/DownloadManager.h"
#include "browser/Profile.h"
#include "browser/SignInDialog.h"
#include "browser/SitePrompts.h"
#include "browser/ViewSight.h"
#include "platform/Error.h"
#include "saver/MemorySaverRules.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QWebEngineView>

#include <exception>
#include <utility>
#include <unistd.h>

namespace {

const int ProgressMax = 100;
const QUrl BlankPage(QStringLiteral("about:blank"));

bool popupWindowsBlocked = true;

// The site as the user knows it: its host, or the whole address where there
// is none (a local file).
QString siteOf(const QUrl &url)
{
    return url.host().isEmpty() ? url.toDisplayString(QUrl::RemoveQuery | QUrl::RemoveFragment) : url.host();
}

} // namespace

// Counts one of the page's own questions as open while it is asked: a page
// waiting for an answer keeps its process.
class OpenQuestion {
public:
    explicit OpenQuestion(TWebBrowser *browser) : m_browser(browser) { ++m_browser->m_openQuestions; }
    ~OpenQuestion() { --m_browser->m_openQuestions; }
    OpenQuestion(const OpenQuestion &) = delete;
    OpenQuestion &operator=(const OpenQuestion &) = delete;

private:
    TWebBrowser *m_browser;
};

namespace {

bool isCapture(SiteFeature feature)
{
    using enum SiteFeature;
    switch (feature) {
    case MediaAudioCapture:
    case MediaVideoCapture:
    case MediaAudioVideoCapture:
    case DesktopVideoCapture:
    case DesktopAudioVideoCapture:
        return true;
    default:
        return false;
    }
}

} // namespace

class TWebBrowser::EnginePage : public QWebEnginePage {
public:
    EnginePage(TWebBrowser *owner) : QWebEnginePage(sharedProfile(), owner), m_owner(owner)
    {
        // The questions a site raises are asked over the window that shows
        // the page.
        connect(this, &QWebEnginePage::authenticationRequired, this, [this](const QUrl &url, QAuthenticator *auth) {
            OpenQuestion open(m_owner);
            m_signIn = SignInDialog::ask(shownIn(), url.host(), auth, m_signIn);
        });
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [this](const QUrl &, QAuthenticator *auth, const QString &proxyHost) {
                    OpenQuestion open(m_owner);
                    m_signIn = SignInDialog::ask(shownIn(), tr("The proxy %1").arg(proxyHost), auth, m_signIn);
                });
        // A site that lets the user in answers before the load ends; one
        // that asks again within the load refused what it was given.
        connect(this, &QWebEnginePage::loadFinished, this, [this] { m_signIn.reset(); });
        connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError &error) {
            OpenQuestion open(m_owner);
            answerCertificate(error);
        });
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        connect(this, &QWebEnginePage::permissionRequested, this, [this](QWebEnginePermission permission) {
            if (askFeature(permission.origin(), permission.permissionType()))
                permission.grant();
            else
                permission.deny();
        });
#else
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
            const bool allowed = askFeature(origin, feature);
            setFeaturePermission(origin, feature, allowed ? PermissionGrantedByUser : PermissionDeniedByUser);
        });
#endif
        connect(this, &QWebEnginePage::newWindowRequested, this,
                [this](QWebEngineNewWindowRequest &request) { m_owner->askNewWindow(request); });
    }

protected:
    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        OpenQuestion open(m_owner);
        QWebEnginePage::javaScriptAlert(origin, message);
    }
    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        OpenQuestion open(m_owner);
        return QWebEnginePage::javaScriptConfirm(origin, message);
    }
    bool javaScriptPrompt(const QUrl &origin, const QString &message, const QString &value, QString *result) override
    {
        OpenQuestion open(m_owner);
        return QWebEnginePage::javaScriptPrompt(origin, message, value, result);
    }
    QStringList chooseFiles(FileSelectionMode mode, const QStringList &oldFiles,
                            const QStringList &acceptedMimeTypes) override
    {
        OpenQuestion open(m_owner);
        return QWebEnginePage::chooseFiles(mode, oldFiles, acceptedMimeTypes);
    }

private:
    // The user's answer to a site's question, asked while counted as open;
    // a capture allowed marks the page as capturing.
    bool askFeature(const QUrl &origin, SiteFeature feature)
    {
        bool allowed = false;
        {
            OpenQuestion open(m_owner);
            allowed = allowFeature(shownIn(), origin, feature);
        }
        if (allowed && isCapture(feature))
            m_owner->m_capturing = true;
        return allowed;
    }

    // The page's own window, or the full-screen one while the page fills the
    // screen: a box over the window behind would pull that over the page.
    QWidget *shownIn() const
    {
        const QWebEngineView *view = QWebEngineView::forPage(this);
        return view ? view->window() : m_owner->window();
    }

    // A refused certificate, or one the engine does not let pass, shows the
    // engine's error page in place of the site's, at the site's address.
    void answerCertificate(QWebEngineCertificateError error)
    {
        m_owner->setAskingAboutCertificate(true);
        const bool allowed = error.isOverridable() && allowCertificate(shownIn(), error);
        m_owner->setAskingAboutCertificate(false);
        if (!allowed) {
            error.rejectCertificate();
            return;
        }
        error.acceptCertificate();
        m_owner->updateNotSecure();
    }

    TWebBrowser *m_owner;
    // The sign-in given during this load.
    std::optional<SignInDialog::Attempt> m_signIn;
};

// The whole screen for a page's video or element: the page moves into a
// view of its own until the page gives the screen back or the user presses
// Escape. The page window is left as it was.
class TWebBrowser::FullScreenWindow : public QWidget {
public:
    FullScreenWindow(QWebEnginePage *page, QScreen *screen) : m_view(new QWebEngineView(this))
    {
        // Without a window manager to size it, a full-screen window keeps
        // its own size; it is given the screen's.
        setScreen(screen);
        setGeometry(screen->geometry());
        setWindowTitle(page->title());
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_view->setPage(page);
        qApp->installEventFilter(this);
        showFullScreen();
        activateWindow();
        m_view->setFocus();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only key events are looked at closer: the filter sees every event,
        // some of them for objects still being made or taken down.
        const bool escape = (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
                            && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
        if (!escape)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != this)
            return false;
        if (event->type() == QEvent::KeyPress)
            m_view->page()->triggerAction(QWebEnginePage::ExitFullScreen);
        event->accept();
        return true;
    }

private:
    QWebEngineView *m_view;
};

namespace {

QString terminationText(QWebEnginePage::RenderProcessTerminationStatus status, int exitCode)
{
    switch (status) {
    case QWebEnginePage::KilledTerminationStatus:
        return TWebBrowser::tr("The process showing this page was stopped from outside.");
    case QWebEnginePage::CrashedTerminationStatus:
        return TWebBrowser::tr("The process showing this page crashed (exit code %1).").arg(exitCode);
    default:
        return TWebBrowser::tr("The process showing this page ended unexpectedly (exit code %1).").arg(exitCode);
    }
}

} // namespace

void TWebBrowser::prepareProcess()
{
    // The engine's sandbox refuses to run as root (CI, containers); users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TWebBrowser::TWebBrowser(QWidget *parent)
    : QWidget(parent), m_view(new QWebEngineView(this)), m_page(new EnginePage(this)),
      m_layers(new DocumentLayers(this)),
      m_stopped(makeStoppedPanel())
{
    m_layers->addWidget(m_view);
    m_layers->addWidget(m_stopped);
    setFocusProxy(m_view);
    m_view->setPage(m_page);
    makeDocumentTools();
    followAdBlocking();
    watchForLeaving();

    QWebEnginePage *page = m_page;
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    showStopped(terminationText(status, exitCode));
            });
    connect(page, &QWebEnginePage::fullScreenRequested, this, [this](QWebEngineFullScreenRequest request) {
        request.accept();
        setFullScreen(request.toggleOn());
    });
    connect(page, &QWebEnginePage::urlChanged, this, &TWebBrowser::updateNotSecure);
    connect(page, &QWebEnginePage::windowCloseRequested, this, [this] {
        if (m_openedByDocument)
            callHandler(OnWindowClosing);
    });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        // The blank page has no address to show, and so no title either.
        callHandler(OnTitleChange, LocationURL().isEmpty() && title == BlankPage.toString() ? QString() : title);
    });
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl &url) {
        if (!url.isEmpty())
            m_laterAddress.clear();
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        // What the last document was granted ends with it.
        m_capturing = false;
        showLayer(m_view);
        m_loading = true;
        reportProgress(0);
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int progress) {
        // The start reported 0 already, and the finished load reports its
        // 100 once, below.
        if (m_loading && progress > 0 && progress < ProgressMax)
            reportProgress(progress);
    });
    connect(page, &QWebEnginePage::loadFinished, this, [this] {
        if (!m_loading)
            return;
        m_loading = false;
        reportProgress(ProgressMax);
        if (std::exchange(m_tellReloaded, false))
            reportStatusText(tr("This page was reloaded to save memory."));
    });
}

TWebBrowser::~TWebBrowser()
{
    // The page goes with this control; the full-screen view only lets go of
    // it. Putting it back into the control's own view would rebuild widgets
    // whose parents are being taken down (the program ending in full screen).
    m_fullScreen.reset();
    // The tools let go of the page before it goes.
    delete m_devTools.data();
}

// Shown instead of a page whose process is gone, so that the user sees
// why and can get the page back.
QWidget *TWebBrowser::makeStoppedPanel()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("stoppedPage"));
    auto *message = new QLabel(panel);
    message->setObjectName(QStringLiteral("stoppedMessage"));
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    auto *reload = new QPushButton(tr("Reload"), panel);
    reload->setObjectName(QStringLiteral("reloadButton"));
    connect(reload, &QPushButton::clicked, this, [this] {
        showLayer(m_view);
        m_page->triggerAction(QWebEnginePage::Reload);
    });
    auto *layout = new QVBoxLayout(panel);
    layout->addStretch();
    layout->addWidget(message);
    layout->addWidget(reload, 0, Qt::AlignHCenter);
    layout->addStretch();
    return panel;
}

void TWebBrowser::showStopped(const QString &reason)
{
    setFullScreen(false);
    m_stopped->findChild<QLabel *>(QStringLiteral("stoppedMessage"))->setText(reason);
    showLayer(m_stopped);
    if (m_loading) {
        m_loading = false;
        reportProgress(ProgressMax);
    }
}

int TWebBrowser::blockedRequests() const
{
    return m_adBlock ? m_adBlock->blockedCount() : 0;
}

// A page asks the ad blocker about its requests once blocking is on, from
// its start or its next navigation after blocking was turned on; while
// blocking was never on, its requests take no detour.
void TWebBrowser::followAdBlocking()
{
    if (m_adBlock || !adblock::BlockingPolicy::shared().isActive())
        return;
    m_adBlock = new AdBlockInterceptor(adblock::BlockingPolicy::shared(), m_page);
    m_page->setUrlRequestInterceptor(m_adBlock);
    connect(m_adBlock, &AdBlockInterceptor::blockedCountChanged, this, &TWebBrowser::blockedRequestsChanged);
}

void TWebBrowser::setFullScreen(bool on)
{
    if (on == bool(m_fullScreen))
        return;
    if (on) {
        m_fullScreen = std::make_unique<FullScreenWindow>(m_page, screen());
        return;
    }
    m_view->setPage(m_page);
    m_fullScreen.reset();
    if (window()->isActiveWindow())
        m_view->setFocus();
}

template <typename Handler, typename... Args>
void TWebBrowser::callHandler(const Handler &handler, Args &&...args)
{
    if (!handler)
        return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (const std::exception &error) {
        // An event handler's error goes back into the control, which drops
        // it; a line on standard error keeps it from going unseen.
        qWarning("kelvro: a page's event handler failed: %s", error.what());
    }
}

void TWebBrowser::reportProgress(int progress)
{
    m_progress = progress;
    callHandler(OnProgressChange, progress, ProgressMax);
}

// While the warning is up, the page behind it is the one shown before: the
// progress event has the page put that page's address into its box.
void TWebBrowser::setAskingAboutCertificate(bool asking)
{
    m_askingAboutCertificate = asking;
    if (m_loading)
        reportProgress(m_progress);
}

// The mark follows the host shown: on for a host whose certificate the user
// let pass, with a notice on each arrival there, off anywhere else, where
// the notice goes too.
void TWebBrowser::updateNotSecure()
{
    const QUrl url = m_page->url();
    const QString problem = url.scheme() == QStringLiteral("https") ? certificateOverridden(url.host()) : QString();
    const QString why = problem.isEmpty() ? QString()
                                          : tr("Not secure: you let the certificate of %1 pass, and it is not "
                                               "trusted (%2).")
                                                .arg(url.host(), problem.endsWith(u'.') ? problem.chopped(1) : problem);
    if (why == m_notSecure)
        return;
    const bool arriving = m_notSecure.isEmpty();
    m_notSecure = why;
    callHandler(OnNotSecureChange, why);
    if (why.isEmpty()) {
        endNotice(m_notSecureNotice);
        return;
    }
    if (arriving) {
        m_notSecureNotice = tr("Not secure: you let the certificate of %1 pass.").arg(url.host());
        showNotice(m_notSecureNotice);
    }
}

void TWebBrowser::reportStatusText(const QString &text)
{
    callHandler(OnStatusTextChange, text);
}

void TWebBrowser::setPopupWindowsBlocked(bool blocked)
{
    popupWindowsBlocked = blocked;
}

// The request lives only while it is asked: the window goes into the
// control given back now, or nowhere. A window no click, key or menu of
// the user's asked for is a pop-up.
void TWebBrowser::askNewWindow(QWebEngineNewWindowRequest &request)
{
    if (popupWindowsBlocked && !request.isUserInitiated()) {
        showNotice(tr("Kelvro blocked a pop-up window from %1.").arg(siteOf(m_page->url())));
        return;
    }
    TWebBrowser *target = nullptr;
    bool cancel = false;
    callHandler(OnNewWindow2, target, cancel);
    if (cancel || !target)
        return;
    target->m_openedByDocument = true;
    adoptNewWindow(request, *target->m_page);
}

// Qt WebEngine 6.4 never works out the web preferences of a window it made
// for a script and that openIn hands to a page: they stay null, and the
// engine reads them when the window first draws a document it was given
// without a navigation (document.write into its first about:blank), which
// ends the whole program. Two calls around openIn have the preferences
// made (a bare program needed both): an empty script starts the page's
// engine side before it takes the window, and a settings pass after it
// makes the engine compute them. The pass resets an attribute that only
// the profile sets, so no value changes. Qt WebEngine 6.8.2 no longer
// crashes without them; they stay for the versions before it.
void TWebBrowser::adoptNewWindow(QWebEngineNewWindowRequest &request, QWebEnginePage &page)
{
    page.runJavaScript(QString(), QWebEngineScript::ApplicationWorld);
    request.openIn(&page);
    page.settings()->resetAttribute(QWebEngineSettings::AutoLoadImages);
}

void TWebBrowser::Navigate(const QString &address)
{
    // Sent elsewhere, the page keeps the history it was restored with.
    LoadNow();
    followAdBlocking();
    if (address.isEmpty()) {
        m_page->setUrl(BlankPage);
        return;
    }
    if (!takesAddress(address))
        throw Error(QStringLiteral("The address \"%1\" is not valid.").arg(address));
    m_page->setUrl(QUrl::fromUserInput(address));
}

bool TWebBrowser::takesAddress(const QString &address)
{
    return address.isEmpty() || QUrl::fromUserInput(address).isValid();
}

void TWebBrowser::GoBack()
{
    LoadNow();
    m_page->triggerAction(QWebEnginePage::Back);
}

void TWebBrowser::GoForward()
{
    LoadNow();
    m_page->triggerAction(QWebEnginePage::Forward);
}

void TWebBrowser::Refresh()
{
    if (m_loadsLater) {
        LoadNow();
        return;
    }
    m_page->triggerAction(QWebEnginePage::Reload);
}

void TWebBrowser::Stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

QString TWebBrowser::LocationURL() const
{
    const QUrl url = m_askingAboutCertificate ? m_page->history()->currentItem().url() : m_page->url();
    if (m_loadsLater || url.isEmpty())
        return m_laterAddress;
    return url == BlankPage ? QString() : url.toString();
}

QWebEnginePage *TWebBrowser::enginePage() const
{
    return m_page;
}

bool TWebBrowser::Busy() const
{
    return m_loading;
}

bool TWebBrowser::MayQuit(QWidget *parent)
{
    return DownloadManager::of(sharedProfile())->mayQuit(parent);
}

void TWebBrowser::CancelDownloads()
{
    DownloadManager::of(sharedProfile())->cancelRunning();
}

QWidget *TWebBrowser::documentWidget() const
{
    return m_view->focusProxy() ? m_view->focusProxy() : m_view;
}

QString TWebBrowser::engineVersion()
{
    return QStringLiteral("Qt WebEngine %1 (Chromium %2)")
        .arg(QString::fromLatin1(qWebEngineVersion()), QString::fromLatin1(qWebEngineChromiumVersion()));
}

void TWebBrowser::setCovered(bool covered)
{
    if (covered && !m_covered)
        m_coveredSinceMs = saverClockMs();
    const bool comesBack = !covered && m_covered && isMemoryFreed();
    m_covered = covered;
    showLayer(m_layers->currentWidget());
    if (comesBack)
        comeBackFromFreedMemory();
}

bool TWebBrowser::isCovered() const
{
    return m_covered;
}

// The layout shows the layer it brings forward; a covered view stays hidden
// all the same, since a hidden view leaves the window's drawing, hides its
// document and gives back what it draws with.
void TWebBrowser::showLayer(QWidget *layer)
{
    m_layers->setCurrentWidget(layer);
    setViewInSight(*m_view, layer == m_view && !m_covered);
}
