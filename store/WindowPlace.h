#pragma once

#include <QByteArray>
#include <QList>
#include <QRect>

#include <optional>

// Where the user left the main window: its place and size while neither
// maximised nor filling the screen, and whether it was maximised. Kept as
// two string values under the program's own key: "windowPlace" as
// "left,top,width,height" and "windowMaximized" as "yes" or "no".
struct WindowPlace {
    QRect geometry;
    bool maximized = false;

    friend bool operator==(const WindowPlace &, const WindowPlace &) = default;
};

QByteArray windowPlaceText(const QRect &geometry);
// None for anything but four whole numbers with a positive size.
std::optional<QRect> windowPlaceFromText(QByteArrayView text);

// None when no place was kept, or what is kept cannot be read.
std::optional<WindowPlace> readWindowPlace();
// Throws Error when the store cannot be written.
void writeWindowPlace(const WindowPlace &place);

// Whether one of `screens` shows enough of a window at `geometry` to take
// hold of it: a stretch of its top edge at least 100 × 30 pixels (or all
// of a smaller window).
bool windowPlaceIsShown(const QRect &geometry, const QList<QRect> &screens);
