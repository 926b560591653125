#pragma once

#include "history/HistoryList.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Saves the history file away from the user-interface thread, so that a
// record never waits for the disk while every save still reaches the disk
// whole. A request replaces any the saver has not started on: the file
// always ends up holding the latest history, and a burst of records costs
// one write. A failed save is dropped; the next request writes the whole
// history again.
class HistorySaver {
public:
    HistorySaver();
    // Finishes the pending save first: nothing recorded is lost at exit.
    ~HistorySaver();
    HistorySaver(const HistorySaver &) = delete;
    HistorySaver &operator=(const HistorySaver &) = delete;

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
