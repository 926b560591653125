#pragma once

#include <QString>

// The history file: "kv.dll" beside the executable (plain text despite its
// name). When that folder cannot be written, as with an installed copy, the
// file lives in the user's own data folder instead, the way Windows redirects
// such writes.
QString historyFilePath();
