#pragma once

#include "TestSupport.h"
#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "app/Startup.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <functional>
#include <memory>

// Records where each load that a browser control completes ended, keeping
// whatever handler the page has for the same event. A test may close the
// page; the watcher then has nothing to put back.
class LoadWatcher {
public:
    explicit LoadWatcher(TWebBrowser &browser) : m_browser(&browser), m_previous(browser.OnProgressChange)
    {
        browser.OnProgressChange = [this](int progress, int progressMax) {
            if (m_previous)
                m_previous(progress, progressMax);
            if (progress == progressMax)
                m_completedAt.append(m_browser->LocationURL());
        };
    }
    // A page that closed has cut its browser's handlers, this one's too, and
    // its browser may be gone.
    ~LoadWatcher()
    {
        if (m_browser && m_browser->OnProgressChange)
            m_browser->OnProgressChange = m_previous;
    }
    LoadWatcher(const LoadWatcher &) = delete;
    LoadWatcher &operator=(const LoadWatcher &) = delete;

    // Waits until a load has completed at `location` since the last wait;
    // false (and a word on what did complete) when none did in time. Tests
    // start each load only after the one before it completed, so no late
    // event of an earlier load can be taken for the one awaited.
    [[nodiscard]] bool waitFor(const QString &location)
    {
        const bool completed = waitUntil([&] { return m_completedAt.contains(location); }, 30000);
        if (!completed)
            qWarning("no load completed at \"%s\"; completed at: \"%s\"", qPrintable(location),
                     qPrintable(m_completedAt.join(QStringLiteral("\", \""))));
        m_completedAt.clear();
        return completed;
    }

private:
    QPointer<TWebBrowser> m_browser;
    std::function<void(int, int)> m_previous;
    QStringList m_completedAt;
};

// A main window with an empty page table, as at the program's start, and the
// ways tests look at what it holds. The history starts empty; the favorite
// is the test's.
class MainWindowFixture {
public:
    [[nodiscard]] bool open(QSize size = {800, 600}) { return start(size, false); }

    // As the program starts: one maximised page, its blank load complete.
    [[nodiscard]] bool openWithFirstPage()
    {
        if (!start({800, 600}, true))
            return false;
        return m_firstPageLoads->waitFor(QString());
    }

    // The loads of the first page, from openWithFirstPage.
    LoadWatcher &loads() const { return *m_firstPageLoads; }

    void close()
    {
        m_firstPageLoads.reset();
        m_window.reset();
    }

    // For tests of the history file: there is none as the window opens, and
    // after it closes the saver's pending write is made and the file removed
    // (made writable first, for a test that left it read-only).
    [[nodiscard]] bool openWithFirstPageAndNoHistoryFile()
    {
        QFile::remove(historyFilePath());
        return openWithFirstPage();
    }
    void closeAndRemoveHistoryFile()
    {
        close();
        historySaver().flush();
        QFile::setPermissions(historyFilePath(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(historyFilePath());
    }

    TTabControl &tabs() const { return *frmMain->TabControl; }

    QList<TfrmPage *> openPages() const
    {
        QList<TfrmPage *> pages;
        for (int slot = 0; slot < MaxPages; ++slot)
            if (PageUsed[slot])
                pages.append(Pages[slot]);
        return pages;
    }

    TfrmPage *activePage() const
    {
        QMdiSubWindow *active = frmMain->mdiArea->activeSubWindow();
        return active ? qobject_cast<TfrmPage *>(active->widget()) : nullptr;
    }

    // Closes a page the way the window system's close command does, and
    // waits until its window is gone.
    [[nodiscard]] static bool closePage(TfrmPage *page)
    {
        QPointer<QMdiSubWindow> window = page->frameWindow();
        window->close();
        return waitUntil([&] { return window.isNull(); });
    }

private:
    // The first page's loads are watched from the start, so that its blank
    // load cannot complete unseen while the window becomes active.
    [[nodiscard]] bool start(QSize size, bool firstPage)
    {
        close();
        StartOptions options;
        options.readStoredState = false;
        options.windowSize = size;
        options.firstPage = firstPage;
        m_window = openMainWindow(options);
        if (firstPage)
            m_firstPageLoads = std::make_unique<LoadWatcher>(*Pages[0]->WB);
        m_window->activateWindow();
        return QTest::qWaitForWindowActive(m_window.get());
    }

    MainWindow m_window;
    std::unique_ptr<LoadWatcher> m_firstPageLoads;
};

inline QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

