/*
 * The window searches a snapshot of the history and hands the model that snapshot with the
 * positions that matched; a row leads through its position to an entry. Typing runs search() on
 * the snapshot already shown, while a change of the history runs refresh(), which takes a new one.
 * Opening and deleting both go from rows back to positions.
 */
#include "main/HistoryWindow.h"

#include "app/mainModule.h"
#include "history/HistorySearch.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_positions.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_positions.size())
        return {};
    // Converted only when the view asks for a row, so a long result costs no text up front.
    return fromAnsi(m_history.at(m_positions.at(index.row())).toByteArray());
}

void HistoryModel::show(const HistoryList &history, QList<qsizetype> positions)
{
    // List and positions change together inside the reset, as a position means nothing in another
    // list.
    beginResetModel();
    m_history = history;
    m_positions = std::move(positions);
    endResetModel();
}

HistoryWindow::HistoryWindow(QWidget *owner)
    : QWidget(owner, Qt::Window), m_search(new QLineEdit(this)), m_list(new QListView(this)),
      m_model(new HistoryModel(this))
{
    setWindowTitle(QStringLiteral("History"));
    resize(600, 450);
    m_search->setPlaceholderText(QStringLiteral("Search the history"));
    m_search->setClearButtonEnabled(true);
    // A million rows of one height each: the view sizes none of them alone.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setModel(m_model);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_search);
    layout->addWidget(m_list);

    connect(m_search, &QLineEdit::textChanged, this, &HistoryWindow::search);
    connect(m_search, &QLineEdit::returnPressed, this, &HistoryWindow::openCurrent);
    connect(m_list, &QAbstractItemView::doubleClicked, this, &HistoryWindow::openCurrent);
    connect(&historyWatch(), &HistoryWatch::changed, this, &HistoryWindow::refresh);
    m_list->installEventFilter(this);
    refresh();
}

// A longer text than the last, holding it, looks among what that one found.
void HistoryWindow::search()
{
    const QByteArray text = toAnsi(m_search->text());
    // Searches the model's own snapshot, not History, so that the positions found earlier still
    // fit it.
    const HistoryList &shown = m_model->history();
    // After "exam", "example" looks only among the earlier results; going back to "exam" searches
    // the whole snapshot again.
    if (!m_searched.isEmpty() && narrowsSearch(m_searched, text))
        m_model->show(shown, findIgnoringCase(shown, text, m_model->positions()));
    else
        m_model->show(shown, findIgnoringCase(shown, text));
    m_searched = text;
    // The reset left no current row; with the first one current, Enter in the search box opens the
    // top match.
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
}

void HistoryWindow::refresh()
{
    m_searched = toAnsi(m_search->text());
    // Old positions may not fit the changed history, so the whole of it is searched.
    m_model->show(History, findIgnoringCase(History, m_searched));
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(0));
}

void HistoryWindow::openCurrent()
{
    const QModelIndex current = m_list->currentIndex();
    TfrmPage *page = CurrentPage();
    if (!current.isValid() || !page)
        return;
    page->NavigateTo(m_model->history().at(m_model->positions().at(current.row())).toByteArray());
}

void HistoryWindow::deleteSelected()
{
    QList<qsizetype> positions;
    for (const QModelIndex &row : m_list->selectionModel()->selectedRows())
        positions.append(m_model->positions().at(row.row()));
    if (positions.isEmpty())
        return;
    // The selection model gives rows in no promised order.
    std::sort(positions.begin(), positions.end());
    // Read before deleting, since refresh() resets the model and makes row 0 current. If row 9 of
    // 10 goes, 9 rows remain and qMin(9, 8) picks the new last row.
    const int nextRow = m_list->currentIndex().row();
    deleteHistoryEntries(positions);
    if (m_model->rowCount() > 0)
        m_list->setCurrentIndex(m_model->index(qMin(nextRow, m_model->rowCount() - 1)));
}

bool HistoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only the list is filtered, so Delete in the search box still edits its text; returning true
    // keeps the list from handling the key as well.
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete) {
            deleteSelected();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            openCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
