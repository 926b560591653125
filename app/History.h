#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The history file: one address per line. An absent file is an empty
// history; one that exists but cannot be read throws Error.
QList<QByteArray> loadHistoryFile(const QString &path);
