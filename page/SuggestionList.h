#pragma once

#include "history/HistoryList.h"

#include <QListView>

class SuggestionItems;

// The address box's drop-down: an unsorted single-selection list of 8-bit
// strings. The items live in a model so that a refill of any size is one
// reset, and only the rows on screen are ever turned into text.
class SuggestionList : public QListView {
    Q_OBJECT
public:
    // The most bytes of an entry a row shows; a longer one is cut there and
    // ends in an ellipsis, so that no entry is ever laid out whole however
    // long it is. The items keep every entry whole.
    static constexpr qsizetype ShownBytes = 300;

    explicit SuggestionList(QWidget *parent = nullptr);

    const HistoryList &items() const;
    void setItems(HistoryList items);
    int count() const;

    // The selected row, -1 for none. Setting it from code raises no signal.
    int itemIndex() const;
    void setItemIndex(int row);

signals:
    // The user moved the selection, with the mouse or the keys.
    void selectionChangedByUser();

private:
    SuggestionItems *m_items;
    bool m_changingFromCode = false;
};
