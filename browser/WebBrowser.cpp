#include "browser/WebBrowser.h"

#include "browser/DownloadManager.h"
#include "browser/Profile.h"
#include "browser/SignInDialog.h"
#include "browser/SitePrompts.h"
#include "platform/Error.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <exception>
#include <unistd.h>

namespace {

const int ProgressMax = 100;
const QUrl BlankPage(QStringLiteral("about:blank"));

} // namespace

class TWebBrowser::EnginePage : public QWebEnginePage {
public:
    EnginePage(TWebBrowser *owner) : QWebEnginePage(sharedProfile(), owner), m_owner(owner)
    {
        // The questions a site raises are asked in the page's own window.
        connect(this, &QWebEnginePage::authenticationRequired, this, [this](const QUrl &url, QAuthenticator *auth) {
            SignInDialog::ask(m_owner->window(), url.host(), auth);
        });
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [this](const QUrl &, QAuthenticator *auth, const QString &proxyHost) {
                    SignInDialog::ask(m_owner->window(), tr("The proxy %1").arg(proxyHost), auth);
                });
        connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError &error) {
            answerCertificate(error);
        });
        connect(this, &QWebEnginePage::featurePermissionRequested, this, [this](const QUrl &origin, Feature feature) {
            const bool allowed = allowFeature(m_owner->window(), origin, feature);
            setFeaturePermission(origin, feature, allowed ? PermissionGrantedByUser : PermissionDeniedByUser);
        });
    }

protected:
    // The control keeps no windows of its own, so whatever the handler says,
    // the engine gets no page back.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        m_owner->askNewWindow();
        return nullptr;
    }

private:
    // A certificate the engine does not let pass shows its error page.
    void answerCertificate(QWebEngineCertificateError error)
    {
        if (!error.isOverridable()) {
            error.rejectCertificate();
            return;
        }
        if (allowCertificate(m_owner->window(), error)) {
            error.acceptCertificate();
            return;
        }
        error.rejectCertificate();
        if (history()->canGoBack())
            triggerAction(Back);
    }

    TWebBrowser *m_owner;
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
    : QWidget(parent), m_view(new QWebEngineView(this)), m_layers(new QStackedLayout(this)),
      m_stopped(makeStoppedPanel())
{
    m_layers->addWidget(m_view);
    m_layers->addWidget(m_stopped);
    setFocusProxy(m_view);
    m_view->setPage(new EnginePage(this));

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    showStopped(terminationText(status, exitCode));
            });
    connect(page, &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { raise(OnStatusTextChange, url); });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        // The blank page has no address to show, and so no title either.
        raise(OnTitleChange, LocationURL().isEmpty() && title == BlankPage.toString() ? QString() : title);
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_layers->setCurrentWidget(m_view);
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
    });
}

TWebBrowser::~TWebBrowser() = default;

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
        m_layers->setCurrentWidget(m_view);
        m_view->reload();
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
    m_stopped->findChild<QLabel *>(QStringLiteral("stoppedMessage"))->setText(reason);
    m_layers->setCurrentWidget(m_stopped);
    if (m_loading) {
        m_loading = false;
        reportProgress(ProgressMax);
    }
}

template <typename Handler, typename... Args>
void TWebBrowser::raise(const Handler &handler, Args &&...args)
{
    if (!handler)
        return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (const std::exception &) {
        // An event handler's error goes back into the control, which drops it.
    }
}

void TWebBrowser::reportProgress(int progress)
{
    raise(OnProgressChange, progress, ProgressMax);
}

void TWebBrowser::askNewWindow()
{
    bool cancel = false;
    raise(OnNewWindow2, cancel);
}

void TWebBrowser::Navigate(const QString &address)
{
    if (address.isEmpty()) {
        m_view->setUrl(BlankPage);
        return;
    }
    const QUrl url = QUrl::fromUserInput(address);
    if (!url.isValid())
        throw Error(QStringLiteral("The address \"%1\" is not valid.").arg(address));
    m_view->setUrl(url);
}

void TWebBrowser::GoBack()
{
    m_view->back();
}

void TWebBrowser::GoForward()
{
    m_view->forward();
}

void TWebBrowser::Refresh()
{
    m_view->reload();
}

void TWebBrowser::Stop()
{
    m_view->stop();
}

QString TWebBrowser::LocationURL() const
{
    const QUrl url = m_view->url();
    return url.isEmpty() || url == BlankPage ? QString() : url.toString();
}

bool TWebBrowser::Busy() const
{
    return m_loading;
}

bool TWebBrowser::MayQuit(QWidget *parent)
{
    return DownloadManager::of(sharedProfile())->mayQuit(parent);
}

QWidget *TWebBrowser::documentWidget() const
{
    return m_view->focusProxy() ? m_view->focusProxy() : m_view;
}
