#pragma once

#include <QString>

// Whether a status text looks like a link: its first "/" (else its first
// "\", else its first ":") stands within its first nine UTF-16 code units.
bool looksLikeLink(const QString &statusText);

// A title as a tab label: whole up to 20 code units, else its first 16 and
// " ...". A character made of a surrogate pair is never cut in half.
QString tabLabelFor(const QString &title);
