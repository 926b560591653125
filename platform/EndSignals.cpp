/*
 * Hands a signal from its handler to the event loop through a non-blocking pipe, whose notifier
 * drains it and runs the callback as ordinary code. The pipe ends and earlier signal actions are
 * file-wide, so two instances must not overlap.
 */
#include "platform/EndSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

constexpr std::array Caught{SIGTERM, SIGHUP, SIGINT};

// The pipe the handler writes to; -1 while no EndSignals exists.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
std::array<struct sigaction, Caught.size()> previous{};

void onEndSignal(int)
{
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    if (writeEnd >= 0) {
        const char byte = 1;
        // A full pipe already holds a request to end.
        [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

EndSignals::EndSignals(std::function<void()> end) : m_end(std::move(end))
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = fds[0];
    writeEnd = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] {
        char bytes[16];
        // Drained before the callback, so signals that piled up make one call; an empty pipe ends
        // the loop instead of blocking.
        while (::read(readEnd, bytes, sizeof bytes) > 0) {
        }
        m_end();
    });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Caught.size(); ++i)
        ::sigaction(Caught[i], &action, &previous[i]);
}

EndSignals::~EndSignals()
{
    // Without a pipe no handler was installed, so nothing needs restoring.
    if (!m_notifier)
        return;
    for (std::size_t i = 0; i < Caught.size(); ++i)
        ::sigaction(Caught[i], &previous[i], nullptr);
    m_notifier.reset();
    ::close(writeEnd);
    writeEnd = -1;
    ::close(readEnd);
    readEnd = -1;
}
