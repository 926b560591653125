#include "browser/ViewSight.h"

#include "platform/HeapTrim.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineView>

namespace {

// Long enough that flipping between two tabs, or the frame settling while one
// page comes forward, never lets a drawing go only to build it again.
const int ReleaseAfterMs = 1000;

// The view draws the page through a scene of its own, in the widget that
// takes the document's input; it exists once the view first showed a page.
QQuickWidget *drawingWidgetOf(const QWebEngineView &view)
{
    return qobject_cast<QQuickWidget *>(view.focusProxy());
}

// A scene that is not persistent is let go of as its widget is told it is
// hidden; the widget is told once more, now that it may let go. It is
// persistent again as soon as it is shown, so that anything else that
// happens to the view (moving into the full-screen window, say) goes as it
// always did.
void releaseDrawing(QQuickWidget &drawing)
{
    QQuickWindow *scene = drawing.quickWindow();
    if (!scene->isSceneGraphInitialized())
        return;
    scene->setPersistentSceneGraph(false);
    QHideEvent hidden;
    QCoreApplication::sendEvent(&drawing, &hidden);
    scene->setPersistentSceneGraph(true);
    // The framebuffer's memory lies between the heap's other blocks, where
    // only a trim hands it back to the system.
    processHeapTrimmer().freed();
}

} // namespace

void setViewInSight(QWebEngineView &view, bool inSight)
{
    if (inSight || view.isHidden()) {
        view.setVisible(inSight);
        return;
    }
    view.setVisible(false);
    QTimer::singleShot(ReleaseAfterMs, &view, [&view] {
        QQuickWidget *drawing = drawingWidgetOf(view);
        if (drawing && view.isHidden())
            releaseDrawing(*drawing);
    });
}
