/*
 * Lists downloads as rows in a scrolling window and keeps each row in step with its engine
 * request. The request's byte, finish and state signals all lead to the row's update(), which
 * reads the request afresh and sets the bar, the buttons and the status text from it. A row does
 * not own its request: once that is gone, the row keeps its last look and counts as finished. The
 * window has no separate list either; the layout that holds the rows is the list.
 */
#include "browser/DownloadsWindow.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace {

QString sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

void openLocal(const QString &path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace

DownloadRow::DownloadRow(QWebEngineDownloadRequest *download, QWidget *parent)
    : QWidget(parent), m_download(download), m_name(new QLabel(this)), m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)), m_cancel(new QPushButton(tr("Cancel"), this)),
      m_open(new QPushButton(tr("Open"), this)), m_showFolder(new QPushButton(tr("Show folder"), this))
{
    // The clock for the average speed runs from the making of the row and must be started before
    // the update() below, which may read it.
    m_running.start();
    m_name->setText(download->downloadFileName());
    m_name->setToolTip(filePath());
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(m_progress->fontMetrics().height());

    auto *text = new QVBoxLayout;
    text->addWidget(m_name);
    text->addWidget(m_progress);
    text->addWidget(m_status);
    auto *row = new QHBoxLayout(this);
    row->addLayout(text, 1);
    row->addWidget(m_cancel);
    row->addWidget(m_open);
    row->addWidget(m_showFolder);

    // The click goes straight to the request; the row changes only when the request reports its
    // new state.
    connect(m_cancel, &QPushButton::clicked, download, &QWebEngineDownloadRequest::cancel);
    connect(m_open, &QPushButton::clicked, this, [this] { openLocal(filePath()); });
    connect(m_showFolder, &QPushButton::clicked, this, [this] { openLocal(QFileInfo(filePath()).absolutePath()); });
    // update here is the row's own method, which hides QWidget::update(), so the signals refresh
    // the contents and do not merely repaint.
    for (auto signal : {&QWebEngineDownloadRequest::receivedBytesChanged, &QWebEngineDownloadRequest::totalBytesChanged,
                        &QWebEngineDownloadRequest::isFinishedChanged})
        connect(download, signal, this, &DownloadRow::update);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadRow::update);
    update();
}

QString DownloadRow::fileName() const
{
    return m_name->text();
}

QString DownloadRow::statusText() const
{
    return m_status->text();
}

QString DownloadRow::filePath() const
{
    // Put together from the request at each call, so it is empty once the request is gone.
    return m_download ? QDir(m_download->downloadDirectory()).filePath(m_download->downloadFileName()) : QString();
}

void DownloadRow::update()
{
    if (!m_download)
        return;
    const auto state = m_download->state();
    // Not the same as isFinished(), which is also true after a cancel or a failure; only a
    // completed download gets the Open and Show folder buttons.
    const bool done = state == QWebEngineDownloadRequest::DownloadCompleted;
    const qint64 total = m_download->totalBytes();
    if (done) {
        // A range of its own gives a full bar even when the size was never known, and ends the
        // busy display.
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
    } else if (total > 0) {
        m_progress->setRange(0, 1000);
        // Thousandths keep large byte counts within an int: 3 MB of 12 MB gives 250. Multiplying
        // first matters, as whole-number division would give 0 until the end.
        m_progress->setValue(int(m_download->receivedBytes() * 1000 / total));
    } else {
        m_progress->setRange(0, 0); // no size known: a busy bar
    }
    // A completed download keeps its full bar; a cancelled or failed one loses it.
    m_progress->setVisible(!m_download->isFinished() || done);
    m_cancel->setVisible(!m_download->isFinished());
    m_open->setVisible(done);
    m_showFolder->setVisible(done);

    switch (state) {
    case QWebEngineDownloadRequest::DownloadCompleted:
        m_status->setText(tr("Done, %1").arg(sizeText(m_download->receivedBytes())));
        break;
    case QWebEngineDownloadRequest::DownloadCancelled:
        m_status->setText(tr("Cancelled"));
        break;
    case QWebEngineDownloadRequest::DownloadInterrupted:
        m_status->setText(tr("Failed: %1").arg(m_download->interruptReasonString()));
        break;
    default:
        m_status->setText(progressText());
    }
}

// "1.2 MB of 3.4 MB, 500 KB/s", the speed averaged since the start.
QString DownloadRow::progressText() const
{
    const qint64 received = m_download->receivedBytes();
    const qint64 total = m_download->totalBytes();
    QString text = total > 0 ? tr("%1 of %2").arg(sizeText(received), sizeText(total)) : sizeText(received);
    const qint64 ms = m_running.elapsed();
    // No speed before time has passed, which also avoids dividing by zero. 1,000,000 bytes in 2000
    // ms make 500,000 a second.
    if (ms > 0 && received > 0)
        text += tr(", %1/s").arg(sizeText(received * 1000 / ms));
    return text;
}

bool DownloadRow::isFinished() const
{
    // A row without a request can never change again, so removeFinished() may take it too.
    return !m_download || m_download->isFinished();
}

DownloadsWindow::DownloadsWindow() : m_rows(new QVBoxLayout)
{
    setWindowTitle(tr("Downloads"));
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    listLayout->addLayout(m_rows);
    // The stretch below the rows takes the spare height, so a few rows stay together at the top.
    listLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(520, 320);
}

void DownloadsWindow::add(QWebEngineDownloadRequest *download)
{
    m_rows->insertWidget(0, new DownloadRow(download, this));
}

void DownloadsWindow::removeFinished()
{
    // rows() returns a separate list, so deleting a row, which also takes it out of the layout,
    // does not disturb this loop.
    for (DownloadRow *row : rows())
        if (row->isFinished())
            delete row;
}

QList<DownloadRow *> DownloadsWindow::rows() const
{
    QList<DownloadRow *> rows;
    // The cast holds because add() puts nothing but DownloadRow widgets into this layout; anything
    // else added there would break it.
    for (int i = 0; i < m_rows->count(); ++i)
        rows.append(static_cast<DownloadRow *>(m_rows->itemAt(i)->widget()));
    return rows;
}
