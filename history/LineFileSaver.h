#pragma once

#include "history/HistoryList.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Saves a file of lines, one an entry as the history file keeps them, away
// from the user-interface thread, so that a change never waits for the disk
// while every save still reaches the disk whole. The history and the pages
// from last time each have one. The lines are a HistoryList, whose copies
// share their entries, so a snapshot of a long history costs nothing. A
// request replaces any the saver has not started on: the file always ends
// up holding the latest lines, and a burst of changes costs one write. A
// failed save is dropped; the next request writes all the lines again.
class LineFileSaver {
public:
    LineFileSaver();
    // Finishes the pending save first: nothing recorded is lost at exit.
    ~LineFileSaver();
    LineFileSaver(const LineFileSaver &) = delete;
    LineFileSaver &operator=(const LineFileSaver &) = delete;

    // `history` is a snapshot: it shares the caller's entries, and the
    // caller's later changes copy on write only the part they change.
    void save(const QString &path, HistoryList history);

    // Returns once every save requested so far has been attempted.
    void flush();

private:
    struct Request {
        QString path;
        HistoryList history;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Request> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
