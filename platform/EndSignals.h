#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// What a logout, a shutdown or Ctrl+C in a terminal sends the program
// (SIGTERM, SIGHUP, SIGINT) comes to `end` through the event loop, as any
// other request to end, instead of ending the process on the spot: the
// handler only writes a byte to a pipe that the loop watches. While an
// EndSignals exists the signals are caught; afterwards they act as before.
class EndSignals {
public:
    explicit EndSignals(std::function<void()> end);
    ~EndSignals();
    EndSignals(const EndSignals &) = delete;
    EndSignals &operator=(const EndSignals &) = delete;

private:
    std::function<void()> m_end;
    std::unique_ptr<QSocketNotifier> m_notifier;
};
