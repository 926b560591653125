#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A page as it was when the user closed it: enough to open it again where
// it was, with its back and forward history.
struct ClosedPage {
    QString title;
    QByteArray address;
    // The browser's own record of its back and forward list.
    QByteArray history;
};

// The pages closed last, newest first, for as long as the program runs.
// Only the most recent few are kept: the oldest goes when one more comes.
class ClosedPages {
public:
    static constexpr int Kept = 25;

    void add(ClosedPage page);
    // Takes the page out of the list; none when there is no such entry.
    std::optional<ClosedPage> take(qsizetype index);
    const QList<ClosedPage> &pages() const { return m_pages; }
    bool isEmpty() const { return m_pages.isEmpty(); }

private:
    QList<ClosedPage> m_pages;
};

// What the menu shows for the page: its title, or its address while it had
// none.
QString closedPageCaption(const ClosedPage &page);
