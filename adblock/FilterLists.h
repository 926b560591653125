#pragma once

#include "adblock/RequestMatcher.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace adblock {

// The lists Debian's webext-ublock-origin-chromium package installs:
// EasyList and EasyPrivacy, kept up to date by the distribution.
QStringList packagedListPaths();

// The user's own list, beside the settings store, in the same syntax; its
// exceptions ("@@...") let through what the other lists block.
QString userListPath(const QString &storePath);

// A matcher of the lists in `paths`, in that order. A list that is missing
// or cannot be read is named in `problems` and left out; so is an optional
// list that is missing, without a word. Reads files: call it off the
// user-interface thread.
struct LoadedMatcher {
    std::shared_ptr<const RequestMatcher> matcher;
    QStringList problems;
};
LoadedMatcher loadMatcher(const QStringList &paths, const QStringList &optionalPaths = {});

// One line for standard error on what a matcher skipped, or empty.
QString skippedFiltersLine(const RequestMatcher::Summary &summary);

} // namespace adblock
