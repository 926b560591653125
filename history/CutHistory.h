#pragma once

#include <QByteArrayView>
#include <QString>

// A NUL byte ends the history file's text: what follows it is not read, and
// the next save would write the file without it. Before that first save,
// the whole file as it was is kept beside it as "<file>.damaged" (replacing
// an older one), with a line on standard error, so that nothing is lost
// for good.

// Notes that `text`, just read from the file at `path`, was cut by a NUL.
void noteIfCutByNul(const QString &path, QByteArrayView text);

// Keeps the file at `path` beside it when it was noted as cut and not kept
// yet; called before each save over it, from whichever thread saves. False
// when it was to be kept and could not be: the save must not go ahead.
bool keepCutFileBeforeSaving(const QString &path);
