#pragma once

#include "history/HistoryList.h"

#include <QAbstractListModel>
#include <QWidget>

class QLineEdit;
class QListView;

// The visited addresses a search has left, in history order.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Shows the entries of `history` at `positions`.
    void show(const HistoryList &history, QList<qsizetype> positions);
    const HistoryList &history() const { return m_history; }
    const QList<qsizetype> &positions() const { return m_positions; }

private:
    HistoryList m_history;
    QList<qsizetype> m_positions;
};

// Every visited address, newest first, with a search box that filters the
// list as the user types. Enter or a double click opens the entry in the
// page in front; Delete takes the selected entries out of the history. It
// follows the history while it is open.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit HistoryWindow(QWidget *owner);

    QLineEdit *searchBox() const { return m_search; }
    QListView *list() const { return m_list; }
    HistoryModel &model() const { return *m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void search();
    void refresh();
    void openCurrent();
    void deleteSelected();

    QLineEdit *m_search;
    QListView *m_list;
    HistoryModel *m_model;
    // The text the list was last filtered by, as the box's bytes.
    QByteArray m_searched;
};
