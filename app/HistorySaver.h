#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// Saves the history file away from the user-interface thread, so that a
// record costs the same at a hundred entries as at a million while every
// save still reaches the disk whole. A request replaces any the saver has
// not started on: the file always ends up holding the latest history, and a
// burst of records costs one write. A failed save is dropped; the next
// request writes the whole history again.
class HistorySaver {
public:
    HistorySaver();
    // Finishes the pending save first: nothing recorded is lost at exit.
    ~HistorySaver();
    HistorySaver(const HistorySaver &) = delete;
    HistorySaver &operator=(const HistorySaver &) = delete;

    // `history` is a snapshot: the caller's later changes copy on write.
    void save(const QString &path, QList<QByteArray> history);

    // Returns once every save requested so far has been attempted.
    void flush();

private:
    struct Request {
        QString path;
        QList<QByteArray> history;
    };

    void run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Request> m_pending;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread;
};
