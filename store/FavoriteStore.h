#pragma once

#include <QByteArray>

// The personal favorite's place in the current user's store: the string
// value "myFavorite" under the program's own key.

// Creates the program's key when it is missing; absent reads as empty.
QByteArray readMyFavorite();

// Stored exactly as given. Throws Error when the store cannot be written;
// the store then keeps its former value.
void writeMyFavorite(const QByteArray &address);
