#pragma once

#include "browser/Accelerators.h"
#include "browser/BrowserKeys.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AdBlockInterceptor;
class DevToolsWindow;
class DocumentLayers;
class FindBar;
class PagePrinter;
class PageZoom;
class QTimer;
class QWebEngineNewWindowRequest;
class QWebEnginePage;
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
    // Call before the first control: whether pages are told the user
    // prefers dark colours (a page's `prefers-color-scheme`) or light ones,
    // for as long as the program runs.
    static void preferDarkPages(bool dark);

    // The back and forward list with the page shown, as the engine writes
    // it; and a control sent back to where such a record left off, its
    // history with it. False for a record the engine cannot read (empty,
    // cut short, from another version): the caller sends the control
    // somewhere itself.
    QByteArray SavedHistory() const;
    bool RestoreHistory(const QByteArray &saved);

    // The empty address shows a blank page; anything else is completed the
    // way an address bar completes it. Throws Error for an address that
    // names no location at all.
    void Navigate(const QString &address);
    // Whether Navigate takes the address rather than throwing.
    static bool takesAddress(const QString &address);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();

    // The current address; empty while the blank page (or nothing) is shown.
    // While a certificate warning is up, the address of the page still
    // shown behind it.
    QString LocationURL() const;
    bool Busy() const;

    // Events. An error escaping a handler goes back into the control, which
    // drops it: the page goes on.
    std::function<void(const QString &Text)> OnStatusTextChange;
    std::function<void(int Progress, int ProgressMax)> OnProgressChange;
    std::function<void(const QString &Text)> OnTitleChange;
    // The document asks for a new window (a script's window, a link or form
    // aimed at a new one, the engine's own "Open link in new tab"). The
    // handler gives ppDisp a control of its own, which the engine then fills
    // with that window, its opener, form data and referrer kept; or it sets
    // Cancel. Given neither, no window opens: the control keeps none.
    std::function<void(TWebBrowser *&ppDisp, bool &Cancel)> OnNewWindow2;
    // The document closes its own window (a script's window.close()). The
    // engine lets only a window a script opened do that, and the control
    // raises it only for a window a document asked for, never for one the
    // user opened.
    std::function<void()> OnWindowClosing;
    // The page shown is not secure, for the reason given (the user let a
    // certificate pass for its host with "Continue anyway"), or no longer
    // so: the empty text.
    std::function<void(const QString &Why)> OnNotSecureChange;

    // Whether a window a document asks for without the user's click, key
    // or menu is refused, with a word in the status bar. On until told
    // otherwise; every control follows it at once.
    static void setPopupWindowsBlocked(bool blocked);

    // A control that another window covers draws nothing, and its document
    // is told it is out of sight (as in a background tab); it goes on
    // loading, running and raising its events.
    void setCovered(bool covered);
    bool isCovered() const;

    // --- Freeing the memory of a page not looked at ---
    // When the control was last covered, on the memory saver's clock.
    qint64 coveredSinceMs() const;
    // Whether nothing that lives only in the engine's page process stands in
    // the way of letting it go: the control is covered, plays no sound, uses
    // no camera, microphone or screen, fills no screen, has no download it
    // started running, no print or question of its own open and no
    // developer tools on it.
    bool mayFreeMemory() const;
    // Lets the engine's page process and drawing go once the document, asked
    // first, holds nothing the user typed since its load and no handler that
    // asks before leaving. The address, title, history and zoom stay; the
    // page loads again from its history when it comes back into sight, with
    // a word in the status text. `done` learns whether it was let go.
    void FreeMemory(std::function<void(bool freed)> done = {});
    // Let go, or restored for later, and not loaded since.
    bool isMemoryFreed() const;

    // The control shows `address` with `history` as a page whose memory was
    // freed: nothing loads until it comes into sight (or LoadNow), and then
    // it loads from the history, or `address` when the history is unreadable.
    // Throws Error, as Navigate does, for an address that names no location.
    void restoreHistoryLater(const QString &address, const QByteArray &history);
    // Loads a page restored for later at once.
    void LoadNow();

    // Asks before the program ends with downloads running; false: the user
    // keeps them, and the program goes on.
    static bool MayQuit(QWidget *parent);
    // The end without asking (a logout): the running downloads are given up.
    static void CancelDownloads();
    // Whether a page is being printed (its print dialog open included):
    // the engine prints one at a time, and so does the program.
    static bool isPrinting();

    // The widget that receives the document's keyboard and mouse input.
    QWidget *documentWidget() const;

    // The engine and the version it is built on, in words for the user.
    static QString engineVersion();

    // Whether the object is one of the control's widgets: the control, its
    // view or the view's document widget. Asked about every event, it only
    // compares addresses: the engine's inner objects, built without type
    // information, are never called into.
    bool isOwnWidget(const QObject *object) const;

    // The document's accelerator object; none until the engine has made the
    // widget that shows the document. A fresh object each time: whoever
    // asks keeps it.
    std::shared_ptr<TInPlaceActiveObject> InPlaceActiveObject();

    // The document's own commands besides the navigation: finding in the
    // page (a find bar under the document), zooming (shown for a moment as
    // the status text) and printing. Other commands do nothing here.
    void runDocumentCommand(BrowserCommand command);
    // The engine's developer tools for the page, in a window of their own
    // (F12, Ctrl+Shift+I, the document menu's "Inspect"): one a page, which
    // comes to the front when asked again and closes with the page.
    void showDeveloperTools();
    // The room the find bar takes at the control's bottom; 0 while hidden.
    int findBarHeight() const;

    // The requests the ad blocker kept from the page shown since its last
    // navigation.
    int blockedRequests() const;

signals:
    void findBarShownChanged();
    void blockedRequestsChanged(int count);

private:
    class EnginePage;
    friend class EnginePage;
    class FullScreenWindow;

    template <typename Handler, typename... Args>
    void callHandler(const Handler &handler, Args &&...args);
    void reportProgress(int progress);
    void reportStatusText(const QString &text);
    void setAskingAboutCertificate(bool asking);
    void updateNotSecure();
    void askNewWindow(QWebEngineNewWindowRequest &request);
    static void adoptNewWindow(QWebEngineNewWindowRequest &request, QWebEnginePage &page);
    QWidget *makeStoppedPanel();
    void showStopped(const QString &reason);
    void showLayer(QWidget *layer);
    void setFullScreen(bool on);
    void makeDocumentTools();
    void flashStatus(const QString &text);
    void followAdBlocking();
    // The control's page, wherever it is shown.
    QWebEnginePage *enginePage() const;
    void watchForLeaving();
    void askDocumentWhetherItKeepsInput(std::function<void(bool keeps)> answer);
    void comeBackFromFreedMemory();

    friend class OpenQuestion;
    // A word on what just happened, left up longer than a passing one.
    void showNotice(const QString &text);
    // Takes the notice down, if it is still the one up.
    void endNotice(const QString &text);

    QWebEngineView *m_view;
    EnginePage *m_page;
    AdBlockInterceptor *m_adBlock = nullptr;
    DocumentLayers *m_layers;
    // In place of the page once its process is gone.
    QWidget *m_stopped;
    std::unique_ptr<FullScreenWindow> m_fullScreen;
    bool m_loading = false;
    bool m_covered = false;
    // Filled with a window a document asked for.
    bool m_openedByDocument = false;
    bool m_askingAboutCertificate = false;
    int m_progress = 0;
    // Why the page shown is not secure; empty while it is. And the notice
    // its arrival put up, which goes when the page leaves the host.
    QString m_notSecure;
    QString m_notSecureNotice;
    FindBar *m_findBar = nullptr;
    PageZoom *m_zoom = nullptr;
    PagePrinter *m_printer = nullptr;
    QPointer<DevToolsWindow> m_devTools;
    // Puts the browser's own status text back after a passing word.
    QTimer *m_statusFlash = nullptr;
    QString m_statusText;
    // The notice up in the status bar, if one is.
    std::optional<QString> m_noticeShown;

    qint64 m_coveredSinceMs = 0;
    // Granted the camera, the microphone or the screen since its last load.
    bool m_capturing = false;
    // The page's own questions open (its script's boxes, sign-in,
    // certificate, permission, file choice).
    int m_openQuestions = 0;
    // Restored for later: what loads when the control comes into sight.
    bool m_loadsLater = false;
    // Brought back after its memory was freed: says so once it has loaded.
    bool m_tellReloaded = false;
    QString m_laterAddress;
    QByteArray m_laterHistory;
};
