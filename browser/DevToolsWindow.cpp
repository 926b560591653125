/*
 * Hosts the engine's developer tools for one page in a separate window and builds the document's
 * context menu. The constructor links a second engine page to the inspected one, and the
 * destructor undoes that link. The menu reaches the tools only through the callback it is given.
 */
#include "browser/DevToolsWindow.h"

#include "browser/Profile.h"

#include <QMenu>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

namespace {

const QSize ToolsSize(900, 600);

} // namespace

DevToolsWindow::DevToolsWindow(QWebEnginePage *inspected, QWidget *owner)
    : QWidget(owner, Qt::Window), m_inspected(inspected), m_view(new QWebEngineView(this))
{
    setObjectName(QStringLiteral("devToolsWindow"));
    // Closing deletes the window and so runs the destructor; a pointer kept to it must be able to
    // notice that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(ToolsSize);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    auto *tools = new QWebEnginePage(sharedProfile(), m_view);
    m_view->setPage(tools);
    inspected->setDevToolsPage(tools);
    // The tools' own close button (their front end's menu) closes the window.
    connect(tools, &QWebEnginePage::windowCloseRequested, this, &QWidget::close);
    connect(inspected, &QWebEnginePage::titleChanged, this, &DevToolsWindow::followTitle);
    // The signal reports later changes only, so the present title is set here.
    followTitle(inspected->title());
}

DevToolsWindow::~DevToolsWindow()
{
    // The page goes on without the tools; a page going first has let them go.
    if (m_inspected)
        m_inspected->setDevToolsPage(nullptr);
}

void DevToolsWindow::showOver(QWidget *mainWindow)
{
    if (isHidden()) {
        // Asking for the id creates the native window; before that, windowHandle() may be null.
        winId();
        windowHandle()->setTransientParent(mainWindow->windowHandle());
        show();
    }
    raise();
    activateWindow();
}

void DevToolsWindow::followTitle(const QString &title)
{
    setWindowTitle(tr("Developer Tools - %1").arg(title));
}

void showDocumentMenu(QWebEngineView &view, const QPoint &at, const std::function<void()> &openTools)
{
    QMenu *menu = view.createStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *inspect = view.pageAction(QWebEnginePage::InspectElement);
    if (!menu->actions().contains(inspect)) {
        QWebEnginePage *page = view.page();
        menu->addAction(inspect->text(), &view, [page, openTools] {
            // The tools must be open before the action is triggered.
            openTools();
            page->triggerAction(QWebEnginePage::InspectElement);
        });
    }
    menu->popup(view.mapToGlobal(at));
}
