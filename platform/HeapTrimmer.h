#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// glibc keeps what the program frees in its heap for later use, so the
// memory of closed pages' engine objects would stay with the process. This
// gives it back once a burst of frees is over: each call to freed() puts
// the trim off again, and it runs once no call came for a quiet while,
// never on the path of the frees themselves.
class HeapTrimmer : public QObject {
public:
    HeapTrimmer(std::function<void()> trim, int quietMs, QObject *parent = nullptr);

    void freed();
    bool isPending() const { return m_quiet.isActive(); }

private:
    QTimer m_quiet;
};

// The process's own: malloc_trim(0) on a worker thread (a heap of some
// hundred megabytes takes milliseconds to walk), a second after the last
// call. Lives as long as the application object.
HeapTrimmer &processHeapTrimmer();
