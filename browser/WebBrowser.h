#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QWebEngineView;

// The embedded browser control, as the page window sees it: a handful of
// operations and properties, and four events. Nothing of the engine behind
// it shows through this header.
class TWebBrowser : public QWidget {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget *parent = nullptr);
    ~TWebBrowser() override;

    // Call before the application object exists: engine process settings.
    static void prepareProcess();

    // The empty address shows a blank page; anything else is completed the
    // way an address bar completes it. Throws Error for an address that
    // names no location at all.
    void Navigate(const QString &address);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

    // The current address; empty while the blank page (or nothing) is shown.
    QString LocationURL() const;
    bool Busy() const;

    // Events. An error escaping a handler goes back into the control, which
    // drops it: the page goes on.
    std::function<void(const QString &Text)> OnStatusTextChange;
    std::function<void(int Progress, int ProgressMax)> OnProgressChange;
    std::function<void(const QString &Text)> OnTitleChange;
    // Cancel = true refuses the engine's own new window.
    std::function<void(bool &Cancel)> OnNewWindow2;

    // A control that another window covers draws nothing, and its document
    // is told it is out of sight (as in a background tab); it goes on
    // loading, running and raising its events.
    void setCovered(bool covered);
    bool isCovered() const;

    // The widget that receives the document's keyboard and mouse input.
    QWidget *documentWidget() const;

private:
    class EnginePage;
    friend class EnginePage;

    template <typename Handler, typename... Args>
    void raise(const Handler &handler, Args &&...args);
    void reportProgress(int progress);
    void askNewWindow();

    QWebEngineView *m_view;
    bool m_loading = false;
};
