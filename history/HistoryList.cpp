#include "history/HistoryList.h"

#include "history/CutHistory.h"
#include "platform/AnsiText.h"
#include "platform/LineFile.h"

#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr quint64 HighBits = 0x8080808080808080ull;

// Lower-cases the ASCII letters of eight ASCII bytes at once: a byte gets
// 0x20 added when it lies from 'A' to 'Z'.
quint64 lowerAsciiWord(quint64 word)
{
    const quint64 fromA = word + 0x3f3f3f3f3f3f3f3full;
    const quint64 pastZ = word + 0x2525252525252525ull;
    return word | ((fromA & ~pastZ & HighBits) >> 2);
}

// A hash of the bytes, eight at a time; with `Lower`, of their lower-cased
// form, which is known this way only for ASCII text (none then). Each word
// is mixed on its own, so only a rotation and an exclusive or chain one word
// to the next.
template <bool Lower>
std::optional<quint32> hashWords(QByteArrayView bytes)
{
    constexpr quint64 Odd = 0x9e3779b97f4a7c15ull;
    quint64 hash = 0xcbf29ce484222325ull ^ quint64(bytes.size());
    quint64 highBits = 0;
    const auto mix = [&](quint64 word) {
        highBits |= word;
        if constexpr (Lower)
            word = lowerAsciiWord(word);
        word *= Odd;
        hash = std::rotl(hash, 23) ^ word ^ (word >> 31);
    };
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    for (; left >= 8; p += 8, left -= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        mix(word);
    }
    if (left > 0) {
        // The last eight bytes read whole and shifted past those already
        // mixed, which a short copy into a zeroed word would stall on.
        quint64 word = 0;
        if (bytes.size() >= 8) {
            std::memcpy(&word, p + left - 8, 8);
            word >>= 8 * (8 - left);
        } else {
            std::memcpy(&word, p, size_t(left));
        }
        mix(word);
    }
    if (Lower && (highBits & HighBits))
        return std::nullopt;
    hash = (hash ^ (hash >> 33)) * Odd;
    return quint32(hash >> 32);
}

quint32 hashOf(QByteArrayView bytes)
{
    return *hashWords<false>(bytes);
}

// hashOf(ansiLower(entry)), without lowering a copy of the common ASCII entry.
quint32 loweredHashOf(QByteArrayView entry)
{
    if (const std::optional<quint32> hash = hashWords<true>(entry))
        return *hash;
    return hashOf(ansiLower(entry));
}

bool sameBytes(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

quint64 word8(const char *p)
{
    quint64 word;
    std::memcpy(&word, p, 8);
    return word;
}

quint32 word4(const char *p)
{
    quint32 word;
    std::memcpy(&word, p, 4);
    return word;
}

// Whether the n bytes at a and b are the same. Runs of the length of typed
// text are compared as two words that may overlap, without a call.
bool sameRun(const char *a, const char *b, qsizetype n)
{
    if (n > 16)
        return std::memcmp(a, b, size_t(n)) == 0;
    if (n >= 8)
        return word8(a) == word8(b) && word8(a + n - 8) == word8(b + n - 8);
    if (n >= 4)
        return word4(a) == word4(b) && word4(a + n - 4) == word4(b + n - 4);
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// Whether `text` (not empty) occurs in `entry`. Positions are sifted sixteen
// at a time by the text's first and last byte; only those that pass both
// are compared whole.
bool contains(QByteArrayView entry, QByteArrayView text)
{
    const qsizetype m = text.size();
    const qsizetype starts = entry.size() - m + 1;
    if (starts <= 0)
        return false;
    const char *p = entry.data();
    const char *t = text.data();
    if (m == 1)
        return std::memchr(p, t[0], size_t(entry.size())) != nullptr;
    qsizetype i = 0;
#if defined(__SSE2__)
    if (starts >= 16) {
        const __m128i first = _mm_set1_epi8(t[0]);
        const __m128i last = _mm_set1_epi8(t[m - 1]);
        const auto sift = [&](qsizetype from) {
            const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + from));
            const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + from + m - 1));
            unsigned candidates = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last))));
            for (; candidates; candidates &= candidates - 1)
                if (sameRun(p + from + __builtin_ctz(candidates) + 1, t + 1, m - 2))
                    return true;
            return false;
        };
        for (; i + 16 <= starts; i += 16)
            if (sift(i))
                return true;
        // The last positions are sifted once more from sixteen before the
        // end, rather than one by one.
        return i < starts && sift(starts - 16);
    }
#endif
    for (; i < starts; ++i)
        if (p[i] == t[0] && p[i + m - 1] == t[m - 1] && sameRun(p + i + 1, t + 1, m - 2))
            return true;
    return false;
}

// Recorded addresses shorter than this share blocks of OpenBlockSize bytes;
// longer ones are a block of their own, shared with the caller, and that
// block goes when the entry goes.
constexpr qsizetype OwnBlockSize = 4096;
constexpr qsizetype OpenBlockSize = 64 * 1024;

} // namespace

HistoryList::HistoryList(std::initializer_list<QByteArray> entries)
{
    for (const QByteArray &entry : entries)
        append(entry, loweredHashOf(entry));
}

HistoryList::HistoryList(const QList<QByteArray> &entries)
{
    m_back.reserve(entries.size());
    for (const QByteArray &entry : entries)
        append(entry, loweredHashOf(entry));
}

HistoryList HistoryList::fromText(const QByteArray &text)
{
    HistoryList list;
    list.m_blocks.append(text);
    // Room for lines of 32 bytes and more, the slack given back at the end.
    list.m_back.reserve(text.size() / 32);
    forEachLine(text, [&](qsizetype offset, qsizetype length) {
        const QByteArrayView entry(text.constData() + offset, length);
        list.m_back.append(Slot{quint64(offset), 0, quint32(length), loweredHashOf(entry)});
    });
    list.m_back.squeeze();
    return list;
}

const HistoryList::Slot &HistoryList::slot(qsizetype index) const
{
    const qsizetype inTable = m_newestLast ? size() - 1 - index : index;
    const qsizetype front = m_front.size();
    return inTable < front ? m_front.at(front - 1 - inTable) : m_back.at(inTable - front);
}

template <typename Visit>
void HistoryList::forEachSlot(Visit &&visit) const
{
    const QList<Slot> &newerHalf = m_newestLast ? m_back : m_front;
    const QList<Slot> &olderHalf = m_newestLast ? m_front : m_back;
    for (qsizetype i = newerHalf.size() - 1; i >= 0; --i)
        visit(newerHalf.at(i));
    for (const Slot &slot : olderHalf)
        visit(slot);
}

HistoryList::Slot HistoryList::store(const QByteArray &entry, quint32 loweredHash)
{
    if (entry.size() >= OwnBlockSize) {
        m_blocks.append(entry);
        return Slot{0, quint64(m_blocks.size() - 1), quint32(entry.size()), loweredHash};
    }
    if (m_openBlock < 0 || m_blocks.at(m_openBlock).size() + entry.size() > OpenBlockSize) {
        QByteArray block;
        block.reserve(OpenBlockSize);
        m_blocks.append(block);
        m_openBlock = m_blocks.size() - 1;
    }
    QByteArray &block = m_blocks[m_openBlock];
    const qsizetype offset = block.size();
    block.append(entry);
    return Slot{quint64(offset), quint64(m_openBlock), quint32(entry.size()), loweredHash};
}

void HistoryList::append(const QByteArray &entry, quint32 loweredHash)
{
    const Slot slot = store(entry, loweredHash);
    (m_newestLast ? m_front : m_back).append(slot);
}

void HistoryList::removeEqualAfterLowering(const QByteArray &lowered, quint32 loweredHash)
{
    const auto equal = [&](const Slot &slot) {
        return slot.loweredHash == loweredHash && ansiLowersTo(view(slot), lowered);
    };
    for (QList<Slot> *half : {&m_front, &m_back}) {
        // Most records remove nothing; looking first leaves a shared table shared.
        const QList<Slot> &table = *half;
        if (std::none_of(table.begin(), table.end(), equal))
            continue;
        half->removeIf([&](const Slot &slot) {
            if (!equal(slot))
                return false;
            if (slot.length >= OwnBlockSize && slot.length == m_blocks.at(slot.block).size())
                m_blocks[slot.block] = QByteArray();
            return true;
        });
    }
}

void HistoryList::record(const QByteArray &address)
{
    const QByteArray lowered = ansiLower(address);
    const quint32 loweredHash = hashOf(lowered);
    removeEqualAfterLowering(lowered, loweredHash);
    // The kept entries now read the other way round; the address goes at
    // the newest end.
    m_newestLast = !m_newestLast;
    const Slot slot = store(address, loweredHash);
    (m_newestLast ? m_back : m_front).append(slot);
}

HistoryList HistoryList::containing(QByteArrayView text) const
{
    if (text.isEmpty())
        return *this;
    HistoryList matching;
    matching.m_blocks = m_blocks;
    // Only the pages a result touches take memory.
    matching.m_back.reserve(size());
    forEachSlot([&](const Slot &slot) {
        if (contains(view(slot), text))
            matching.m_back.append(slot);
    });
    return matching;
}

HistoryList HistoryList::without(const QList<qsizetype> &positions) const
{
    HistoryList kept;
    kept.m_blocks = m_blocks;
    kept.m_back.reserve(size() - positions.size());
    qsizetype index = 0;
    auto next = positions.cbegin();
    forEachSlot([&](const Slot &slot) {
        if (next != positions.cend() && *next == index)
            ++next;
        else
            kept.m_back.append(slot);
        ++index;
    });
    return kept;
}

QList<QByteArray> HistoryList::toList() const
{
    QList<QByteArray> entries;
    entries.reserve(size());
    for (QByteArrayView entry : *this)
        entries.append(entry.toByteArray());
    return entries;
}

bool operator==(const HistoryList &a, const HistoryList &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameBytes);
}

bool operator==(const HistoryList &a, const QList<QByteArray> &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameBytes);
}

HistoryList loadHistoryFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    const QByteArray text = loadText(path);
    noteIfCutByNul(path, text);
    return HistoryList::fromText(text);
}

bool saveHistoryFile(const QString &path, const HistoryList &history)
{
    return keepCutFileBeforeSaving(path) && saveEachLine(path, history);
}

void recordAddress(HistoryList &history, const QByteArray &address)
{
    history.record(address);
}

void recordAddress(QList<QByteArray> &history, const QByteArray &address)
{
    HistoryList list(history);
    list.record(address);
    history = list.toList();
}

HistoryList entriesContaining(const HistoryList &history, QByteArrayView text)
{
    return history.containing(text);
}
