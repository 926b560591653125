#pragma once

#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "app/Startup.h"
#include "app/mainModule.h"

#include <QFile>
#include <QSize>

// The main window as the program opens it, on an empty history: shown at
// the size the benchmarks measure, its first page maximised on the empty
// address.
inline MainWindow openLikeTheProgram()
{
    StartOptions options;
    options.readStoredState = false;
    options.windowSize = {1024, 768};
    return openMainWindow(options);
}

// The pages record their visits beside the program: a history file that was
// not there before the run goes when it ends.
class HistoryLeftAsFound {
public:
    HistoryLeftAsFound() : m_existed(QFile::exists(historyFilePath())) {}
    ~HistoryLeftAsFound()
    {
        historySaver().flush();
        if (!m_existed)
            QFile::remove(historyFilePath());
    }
    HistoryLeftAsFound(const HistoryLeftAsFound &) = delete;
    HistoryLeftAsFound &operator=(const HistoryLeftAsFound &) = delete;

private:
    bool m_existed;
};
