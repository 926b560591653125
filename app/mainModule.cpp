/*
 * Holds the table of open pages and the shared history, and keeps slots, tab labels and saved
 * files in step. A page stays in one slot from OpenUnsentPage to ReleasePage, while its TabPos
 * shifts as labels to its left go, so a tab is looked up by scanning the slots. OpenPage and
 * reopenClosedPage fill the new page first and then call RememberOpenPages, which rebuilds the tab
 * order from the table. The scans test PageUsed before they follow a pointer in Pages.
 */
#include "app/mainModule.h"

#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "store/LastPages.h"
#include "browser/Profile.h"
#include "closedpages/ClosedPages.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/AnsiText.h"

std::array<TfrmPage *, MaxPages> Pages{};
std::array<bool, MaxPages> PageUsed{};
HistoryList History;
QList<QByteArray> FoundFiles;
QByteArray MyFavorite;
bool ReopenLastPages = false;
QList<KeptPage> UnopenedPages;

LineFileSaver &historySaver()
{
    // Made at the first record; gone, with its last save done, at exit.
    static LineFileSaver saver;
    return saver;
}

void DeleteHistory()
{
    History.clear();
    historySaver().save(historyFilePath(), History);
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot])
            Pages[slot]->ForgetSuggestions();
    forgetVisitedLinks();
    emit historyWatch().changed();
}

HistoryWatch &historyWatch()
{
    static HistoryWatch watch;
    return watch;
}

void deleteHistoryEntries(const QList<qsizetype> &positions)
{
    // The positions count in the list as it stood before the call, so they are all taken out in
    // one step. Saving and refilling come after, since both read the shortened History.
    History = History.without(positions);
    historySaver().save(historyFilePath(), History);
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot])
            Pages[slot]->RefillSuggestions();
    emit historyWatch().changed();
}

namespace {

LineFileSaver &lastPagesSaver()
{
    static LineFileSaver saver;
    return saver;
}

// Each page as it stands, a page that has not loaded since the start with
// what it was restored with.
QList<QByteArray> openPagesInTabOrder()
{
    KeptPages kept;
    // One entry per label, filled by TabPos, turns slot order into tab order: slots 0, 1, 2 at
    // tabs 2, 0, 1 are written as slots 1, 2, 0.
    kept.pages.resize(frmMain->TabControl->count());
    kept.front = frmMain->TabControl->TabIndex();
    for (int slot = 0; slot < MaxPages; ++slot) {
        // A TabPos past the last label would index outside the resized list.
        if (!PageUsed[slot] || Pages[slot]->TabPos >= kept.pages.size())
            continue;
        const TfrmPage &page = *Pages[slot];
        kept.pages[page.TabPos] = {toAnsi(page.WB->LocationURL()), page.windowTitle(), page.WB->SavedHistory()};
    }
    // Appended last, so that kept.front still counts among the open tabs.
    kept.pages += UnopenedPages;
    return keptPagesLines(kept);
}

} // namespace

void RememberOpenPages()
{
    if (ReopenLastPages)
        lastPagesSaver().save(lastPagesFilePath(), HistoryList(openPagesInTabOrder()));
}

void FlushRememberedPages()
{
    lastPagesSaver().flush();
}

void SetReopenLastPages(bool reopen)
{
    ReopenLastPages = reopen;
    if (!reopen)
        UnopenedPages.clear();
    // Saves in both cases, unlike RememberOpenPages: switching off must overwrite the pages kept
    // earlier with an empty list.
    lastPagesSaver().save(lastPagesFilePath(), reopen ? HistoryList(openPagesInTabOrder()) : HistoryList());
}

ClosedPages &closedPages()
{
    static ClosedPages pages;
    return pages;
}

// A page that never showed an address has nothing to come back to.
void rememberClosedPage(const TfrmPage &page)
{
    const QByteArray address = toAnsi(page.WB->LocationURL());
    if (address.isEmpty())
        return;
    closedPages().add({page.windowTitle(), address, page.WB->SavedHistory()});
}

void reopenClosedPage(qsizetype index)
{
    if (index < 0 || index >= closedPages().pages().size())
        return;
    // The page is opened before the entry is taken, so that a full table leaves the entry in the
    // list.
    TfrmPage *page = OpenUnsentPage();
    if (!page)
        return;
    const ClosedPage closed = *closedPages().take(index);
    // As NavigateTo leaves the box: the address in it, its list hidden.
    page->lstHistory->hide();
    page->edAddr->setText(fromAnsi(closed.address));
    // When the saved history cannot be restored, the address alone is loaded as an ordinary visit.
    if (page->WB->RestoreHistory(closed.history))
        page->WB->setFocus();
    else
        page->NavigateTo(closed.address);
    RememberOpenPages();
}

void ClearPageSlots()
{
    // Drops the pointers without deleting the pages, which the table does not own.
    Pages.fill(nullptr);
    PageUsed.fill(false);
}

void OpenPage(const QByteArray &URL)
{
    if (TfrmPage *page = OpenUnsentPage()) {
        page->NavigateTo(URL);
        RememberOpenPages();
    }
}

TfrmPage *OpenUnsentPage()
{
    // With slots 0, 1 and 3 in use this stops at 2. A full table returns before any window or
    // label is made.
    int slot = 0;
    while (slot < MaxPages && PageUsed[slot])
        ++slot;
    if (slot == MaxPages)
        return nullptr;

    Pages[slot] = TfrmPage::Create(*frmMain);
    TfrmPage &page = *Pages[slot];
    TTabControl &tabs = *frmMain->TabControl;
    tabs.addLabel(QString());
    frmMain->ArrangeTabs();
    // The label was added at the end just above, so its position is the count less one: the third
    // label gets 2.
    page.TabPos = tabs.count() - 1;
    page.Slot = slot;
    PageUsed[slot] = true;
    // Selected last, once TabPos and PageUsed are set, so that CurrentPage can already find the
    // new page.
    tabs.setTabIndex(page.TabPos);
    // The address written into the new page's box must not open its list.
    page.SkipAddrChange = true;
    return &page;
}

TfrmPage *PageOfTab(int tab)
{
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && Pages[slot]->TabPos == tab)
            return Pages[slot];
    return nullptr;
}

TfrmPage *CurrentPage()
{
    return PageOfTab(frmMain->TabControl->TabIndex());
}

void ReleasePage(TfrmPage &page)
{
    // The slot is freed first, so that the loop below passes over the closing page, whose own
    // TabPos must stay as it is for deleteLabel and the comparison.
    Pages[page.Slot] = nullptr;
    PageUsed[page.Slot] = false;
    frmMain->TabControl->deleteLabel(page.TabPos);
    frmMain->ArrangeTabs();
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && Pages[slot]->TabPos > page.TabPos)
            --Pages[slot]->TabPos;
    // Must follow the shift: closing tab 1 of four leaves three labels, and the page still at 3
    // would be left out of the saved list until it has moved to 2.
    RememberOpenPages();
}
