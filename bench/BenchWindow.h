#pragma once

#include "app/HistorySaver.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AppPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>

// The main window as the program opens it: shown, its first page maximised
// on the empty address. The caller keeps the window alive.
inline void openLikeTheProgram(TfrmMain &window)
{
    frmMain = &window;
    window.resize(1024, 768);
    window.show();
    OpenPage(QByteArray());
    Pages[0]->frameWindow()->showMaximized();
}

// Turns the event loop, `stepMs` at a time, until the condition holds; false
// when it still does not after `timeoutMs`.
inline bool waitUntil(const std::function<bool()> &condition, int timeoutMs, int stepMs = 20)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(stepMs);
    }
    return true;
}

// The pages record their visits beside the program: a history file that was
// not there before the run goes when it ends.
class HistoryLeftAsFound {
public:
    HistoryLeftAsFound() : m_existed(QFile::exists(historyFilePath())) {}
    ~HistoryLeftAsFound()
    {
        TheHistorySaver().flush();
        if (!m_existed)
            QFile::remove(historyFilePath());
    }
    HistoryLeftAsFound(const HistoryLeftAsFound &) = delete;
    HistoryLeftAsFound &operator=(const HistoryLeftAsFound &) = delete;

private:
    bool m_existed;
};

// The number after `name` on the command line, or `fallback`.
inline int argument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}
