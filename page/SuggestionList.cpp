/*
 * Backs the drop-down with a flat model that holds the entries as bytes and shortens and converts
 * one only when the view asks for its row. Refills and selections made from code raise a shared
 * flag around the change, and the selection handler stays silent while it is set.
 */
#include "page/SuggestionList.h"

#include "platform/AnsiText.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

namespace {

// The row's text of an entry: at most ShownBytes of it, cut before a UTF-8
// sequence rather than inside one.
QString shownText(QByteArrayView entry)
{
    if (entry.size() <= SuggestionList::ShownBytes)
        return fromAnsi(entry);
    qsizetype cut = SuggestionList::ShownBytes;
    // The byte at the cut exists because the entry is longer than the limit. Three steps back
    // suffice, as a UTF-8 sequence has at most four bytes: with a two-byte character at offsets
    // 299 and 300, the cut moves from 300 to 299.
    for (int back = 0; back < 3 && (uchar(entry.at(cut)) & 0xC0) == 0x80; ++back)
        --cut;
    return fromAnsi(entry.first(cut)) + QChar(0x2026);
}

} // namespace

class SuggestionItems : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(entries.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return shownText(entries.at(index.row()));
    }

    void reset(HistoryList items)
    {
        beginResetModel();
        entries = std::move(items);
        endResetModel();
    }

    HistoryList entries;
};

SuggestionList::SuggestionList(QWidget *parent) : QListView(parent), m_items(new SuggestionItems(this))
{
    setModel(m_items);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets the view measure one row for all, instead of asking for every entry's text.
    setUniformItemSizes(true);
    // The selection, not the current row: a mouse press moves the current
    // row first and selects after.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_changingFromCode)
            emit selectionChangedByUser();
    });
}

const HistoryList &SuggestionList::items() const
{
    return m_items->entries;
}

void SuggestionList::setItems(HistoryList items)
{
    m_changingFromCode = true;
    // The reset also drops the selection, so itemIndex() gives -1 after a refill.
    m_items->reset(std::move(items));
    m_changingFromCode = false;
}

int SuggestionList::count() const
{
    return int(m_items->entries.size());
}

int SuggestionList::itemIndex() const
{
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

void SuggestionList::setItemIndex(int row)
{
    // The selection model signals before these calls return, so the flag need only span them.
    m_changingFromCode = true;
    if (row < 0)
        selectionModel()->clear();
    else
        setCurrentIndex(m_items->index(row));
    m_changingFromCode = false;
}
