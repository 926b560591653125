/*
 * Saves the main window's place as text in the registry, reads it back, and judges whether a place
 * can still be reached on the present screens. Reading checks the text but not the screens, so a
 * place that parses may still lie outside all of them; windowPlaceIsShown answers that separately.
 */
#include "store/WindowPlace.h"

#include "platform/Registry.h"
#include "store/ProgramKey.h"

#include <QList>

namespace {
const QString PlaceValue = QStringLiteral("windowPlace");
const QString MaximizedValue = QStringLiteral("windowMaximized");
} // namespace

QByteArray windowPlaceText(const QRect &geometry)
{
    return QByteArray::number(geometry.x()) + ',' + QByteArray::number(geometry.y()) + ','
           + QByteArray::number(geometry.width()) + ',' + QByteArray::number(geometry.height());
}

std::optional<QRect> windowPlaceFromText(QByteArrayView text)
{
    const QList<QByteArray> parts = text.toByteArray().split(',');
    if (parts.size() != 4)
        return std::nullopt;
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Blanks around a number are accepted, so "10, 20, 800, 600" reads as well as the form
        // written here.
        numbers[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::optional<WindowPlace> readWindowPlace()
{
    Registry registry;
    if (!registry.OpenKey(ProgramKey, false))
        return std::nullopt;
    const std::optional<QRect> geometry = windowPlaceFromText(registry.ReadString(PlaceValue));
    if (!geometry)
        return std::nullopt;
    // Compared exactly, so "YES" or a missing value means not maximised.
    return WindowPlace{*geometry, registry.ReadString(MaximizedValue) == "yes"};
}

void writeWindowPlace(const WindowPlace &place)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(PlaceValue, windowPlaceText(place.geometry));
    registry.WriteString(MaximizedValue, place.maximized ? "yes" : "no");
}

bool windowPlaceIsShown(const QRect &geometry, const QList<QRect> &screens)
{
    const QRect topEdge(geometry.topLeft(), QSize(geometry.width(), qMin(30, geometry.height())));
    const int enoughWidth = qMin(100, geometry.width());
    for (const QRect &screen : screens) {
        const QRect seen = topEdge.intersected(screen);
        // Each screen is judged alone, and parts seen on two are not added up. On a screen
        // starting at 0,0, an 800 pixel wide window at x = -700 shows 100 pixels and passes; at x
        // = -701 it fails, as does one at y = -1, with 29 of its 30 rows.
        if (seen.width() >= enoughWidth && seen.height() >= topEdge.height())
            return true;
    }
    return false;
}
