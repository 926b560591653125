#include "main/frmMain.h"

#include "app/mainModule.h"
#include "main/TabArithmetic.h"
#include "page/frmPage.h"

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain()
{
    setupUi(this);
    // The strip follows the window's width through the layout; its own
    // resize is the moment its new width is known.
    connect(TabControl, &TTabControl::resized, this, &TfrmMain::FormResize);
    connect(TabControl, &TTabControl::changedByUser, this, &TfrmMain::TabControlChange);
}

void TfrmMain::ArrangeTabs()
{
    TabControl->setTabWidth(arrangedTabWidth(TabControl->count(), TabControl->width()));
}

void TfrmMain::FormResize()
{
    TabControl->setTabHeight(TabControl->height() - 5);
    ArrangeTabs();
}

void TfrmMain::TabControlChange()
{
    // Nothing in between is drawn while the selected page comes forward.
    setUpdatesEnabled(false);
    TfrmPage *page = PageOfTab(TabControl->TabIndex());
    if (page)
        page->BringToFront();
    setUpdatesEnabled(true);
    if (page)
        ArrangeTabs();
}
