#pragma once

class QEvent;
class QObject;

// The document's accelerator translation: offered the events for the
// control's widgets, it carries out the browser keys among them. Keys the
// engine uses itself (editing, typing, the page's own) it never sees as
// browser keys, so none is acted on twice.
class TInPlaceActiveObject {
public:
    virtual ~TInPlaceActiveObject() = default;
    // Whether it acted on the event.
    virtual bool TranslateAccelerator(QObject *receiver, QEvent *event) = 0;
};
