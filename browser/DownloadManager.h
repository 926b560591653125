#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class DownloadsWindow;
class QWebEngineDownloadRequest;
class QWebEnginePage;
class QWebEngineProfile;
class QWidget;

// Saves what the profile's pages download: asks where with a save dialog,
// lists each download in the program's one "Downloads" window, and takes
// away what a failed or cancelled download left under its final name.
class DownloadManager : public QObject {
    Q_OBJECT
public:
    explicit DownloadManager(QWebEngineProfile *profile);
    ~DownloadManager() override;

    static DownloadManager *of(QWebEngineProfile *profile);

    int runningCount() const;
    // Whether a download that `page` started is still running.
    bool runsFor(const QWebEnginePage *page) const;
    // True when nothing runs, or the user chose to quit anyway; the running
    // downloads are then cancelled.
    bool mayQuit(QWidget *parent);
    // Cancels the running downloads, as a quit the user confirmed does.
    void cancelRunning();

    // The window, made when the first download starts; null before.
    DownloadsWindow *window() const;
    // Shows the window, made over `owner` when there is none yet, and
    // brings it in front.
    DownloadsWindow *openWindow(QWidget *owner);

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    QString askSavePath(QWebEngineDownloadRequest *download) const;
    bool isTaken(const QString &path) const;
    void showWindow(QWebEngineDownloadRequest *download);

    struct Download {
        QPointer<QWebEngineDownloadRequest> request;
        // A file the user chose to replace is not ours to take away.
        bool targetExisted;
    };
    void follow(const Download &download);
    static void removeLeftover(const Download &download);

    QList<Download> m_downloads;
    QPointer<DownloadsWindow> m_window;
};
