#include "page/PageText.h"

bool looksLikeLink(const QString &statusText)
{
    // A later separator counts only when no earlier kind occurs at all.
    qsizetype at = statusText.indexOf(u'/');
    if (at < 0)
        at = statusText.indexOf(u'\\');
    if (at < 0)
        at = statusText.indexOf(u':');
    return at >= 0 && at < 9;
}

QString tabLabelFor(const QString &title)
{
    const qsizetype MaxLabel = 20;
    qsizetype kept = 16;
    if (title.size() <= MaxLabel)
        return title;
    if (title.at(kept - 1).isHighSurrogate() && title.at(kept).isLowSurrogate())
        ++kept;
    return title.left(kept) + QStringLiteral(" ...");
}
