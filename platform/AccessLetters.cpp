/*
 * Prepares menu captions in two steps: one pass over the whole list picks an index for each
 * caption, then each caption and its index become the item's text.
 */
#include "platform/AccessLetters.h"

#include <QSet>

QList<qsizetype> accessLetterPositions(const QStringList &captions)
{
    QList<qsizetype> positions;
    positions.reserve(captions.size());
    QSet<QString> taken;
    for (const QString &caption : captions) {
        // "File", "Find", "Fi" give 0, 1 and -1: the second finds f taken and moves on to i, which
        // leaves the third nothing.
        qsizetype found = -1;
        for (qsizetype i = 0; i < caption.size() && found < 0; ++i) {
            if (!caption[i].isLetterOrNumber())
                continue;
            const QString letter = QString(caption[i]).toCaseFolded();
            if (!taken.contains(letter)) {
                taken.insert(letter);
                found = i;
            }
        }
        positions.append(found);
    }
    return positions;
}

QString withAccessMark(const QString &caption, qsizetype position)
{
    QString text;
    text.reserve(caption.size() + 2);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (i == position)
            text += u'&';
        text += caption[i];
        if (caption[i] == u'&')
            text += u'&';
    }
    return text;
}
