#pragma once

#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <functional>

// The median time in milliseconds of `rounds` runs of `measured`, each
// after an untimed `prepare`.
inline double medianMs(int rounds, const std::function<void()> &prepare, const std::function<void()> &measured)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer clock;
        clock.start();
        measured();
        times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

inline double medianMs(int rounds, const std::function<void()> &measured)
{
    return medianMs(rounds, [] {}, measured);
}
