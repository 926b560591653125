/*
 * One worker thread takes the newest request from a single slot under the mutex and writes it with
 * the mutex released, so callers never wait behind a disk write to queue a save.
 */
#include "history/LineFileSaver.h"

LineFileSaver::LineFileSaver() : m_thread([this] { run(); }) {}

LineFileSaver::~LineFileSaver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void LineFileSaver::save(const QString &path, HistoryList history)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = Request{path, std::move(history)};
    }
    m_changed.notify_all();
}

void LineFileSaver::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void LineFileSaver::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        Request request = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        saveHistoryFile(request.path, request.history);
        // Drops the snapshot before the lock is retaken, so freeing its entries holds up no caller
        // and is done before flush() returns.
        request = {};
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
