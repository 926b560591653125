/*
 * Lets Qt Test hold a TRect in test data and print it.
 */
#pragma once

#include "platform/ScreenRect.h"

#include <QByteArray>
#include <QMetaType>

Q_DECLARE_METATYPE(TRect)

// How QCOMPARE shows a rectangle that differs.
inline char *toString(const TRect &rect)
{
    const QByteArray text = "TRect{" + QByteArray::number(rect.Left) + ", " + QByteArray::number(rect.Top) + ", "
                          + QByteArray::number(rect.Right) + ", " + QByteArray::number(rect.Bottom) + "}";
    // Qt Test frees the result with delete[], and `text` dies here, hence the heap copy.
    return qstrdup(text.constData());
}
