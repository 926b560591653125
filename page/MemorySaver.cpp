#include "page/MemorySaver.h"

#include "app/mainModule.h"
#include "page/frmPage.h"
#include "saver/MemorySaverRules.h"

namespace {

// Minutes are the setting's unit: a look twice a minute is soon enough.
const int LookEveryMs = 30 * 1000;
// Short of memory, one page goes at a time, until the system has enough.
const int LookUnderPressureMs = 2 * 1000;

QList<CoveredPage> pagesThatMayBeFreed()
{
    QList<CoveredPage> pages;
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && Pages[slot]->WB->mayFreeMemory())
            pages.append({slot, Pages[slot]->WB->coveredSinceMs()});
    return pages;
}

} // namespace

MemorySaver::MemorySaver(QObject *parent) : QObject(parent)
{
    connect(&m_timer, &QTimer::timeout, this, &MemorySaver::check);
    m_timer.start(LookEveryMs);
}

void MemorySaver::check()
{
    const QList<CoveredPage> pages = pagesThatMayBeFreed();
    const std::optional<SystemMemory> memory = readSystemMemory();
    const bool pressure = memory && underMemoryPressure(*memory);
    m_timer.setInterval(pressure ? LookUnderPressureMs : LookEveryMs);
    QList<int> chosen =
        pressure ? longestCoveredFirst(pages).mid(0, 1) : pagesDueToFree(pages, readDiscardAfterMinutes(), saverClockMs());
    for (int slot : chosen)
        Pages[slot]->WB->FreeMemory();
}
