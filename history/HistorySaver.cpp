/*
 * Writes histories on a thread of its own, so save() returns without waiting for the disk. One
 * pending slot is shared under m_mutex: a newer request replaces one not yet started. flush()
 * waits until nothing is pending or being written.
 */
#include "history/HistorySaver.h"

HistorySaver::HistorySaver() : m_thread([this] { run(); }) {}

HistorySaver::~HistorySaver()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void HistorySaver::save(const QString &path, HistoryList history)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = Request{path, std::move(history)};
    }
    m_changed.notify_all();
}

void HistorySaver::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void HistorySaver::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        // Stopping ends the loop only when nothing is pending, so the destructor's join still lets
        // the last request be written.
        if (!m_pending)
            return;
        Request request = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        saveHistoryFile(request.path, request.history);
        request = {};
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}
