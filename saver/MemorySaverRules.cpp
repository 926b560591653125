/*
 * Decides which covered pages are to give their memory back, and frees nothing itself. The waiting
 * time comes from the registry, and the times in the page list must be readings of the same clock
 * as the current time they are compared with. Separately, the text of /proc/meminfo is reduced to
 * two numbers that tell whether memory is short.
 */
#include "saver/MemorySaverRules.h"

#include "platform/Registry.h"
#include "store/ProgramKey.h"

#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <exception>

namespace {

const QString DiscardAfterValue = QStringLiteral("discardAfterMinutes");

std::function<std::int64_t()> &testClock()
{
    static std::function<std::int64_t()> clock;
    return clock;
}

// The number after `name` on its line, in kB as the kernel writes it.
std::optional<std::int64_t> meminfoField(QByteArrayView meminfo, QByteArrayView name)
{
    for (QByteArrayView line : QByteArray::fromRawData(meminfo.data(), meminfo.size()).split('\n')) {
        // The colon must follow the name at once, so a longer field that merely begins with the
        // same letters is passed over.
        if (!line.startsWith(name) || line.size() <= name.size() || line.at(name.size()) != ':')
            continue;
        QByteArrayView rest = line.sliced(name.size() + 1).trimmed();
        if (rest.endsWith("kB"))
            rest = rest.chopped(2).trimmed();
        bool ok = false;
        const qlonglong value = rest.toLongLong(&ok);
        return ok && value >= 0 ? std::optional<std::int64_t>(value) : std::nullopt;
    }
    return std::nullopt;
}

void sortLongestCoveredFirst(QList<CoveredPage> &pages)
{
    // An earlier start means a longer cover. Pages covered at the same millisecond keep the order
    // the caller gave them.
    std::stable_sort(pages.begin(), pages.end(), [](const CoveredPage &a, const CoveredPage &b) {
        return a.coveredSinceMs < b.coveredSinceMs;
    });
}

} // namespace

int discardAfterMinutesFrom(QByteArrayView stored)
{
    if (stored.isEmpty())
        return DefaultDiscardAfterMinutes;
    bool ok = false;
    const int minutes = stored.trimmed().toInt(&ok);
    // "0" is kept as the setting that frees nothing, while "-5", "abc" and a number too large for
    // an int all give 15.
    return ok && minutes >= 0 ? minutes : DefaultDiscardAfterMinutes;
}

// A value of another type (a hand edit) means the default, and never keeps
// the program from running.
int readDiscardAfterMinutes()
{
    try {
        Registry registry;
        registry.OpenKey(ProgramKey, false);
        return discardAfterMinutesFrom(registry.ReadString(DiscardAfterValue));
    } catch (const std::exception &) {
        return DefaultDiscardAfterMinutes;
    }
}

void writeDiscardAfterMinutes(int minutes)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(DiscardAfterValue, QByteArray::number(std::max(0, minutes)));
}

std::int64_t saverClockMs()
{
    if (testClock())
        return testClock()();
    // Started once, by the first call that finds no test clock, so readings are times since then
    // and only their differences mean anything.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

void setSaverClock(std::function<std::int64_t()> clock)
{
    testClock() = std::move(clock);
}

QList<int> pagesDueToFree(QList<CoveredPage> covered, int afterMinutes, std::int64_t nowMs)
{
    if (afterMinutes <= 0)
        return {};
    // Widened before multiplying: 15 minutes give 900000 ms, but from 35792 minutes on the product
    // would overflow a 32-bit int.
    const std::int64_t waitMs = std::int64_t(afterMinutes) * 60 * 1000;
    sortLongestCoveredFirst(covered);
    QList<int> due;
    for (const CoveredPage &page : covered)
        if (nowMs - page.coveredSinceMs >= waitMs)
            due.append(page.id);
    return due;
}

QList<int> longestCoveredFirst(QList<CoveredPage> covered)
{
    sortLongestCoveredFirst(covered);
    QList<int> ids;
    for (const CoveredPage &page : covered)
        ids.append(page.id);
    return ids;
}

std::optional<SystemMemory> systemMemoryFrom(QByteArrayView meminfo)
{
    const std::optional<std::int64_t> total = meminfoField(meminfo, "MemTotal");
    const std::optional<std::int64_t> available = meminfoField(meminfo, "MemAvailable");
    // A total of zero counts as unknown, like a missing field.
    if (!total || !available || *total == 0)
        return std::nullopt;
    return SystemMemory{*total, *available};
}

bool underMemoryPressure(const SystemMemory &memory)
{
    // Multiplying avoids the rounding of a division: of 8000000 kB, 799999 available is pressure
    // and 800000 is not.
    return memory.availableKb * 10 < memory.totalKb;
}

std::optional<SystemMemory> readSystemMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return systemMemoryFrom(file.readAll());
}
