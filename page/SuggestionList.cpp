#include "page/SuggestionList.h"

#include "platform/AnsiText.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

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
        return fromAnsi(entries.at(index.row()));
    }

    void reset(QList<QByteArray> items)
    {
        beginResetModel();
        entries = std::move(items);
        endResetModel();
    }

    QList<QByteArray> entries;
};

SuggestionList::SuggestionList(QWidget *parent) : QListView(parent), m_items(new SuggestionItems(this))
{
    setModel(m_items);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    // The selection, not the current row: a mouse press moves the current
    // row first and selects after.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_changingFromCode)
            emit selectionChangedByUser();
    });
}

const QList<QByteArray> &SuggestionList::items() const
{
    return m_items->entries;
}

void SuggestionList::setItems(QList<QByteArray> items)
{
    m_changingFromCode = true;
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
    m_changingFromCode = true;
    if (row < 0)
        selectionModel()->clear();
    else
        setCurrentIndex(m_items->index(row));
    m_changingFromCode = false;
}
