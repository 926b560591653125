#pragma once

#include <QByteArray>
#include <QList>
#include <QListView>

class SuggestionItems;

// The address box's drop-down: an unsorted single-selection list of 8-bit
// strings. The items live in a model so that a refill of any size is one
// reset, and only the rows on screen are ever turned into text.
class SuggestionList : public QListView {
    Q_OBJECT
public:
    explicit SuggestionList(QWidget *parent = nullptr);

    const QList<QByteArray> &items() const;
    void setItems(QList<QByteArray> items);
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
