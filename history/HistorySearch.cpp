#include "history/HistorySearch.h"

#include "platform/AnsiText.h"

#include <QByteArray>

#include <algorithm>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// Below this many entries one thread is quicker than starting others.
constexpr qsizetype EntriesPerThread = 100000;

// Most addresses are plain ASCII: those are lower-cased byte by byte into
// a buffer used over and over; any other goes through the full rule.
class LoweredSearch {
public:
    explicit LoweredSearch(QByteArrayView text) : m_lowered(ansiLower(text)) {}

    bool foundIn(QByteArrayView entry)
    {
        if (m_lowered.isEmpty())
            return true;
        if (entry.size() < m_lowered.size())
            return false;
        m_scratch.resize(entry.size());
        char *out = m_scratch.data();
        for (qsizetype i = 0; i < entry.size(); ++i) {
            const char c = entry[i];
            if (c & 0x80)
                return ansiLower(entry).contains(m_lowered);
            out[i] = (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        }
        return QByteArrayView(m_scratch).contains(m_lowered);
    }

private:
    QByteArray m_lowered;
    QByteArray m_scratch;
};

// The positions among candidates [begin, end) that hold the text; the
// candidate at i is position(i).
template <typename Position>
QList<qsizetype> findAmong(const HistoryList &history, QByteArrayView text, qsizetype begin, qsizetype end,
                           const Position &position)
{
    LoweredSearch search(text);
    QList<qsizetype> found;
    for (qsizetype i = begin; i < end; ++i) {
        const qsizetype at = position(i);
        if (search.foundIn(history.at(at)))
            found.append(at);
    }
    return found;
}

// Split over the machine's cores in stretches of the candidates, joined in
// their order.
template <typename Position>
QList<qsizetype> findInParallel(const HistoryList &history, QByteArrayView text, qsizetype count,
                                const Position &position)
{
    const qsizetype threads =
        std::clamp<qsizetype>(count / EntriesPerThread, 1, std::max(1u, std::thread::hardware_concurrency()));
    if (threads == 1)
        return findAmong(history, text, 0, count, position);
    std::vector<std::future<QList<qsizetype>>> parts;
    for (qsizetype t = 0; t < threads; ++t) {
        const qsizetype begin = count * t / threads;
        const qsizetype end = count * (t + 1) / threads;
        parts.push_back(std::async(std::launch::async, [&, begin, end] {
            return findAmong(history, text, begin, end, position);
        }));
    }
    QList<qsizetype> found;
    for (auto &part : parts)
        found.append(part.get());
    return found;
}

} // namespace

QList<qsizetype> findIgnoringCase(const HistoryList &history, QByteArrayView text)
{
    if (text.isEmpty()) {
        QList<qsizetype> all(history.size());
        std::iota(all.begin(), all.end(), 0);
        return all;
    }
    return findInParallel(history, text, history.size(), [](qsizetype i) { return i; });
}

QList<qsizetype> findIgnoringCase(const HistoryList &history, QByteArrayView text, const QList<qsizetype> &within)
{
    return findInParallel(history, text, within.size(), [&within](qsizetype i) { return within.at(i); });
}

bool narrowsSearch(QByteArrayView shorter, QByteArrayView longer)
{
    return ansiLower(longer).contains(ansiLower(shorter));
}
