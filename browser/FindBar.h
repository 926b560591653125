#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QWebEnginePage;

// The search in one page's document, at the page's bottom while shown: a
// text box searched as it is typed, the matches counted ("2 of 5"), the
// next and previous ones a key or a button away, wrapping round.
class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QWebEnginePage *page, QWidget *parent);

    // Shows the bar with the keyboard in its box and the box's text selected.
    void open();
    // The next or the previous match; with nothing to search for, the bar
    // opens instead.
    void findNext();
    void findPrevious();
    // Hides the bar, clears the marks and gives the keyboard back to the
    // document.
    void dismiss();

signals:
    // The bar was shown or hidden.
    void shownChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void keepRoomForCounts();
    void search(bool backward);
    void showMatches(int matches, int active);
    void forgetMatches();
    void setFound(bool found);

    QWebEnginePage *m_page;
    QLineEdit *m_text;
    QLabel *m_matches;
    // Only the answer to the latest search counts; an earlier one may still
    // come in, or come in empty because the latest replaced it.
    quint64 m_search = 0;
};
