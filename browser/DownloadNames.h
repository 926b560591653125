#pragma once

#include <QString>

#include <functional>

// The path a download proposes in `folder` for the site's `name`: the name
// itself, or, when that path is taken, the first free one of "name (1).ext",
// "name (2).ext", ... so that no file is overwritten unasked. A name without
// any usable part becomes "download".
QString freeDownloadPath(const QString &folder, const QString &name,
                         const std::function<bool(const QString &path)> &taken);
