#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Access letters as the menus of a desktop give them by themselves: each
// caption, in order, takes its first letter or digit that no caption before
// it took (letter case ignored). Captions carry no mark of their own; a "&"
// in one is an ordinary character.

// For each caption the index of its access letter, or -1 when every letter
// it has is taken.
QList<qsizetype> accessLetterPositions(const QStringList &captions);

// The caption as a menu item's text, its "&"s doubled and the mark put
// before `position` (none when it is -1).
QString withAccessMark(const QString &caption, qsizetype position);
