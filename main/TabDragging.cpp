#include "main/TabDragging.h"

#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/TabControl.h"
#include "page/frmPage.h"
#include "platform/PointerClip.h"
#include "tabs/TabArithmetic.h"

void TabDragging::press(Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    const int tabCount = m_strip.count();
    if (tabCount == 0)
        return;
    // A press while a drag is still on keeps the confinement saved by the
    // first: saving the narrowed one would hold the pointer after the release.
    const bool firstPress = !m_dragging;
    m_dragging = true;
    m_strip.setCursor(Qt::ClosedHandCursor);
    const TRect clip = dragClipRect(GetCursorPos(), {x, y}, m_strip.tabRect(0).topLeft(), tabCount,
                                    m_strip.TabWidth(), m_strip.TabHeight());
    if (firstPress)
        m_savedClip = GetClipCursor();
    ClipCursor(clip);
}

void TabDragging::move(int x, int &hoverTab)
{
    const int tab = tabAtX(x);
    if (tab < 0)
        return;
    // The hover tab may be one closed since the pointer was last inside a
    // tab; there is nothing to exchange with then.
    const bool hoverTabExists = hoverTab >= 0 && hoverTab < m_strip.count();
    if (m_dragging && tab != hoverTab && hoverTabExists)
        exchange(tab, hoverTab);
    hoverTab = tab;
    showHintFor(tab);
}

void TabDragging::release()
{
    if (!m_dragging)
        return;
    m_dragging = false;
    m_strip.unsetCursor();
    ClipCursor(m_savedClip);
}

int TabDragging::tabAtX(int x) const
{
    QList<TabSpan> tabs;
    for (int i = 0; i < m_strip.count(); ++i) {
        const QRect rect = m_strip.tabRect(i);
        tabs.append({rect.x(), rect.x() + rect.width()});
    }
    return tabHitAt(tabs, x);
}

// Two labels and the TabPos of their pages change places; the selection
// follows the tab entered. The number of tabs is the same, so nothing is
// brought forward or resized.
void TabDragging::exchange(int a, int b)
{
    const QString labelA = m_strip.label(a);
    const QString labelB = m_strip.label(b);
    m_strip.setLabel(a, labelB);
    m_strip.setLabel(b, labelA);
    for (int slot = 0; slot < MaxPages; ++slot) {
        if (!PageUsed[slot])
            continue;
        TfrmPage *page = Pages[slot];
        if (page->TabPos == a)
            page->TabPos = b;
        else if (page->TabPos == b)
            page->TabPos = a;
    }
    RememberOpenPages();
    m_strip.setTabIndex(a);
}

void TabDragging::showHintFor(int tab)
{
    const TfrmPage *page = PageOfTab(tab);
    m_strip.setHint(page ? tabHint(page->windowTitle(), page->WB->LocationURL()) : QString());
}
