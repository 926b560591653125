#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// What the user chose in the box that adds a favorite.
struct FavoriteChoice {
    QString name;
    int folder = 0; // index into the folder captions the box was given
};

// Asks, in a modal box over `parent`, for a favorite's name (proposed as
// `proposedName`, at most 255 characters, as the program's input box takes)
// and the folder to keep it in, one of `folderCaptions`, the first chosen.
// Nothing when the user cancels.
std::optional<FavoriteChoice> askForFavorite(QWidget *parent, const QString &proposedName,
                                             const QStringList &folderCaptions);
