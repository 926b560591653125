#pragma once

#include "history/HistoryList.h"
#include "store/LastPages.h"

#include <QByteArray>
#include <QList>
#include <QObject>

#include <array>

class TfrmPage;

// What all windows share, one instance for the process. Code in the other
// folders reads and changes these directly.
constexpr int MaxPages = 100;

// Slot i holds the page window Pages[i] while PageUsed[i] is set. Pages are
// owned by their windows' frame; the table only refers to them.
extern std::array<TfrmPage *, MaxPages> Pages;
extern std::array<bool, MaxPages> PageUsed;

// Visited addresses, newest first.
extern HistoryList History;
// The one saver that writes History to its file after every record.
class LineFileSaver;
LineFileSaver &historySaver();
// Full paths collected by the favorites search.
extern QList<QByteArray> FoundFiles;
// The personal favorite address.
extern QByteArray MyFavorite;
// Whether the open pages are kept for the next start (the user's choice,
// read at start-up).
extern bool ReopenLastPages;
// What the pages file listed beyond the last free slot at the start: kept
// at the file's end, after the open pages, so that none is lost.
extern QList<KeptPage> UnopenedPages;

// Opens a page in the lowest free slot, on a new label at the end of the
// strip, and sends it to URL. With every slot taken it does nothing at all.
void OpenPage(const QByteArray &URL);
// Opens a page as OpenPage does but sends it nowhere: whoever asked fills
// its browser. None with every slot taken.
TfrmPage *OpenUnsentPage();

// The open page whose label is at `tab`, or none; found by scanning the slots.
TfrmPage *PageOfTab(int tab);
// The page of the selected label, or none.
TfrmPage *CurrentPage();

// The slot and label bookkeeping of a closing page: frees its slot, deletes
// its label and moves the pages to its right one position down.
void ReleasePage(TfrmPage &page);

// Forgets every visited address: History empties, its file is rewritten
// through the saver as an empty history saves, and no open page goes on
// suggesting what it held.
void DeleteHistory();

// Keeps the open pages' addresses, in tab order, for the next start, off the
// user-interface thread; called whenever a page opens, closes, moves or
// arrives somewhere. Nothing while the user has not chosen to reopen them.
void RememberOpenPages();
// Returns once every keeping asked for so far has reached the disk.
void FlushRememberedPages();
// The user's choice, taking effect at once: the open pages are kept from
// now on, or the kept ones forgotten.
void SetReopenLastPages(bool reopen);

// Tells whoever shows the shared History that it changed: an address
// recorded, entries deleted, the whole history forgotten.
class HistoryWatch : public QObject {
    Q_OBJECT
signals:
    void changed();
};
HistoryWatch &historyWatch();

// Takes the entries at `positions` (ascending) out of History, saves it as
// after a record, and refills every open page's suggestions.
void deleteHistoryEntries(const QList<qsizetype> &positions);

// The pages the user closed, newest first, while the program runs.
class ClosedPages;
ClosedPages &closedPages();
// Keeps a closing page's title, address and back and forward list.
void rememberClosedPage(const TfrmPage &page);
// Opens the closed page at `index` of closedPages() again as OpenPage opens
// a page, with its history, and takes it out of the list. Nothing when
// there is no such entry or every slot is taken.
void reopenClosedPage(qsizetype index);

// Frees every slot; the start-up state of the table.
void ClearPageSlots();
