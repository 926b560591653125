// The binding's document commands: find in the page, zoom, print and the
// developer tools.
#include "browser/DevToolsWindow.h"
#include "browser/DocumentLayers.h"
#include "browser/FindBar.h"
#include "browser/PagePrinter.h"
#include "browser/PageZoom.h"
#include "browser/WebBrowser.h"

#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// How long a word of the control's own (the zoom level) stays in the status
// bar before the browser's status text comes back.
const int StatusFlashMs = 1500;
// A notice (a blocked window, a file written) is read, not glanced at.
const int NoticeMs = 6000;

} // namespace

void TWebBrowser::makeDocumentTools()
{
    QWebEnginePage *page = m_view->page();
    m_findBar = new FindBar(page, this);
    m_layers->setBottomBar(m_findBar);
    connect(m_findBar, &FindBar::shownChanged, this, [this] {
        m_layers->placeBottomBar();
        emit findBarShownChanged();
    });

    m_zoom = new PageZoom(page, m_view, this);
    connect(m_zoom, &PageZoom::changed, this, [this](int percent) { flashStatus(tr("Zoom %1%").arg(percent)); });

    m_printer = new PagePrinter(m_view, this);
    connect(m_printer, &PagePrinter::refused, this, &TWebBrowser::flashStatus);
    connect(m_printer, &PagePrinter::notice, this, &TWebBrowser::showNotice);
    // The page's own window.print().
    connect(page, &QWebEnginePage::printRequested, m_printer, &PagePrinter::request);

    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { showDocumentMenu(*m_view, at, [this] { showDeveloperTools(); }); });

    m_statusFlash = new QTimer(this);
    m_statusFlash->setSingleShot(true);
    connect(m_statusFlash, &QTimer::timeout, this, [this] {
        m_noticeShown.reset();
        reportStatusText(m_statusText);
    });
    // The browser's own status text: the address under the pointer. It
    // replaces a word at once; the empty one each load starts with leaves a
    // notice up.
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString &text) {
        m_statusText = text;
        if (m_noticeShown && text.isEmpty())
            return;
        m_statusFlash->stop();
        m_noticeShown.reset();
        reportStatusText(text);
    });
}

void TWebBrowser::flashStatus(const QString &text)
{
    m_noticeShown.reset();
    reportStatusText(text);
    m_statusFlash->start(StatusFlashMs);
}

void TWebBrowser::showNotice(const QString &text)
{
    m_noticeShown = text;
    reportStatusText(text);
    m_statusFlash->start(NoticeMs);
}

void TWebBrowser::endNotice(const QString &text)
{
    if (m_noticeShown != text)
        return;
    m_statusFlash->stop();
    m_noticeShown.reset();
    reportStatusText(m_statusText);
}

void TWebBrowser::runDocumentCommand(BrowserCommand command)
{
    switch (command) {
    case BrowserCommand::Find:
        m_findBar->open();
        break;
    case BrowserCommand::FindNext:
        m_findBar->findNext();
        break;
    case BrowserCommand::FindPrevious:
        m_findBar->findPrevious();
        break;
    case BrowserCommand::ZoomIn:
        m_zoom->zoomIn();
        break;
    case BrowserCommand::ZoomOut:
        m_zoom->zoomOut();
        break;
    case BrowserCommand::ZoomReset:
        m_zoom->reset();
        break;
    case BrowserCommand::Print:
        m_printer->request();
        break;
    case BrowserCommand::DeveloperTools:
        showDeveloperTools();
        break;
    default:
        break;
    }
}

bool TWebBrowser::isPrinting()
{
    return PagePrinter::isPrinting();
}

int TWebBrowser::findBarHeight() const
{
    return m_findBar->isHidden() ? 0 : m_findBar->sizeHint().height();
}

// One window of tools a page: asked again, it comes to the front.
void TWebBrowser::showDeveloperTools()
{
    if (!m_devTools)
        m_devTools = new DevToolsWindow(enginePage(), this);
    m_devTools->showOver(window());
}
