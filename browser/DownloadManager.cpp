#include "browser/DownloadManager.h"

#include "browser/DownloadNames.h"
#include "browser/DownloadsWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

QString fullPath(const QWebEngineDownloadRequest *download)
{
    return QDir(download->downloadDirectory()).filePath(download->downloadFileName());
}

// Where the engine keeps a download until it is whole; it takes the part
// away itself after a cancel, but not when the program ends first.
QString partPath(const QWebEngineDownloadRequest *download)
{
    return fullPath(download) + QStringLiteral(".download");
}

bool isRunning(const QWebEngineDownloadRequest *download)
{
    return download && !download->isFinished();
}

// The window of the browser control whose page asked for the download; none
// when no page did. The page's parent is its control, wherever the page is
// shown (the full-screen view comes and goes).
QWidget *ownerWindow(const QWebEngineDownloadRequest *download)
{
    const QWebEnginePage *page = download->page();
    const auto *control = page ? qobject_cast<QWidget *>(page->parent()) : nullptr;
    return control ? control->window() : nullptr;
}

} // namespace

DownloadManager::DownloadManager(QWebEngineProfile *profile) : QObject(profile)
{
    connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadManager::onDownloadRequested);
    // The window goes while the application still runs, as its loop ends.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete m_window; });
}

// Without a message loop (tests) the manager goes with the application
// object, after it took the windows down: the window is then left to the
// ending process.
DownloadManager::~DownloadManager()
{
    if (QCoreApplication::instance())
        delete m_window;
}

DownloadManager *DownloadManager::of(QWebEngineProfile *profile)
{
    return profile->findChild<DownloadManager *>(QString(), Qt::FindDirectChildrenOnly);
}

int DownloadManager::runningCount() const
{
    return int(std::count_if(m_downloads.begin(), m_downloads.end(),
                             [](const Download &download) { return isRunning(download.request); }));
}

bool DownloadManager::runsFor(const QWebEnginePage *page) const
{
    return std::any_of(m_downloads.begin(), m_downloads.end(), [page](const Download &download) {
        return isRunning(download.request) && download.request->page() == page;
    });
}

bool DownloadManager::mayQuit(QWidget *parent)
{
    const int running = runningCount();
    if (running == 0)
        return true;
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(),
                    running == 1 ? tr("A download is still running. Quit and cancel it?")
                                 : tr("%1 downloads are still running. Quit and cancel them?").arg(running),
                    QMessageBox::NoButton, parent);
    QPushButton *quit = box.addButton(tr("Quit"), QMessageBox::AcceptRole);
    box.setDefaultButton(box.addButton(tr("Keep downloading"), QMessageBox::RejectRole));
    box.exec();
    if (box.clickedButton() != quit)
        return false;
    cancelRunning();
    return true;
}

void DownloadManager::cancelRunning()
{
    // The program may end before the engine reports the cancel.
    for (const Download &download : std::as_const(m_downloads)) {
        if (!isRunning(download.request))
            continue;
        download.request->cancel();
        removeLeftover(download);
        QFile::remove(partPath(download.request));
    }
}

DownloadsWindow *DownloadManager::window() const
{
    return m_window;
}

void DownloadManager::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    const QString path = askSavePath(download);
    if (path.isEmpty()) {
        download->cancel();
        return;
    }
    const bool targetExisted = QFileInfo::exists(path);
    download->setDownloadDirectory(QFileInfo(path).absolutePath());
    download->setDownloadFileName(QFileInfo(path).fileName());
    follow({download, targetExisted});
    download->accept();
    showWindow(download);
}

// The save dialog proposes the site's name in the user's download folder,
// numbered when it is taken; choosing an existing file asks before
// replacing it. The empty path: the user refused.
QString DownloadManager::askSavePath(QWebEngineDownloadRequest *download) const
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    const QString proposal = freeDownloadPath(folder, download->suggestedFileName(),
                                              [this](const QString &path) { return isTaken(path); });
    QFileDialog dialog(QApplication::activeWindow(), tr("Save As"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDirectory(folder);
    dialog.selectFile(proposal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

bool DownloadManager::isTaken(const QString &path) const
{
    if (QFileInfo::exists(path))
        return true;
    return std::any_of(m_downloads.begin(), m_downloads.end(), [&path](const Download &download) {
        return isRunning(download.request) && fullPath(download.request) == path;
    });
}

// A download that ends without its whole file must not leave a part of it
// looking like the real thing.
void DownloadManager::follow(const Download &download)
{
    m_downloads.append(download);
    connect(download.request, &QWebEngineDownloadRequest::stateChanged, this,
            [download](QWebEngineDownloadRequest::DownloadState state) {
                if (state == QWebEngineDownloadRequest::DownloadCancelled
                    || state == QWebEngineDownloadRequest::DownloadInterrupted)
                    removeLeftover(download);
            });
}

void DownloadManager::removeLeftover(const Download &download)
{
    if (download.request && !download.targetExisted)
        QFile::remove(fullPath(download.request));
}

void DownloadManager::showWindow(QWebEngineDownloadRequest *download)
{
    openWindow(ownerWindow(download))->add(download);
}

DownloadsWindow *DownloadManager::openWindow(QWidget *owner)
{
    if (!m_window)
        m_window = new DownloadsWindow(owner);
    m_window->show();
    m_window->raise();
    return m_window;
}
