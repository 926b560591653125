#include "browser/ViewSight.h"

#include "platform/HeapTrimmer.h"

#include <QQuickWidget>
#include <QQuickWindow>
#include <QWebEngineView>

namespace {

// The view draws the page through a scene of its own, in the widget that
// takes the document's input; it exists once the view first showed a page.
QQuickWindow *drawingSceneOf(const QWebEngineView &view)
{
    auto *drawing = qobject_cast<QQuickWidget *>(view.focusProxy());
    return drawing ? drawing->quickWindow() : nullptr;
}

} // namespace

// A scene that is not persistent is let go of as its widget is hidden. It is
// persistent again once shown, so that anything else that happens to the
// view (moving into the full-screen window, say) goes as it always did.
void setViewInSight(QWebEngineView &view, bool inSight)
{
    QQuickWindow *scene = drawingSceneOf(view);
    if (inSight) {
        view.setVisible(true);
        if (scene)
            scene->setPersistentSceneGraph(true);
        return;
    }
    if (view.isHidden())
        return;
    if (scene)
        scene->setPersistentSceneGraph(false);
    view.setVisible(false);
    // The framebuffer's memory lies between the heap's other blocks, where
    // only a trim hands it back to the system.
    if (scene)
        processHeapTrimmer().freed();
}
