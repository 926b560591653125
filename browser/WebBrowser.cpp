#include "browser/WebBrowser.h"

#include "browser/DownloadManager.h"
#include "browser/Profile.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QUrl>
#include <QVBoxLayout>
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
    EnginePage(TWebBrowser *owner) : QWebEnginePage(sharedProfile(), owner), m_owner(owner) {}

protected:
    // The control keeps no windows of its own, so whatever the handler says,
    // the engine gets no page back.
    QWebEnginePage *createWindow(WebWindowType) override
    {
        m_owner->askNewWindow();
        return nullptr;
    }

private:
    TWebBrowser *m_owner;
};

void TWebBrowser::prepareProcess()
{
    // The engine's sandbox refuses to run as root (CI, containers); users keep it.
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

TWebBrowser::TWebBrowser(QWidget *parent) : QWidget(parent), m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    m_view->setPage(new EnginePage(this));

    QWebEnginePage *page = m_view->page();
    connect(page, &QWebEnginePage::linkHovered, this,
            [this](const QString &url) { raise(OnStatusTextChange, url); });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
        // The blank page has no address to show, and so no title either.
        raise(OnTitleChange, LocationURL().isEmpty() && title == BlankPage.toString() ? QString() : title);
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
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
