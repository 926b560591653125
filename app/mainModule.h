#pragma once

#include "app/HistoryList.h"

#include <QByteArray>
#include <QList>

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
class HistorySaver;
HistorySaver &TheHistorySaver();
// Full paths collected by the favorites search.
extern QList<QByteArray> FoundFiles;
// The personal favorite address.
extern QByteArray MyFavorite;

// Opens a page in the lowest free slot, on a new label at the end of the
// strip, and sends it to URL. With every slot taken it does nothing at all.
void OpenPage(const QByteArray &URL);

// The open page whose label is at `tab`, or none; found by scanning the slots.
TfrmPage *PageOfTab(int tab);
// The page of the selected label, or none.
TfrmPage *CurrentPage();

// The slot and label bookkeeping of a closing page: frees its slot, deletes
// its label and moves the pages to its right one position down.
void ReleasePage(TfrmPage &page);

// Frees every slot; the start-up state of the table.
void ClearPageSlots();
