#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <initializer_list>
#include <iterator>

// The history of visited addresses, newest first, and its file: one address
// per line.

// The entries of a history, shaped for millions of them. Their bytes lie in
// a few shared blocks (a loaded file is one block, as read); a table says
// where each entry lies and holds a hash of its lower-cased form, so that a
// record compares only the entries that may equal it. The table is kept as
// two halves that grow outwards, read in either direction, so a record
// turns the kept entries round by flipping that direction and adds its
// address at the newest end without moving the others. Copies share all of
// it until one of them changes, so a snapshot for the saver or for a
// suggestion list costs nothing.
class HistoryList {
public:
    HistoryList() = default;
    HistoryList(std::initializer_list<QByteArray> entries);
    HistoryList(const QList<QByteArray> &entries);

    // The lines of a file's text, by the rules of splitLines.
    static HistoryList fromText(const QByteArray &text);

    qsizetype size() const { return m_front.size() + m_back.size(); }
    bool isEmpty() const { return size() == 0; }
    // The entry at `index`, 0 for the newest; valid while this list lives
    // unchanged.
    QByteArrayView at(qsizetype index) const { return view(slot(index)); }
    QByteArray first() const { return at(0).toByteArray(); }
    void clear() { *this = HistoryList(); }

    // See recordAddress.
    void record(const QByteArray &address);
    // See entriesContaining.
    HistoryList containing(QByteArrayView text) const;
    // The list without the entries at `positions` (ascending, each once),
    // the others in their order; their bytes stay shared.
    HistoryList without(const QList<qsizetype> &positions) const;

    QList<QByteArray> toList() const;
    operator QList<QByteArray>() const { return toList(); }

    friend bool operator==(const HistoryList &a, const HistoryList &b);
    friend bool operator==(const HistoryList &a, const QList<QByteArray> &b);

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QByteArrayView;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QByteArrayView;

        const_iterator(const HistoryList &list, qsizetype index) : m_list(&list), m_index(index) {}
        QByteArrayView operator*() const { return m_list->at(m_index); }
        const_iterator &operator++() { ++m_index; return *this; }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const HistoryList *m_list;
        qsizetype m_index;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

private:
    struct Slot {
        // A block is made per 64 KB of short recorded addresses and per
        // long one; 2^24 of them would take more memory than a machine has.
        quint64 offset : 40;
        quint64 block : 24;
        quint32 length;
        quint32 loweredHash;
    };

    const Slot &slot(qsizetype index) const;
    QByteArrayView view(const Slot &slot) const
    {
        return QByteArrayView(m_blocks.at(slot.block).constData() + slot.offset, slot.length);
    }
    template <typename Visit> void forEachSlot(Visit &&visit) const;
    void append(const QByteArray &entry, quint32 loweredHash);
    Slot store(const QByteArray &entry, quint32 loweredHash);
    void removeEqualAfterLowering(const QByteArray &lowered, quint32 loweredHash);

    QList<QByteArray> m_blocks;
    // From the middle outwards: m_front in reverse, then m_back, is the
    // table in one direction; m_newestLast says which end is the newest.
    QList<Slot> m_front;
    QList<Slot> m_back;
    bool m_newestLast = false;
    // The block that short recorded addresses are appended to, or -1.
    qsizetype m_openBlock = -1;
};

// An absent file is an empty history; one that exists but cannot be read,
// or is no regular file, throws Error.
HistoryList loadHistoryFile(const QString &path);

// Rewrites the file whole; false when it could not be written (nothing
// about the old file has changed then).
bool saveHistoryFile(const QString &path, const HistoryList &history);

// Puts `address` first and drops every older entry equal to it after
// lower-casing; the entries kept follow in the reverse of their order.
void recordAddress(HistoryList &history, const QByteArray &address);
void recordAddress(QList<QByteArray> &history, const QByteArray &address);

// The entries that contain `text` (exactly, anywhere), in history order;
// all of them for the empty text.
HistoryList entriesContaining(const HistoryList &history, QByteArrayView text);
