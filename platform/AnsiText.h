#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The program keeps addresses as 8-bit strings in the locale's code page,
// which is UTF-8 here, so that entries nobody touched keep their exact bytes.

inline QString fromAnsi(QByteArrayView text) { return QString::fromUtf8(text); }
inline QByteArray toAnsi(const QString &text) { return text.toUtf8(); }

// Lower- or upper-cases the letters of valid UTF-8 sequences; any other byte
// is kept.
QByteArray ansiLower(QByteArrayView text);
QByteArray ansiUpper(QByteArrayView text);

// Whether ansiLower(text) equals `lowered`, without building the lowered copy.
bool ansiLowersTo(QByteArrayView text, QByteArrayView lowered);
