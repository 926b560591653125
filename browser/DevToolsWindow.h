#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QWebEnginePage;
class QWebEngineView;

// The engine's developer tools for one page, in a window of their own over
// the main window. The window belongs to the page's control, so it goes
// with the page; closing it lets the tools go and leaves the page as it was.
class DevToolsWindow : public QWidget {
    Q_OBJECT
public:
    DevToolsWindow(QWebEnginePage *inspected, QWidget *owner);
    ~DevToolsWindow() override;

    // Shown in front of the main window, transient for it.
    void showOver(QWidget *mainWindow);

private:
    void followTitle(const QString &title);

    QPointer<QWebEnginePage> m_inspected;
    QWebEngineView *m_view;
};

// The engine's own menu for the document at `at`, with "Inspect" in it
// always: the engine offers it only while tools are open on the page, and
// without them `openTools` opens them first.
void showDocumentMenu(QWebEngineView &view, const QPoint &at, const std::function<void()> &openTools);
