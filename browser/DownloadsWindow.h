#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWebEngineDownloadRequest;

// One line of the "Downloads" window: the file's name, a progress bar, the
// bytes and the speed, and what can be done with it now.
class DownloadRow : public QWidget {
    Q_OBJECT
public:
    DownloadRow(QWebEngineDownloadRequest *download, QWidget *parent);

    QString fileName() const;
    QString statusText() const;
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *showFolderButton() const { return m_showFolder; }
    QProgressBar *progressBar() const { return m_progress; }
    // Ended one way or another, or gone with its request.
    bool isFinished() const;

private:
    void update();
    QString progressText() const;
    QString filePath() const;

    QPointer<QWebEngineDownloadRequest> m_download;
    QElapsedTimer m_running;
    QLabel *m_name;
    QProgressBar *m_progress;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_open;
    QPushButton *m_showFolder;
};

// The program's one list of downloads, newest at the top; not modal.
class DownloadsWindow : public QWidget {
    Q_OBJECT
public:
    DownloadsWindow();

    void add(QWebEngineDownloadRequest *download);
    QList<DownloadRow *> rows() const;
    // Takes the downloads that ended off the list; those running stay.
    void removeFinished();

private:
    QVBoxLayout *m_rows;
};
