#pragma once

#include "platform/ScreenRect.h"

#include <Qt>

class TTabControl;

// Dragging a tab along the strip, for the main window: a left press holds
// the pointer in the row of tabs, every move carries the dragged tab to the
// tab under the pointer (labels and the pages' TabPos change places) and
// shows that tab's hint, and the release gives the pointer back its former
// confinement.
class TabDragging {
public:
    explicit TabDragging(TTabControl &strip) : m_strip(strip) {}

    void press(Qt::MouseButton button, int x, int y);
    // `hoverTab` is the tab the pointer was last inside, which the move
    // updates.
    void move(int x, int &hoverTab);
    void release();

private:
    int tabAtX(int x) const;
    void exchange(int a, int b);
    void showHintFor(int tab);

    TTabControl &m_strip;
    bool m_dragging = false;
    // The confinement in force when the drag began, put back at its end.
    TRect m_savedClip;
};
