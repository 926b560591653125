#pragma once

#include <QByteArray>

// Words typed into the address box go to a search site instead of being
// taken for an address. The search address is kept in the current user's
// store as the string value "searchAddress" under the program's own key:
// an address with "%s" where the words go.

// Words rather than an address: text with a blank and no scheme in front,
// or a single word without a dot, colon or slash that is not "localhost".
// The empty text is the blank page, never words.
bool isSearchWords(const QByteArray &text);

// The search address used while the store holds none.
extern const char DefaultSearchAddress[];

// `searchAddress` with every "%s" replaced by the words, percent-encoded as
// a query value (UTF-8, every byte but letters, digits and "-._~"); an
// address without "%s" gets them at its end.
QByteArray searchAddressFor(const QByteArray &words, const QByteArray &searchAddress);

// The stored search address, or the default while none (or the empty text)
// is stored. Throws Error for a value that is not a string.
QByteArray readSearchAddress();
// Throws Error when the store cannot be written.
void writeSearchAddress(const QByteArray &address);
