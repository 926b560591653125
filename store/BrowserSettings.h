#pragma once

#include <QByteArray>

// The browser's own settings in the current user's store, as the frame's
// pictures button and the settings window read and write them. Every call
// opens the store for itself; a value stored with a type other than text
// throws Error, and so does a store that cannot be written.

// The inline-pictures value as stored; empty when it or its key is missing.
QByteArray readInlinePictures();

// Whether a stored inline-pictures value means on: "yes" in any letter case.
bool inlinePicturesOn(const QByteArray &value);

// Whether pages load their pictures under a stored inline-pictures value:
// only "no", in any letter case, turns them off, so a user whose store has
// no value sees pictures, as the engine shows them by default.
bool pagesLoadPictures(const QByteArray &value);

// The pictures button's flip: an existing non-empty value becomes "no" when
// it means on and "yes" otherwise; a missing one stays missing, and the key
// is never created.
void flipInlinePictures();

// The settings window's write, which creates the key when it is missing.
void writeInlinePictures(bool on);

QByteArray readFavoritesFolder();
void writeFavoritesFolder(const QByteArray &folder);
