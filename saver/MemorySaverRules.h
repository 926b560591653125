#pragma once

#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

// When a page that the user has not looked at for a while gives its memory
// back: the user's time, the clock it is measured on, and the choice of
// pages. The engine side and the windows only act on what is chosen here.

// The minutes a covered page waits before its memory is freed; 0 keeps
// every page. A missing or unreadable value is the default of 15; a value
// written by hand is taken as written when it is a whole number of minutes
// of at least 1 (so that a test or a benchmark may wait one minute).
int readDiscardAfterMinutes();
void writeDiscardAfterMinutes(int minutes);
int discardAfterMinutesFrom(QByteArrayView stored);
constexpr int DefaultDiscardAfterMinutes = 15;

// Milliseconds on a steady clock, the one covered pages are timed on.
// A test sets a clock of its own (and an empty function to put the real
// one back).
std::int64_t saverClockMs();
void setSaverClock(std::function<std::int64_t()> clock);

struct CoveredPage {
    int id;
    std::int64_t coveredSinceMs;
};

// The pages covered for at least `afterMinutes` at `nowMs`, the longest
// covered first; none when the time is 0.
QList<int> pagesDueToFree(QList<CoveredPage> covered, int afterMinutes, std::int64_t nowMs);
// Every covered page, the longest covered first: what memory pressure frees.
QList<int> longestCoveredFirst(QList<CoveredPage> covered);

// The system's memory from /proc/meminfo's text; none when it does not say.
struct SystemMemory {
    std::int64_t totalKb;
    std::int64_t availableKb;
};
std::optional<SystemMemory> systemMemoryFrom(QByteArrayView meminfo);
// Under pressure while less than a tenth of the memory is available.
bool underMemoryPressure(const SystemMemory &memory);
// The running system's, read from /proc; none where it cannot be read.
std::optional<SystemMemory> readSystemMemory();
