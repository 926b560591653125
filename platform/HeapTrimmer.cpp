/*
 * Turns bursts of frees into one heap trim: freed() restarts a single-shot timer whose timeout
 * runs the given callback.
 */
#include "platform/HeapTrimmer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

#include <malloc.h>

HeapTrimmer::HeapTrimmer(std::function<void()> trim, int quietMs, QObject *parent) : QObject(parent)
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quietMs);
    connect(&m_quiet, &QTimer::timeout, this, std::move(trim));
}

void HeapTrimmer::freed()
{
    m_quiet.start();
}

HeapTrimmer &processHeapTrimmer()
{
    // Becomes null when the application object deletes its child, so no dangling trimmer is
    // returned.
    static QPointer<HeapTrimmer> trimmer;
    if (!trimmer) {
        const auto trimOnWorker = [] { QThreadPool::globalInstance()->start([] { malloc_trim(0); }); };
        trimmer = new HeapTrimmer(trimOnWorker, 1000, QCoreApplication::instance());
    }
    return *trimmer;
}
