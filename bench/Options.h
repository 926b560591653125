#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A benchmark's options: "--name value", the value a number or a list of
// numbers separated by commas; an option not given keeps its default.
inline int intOption(const QStringList &arguments, const QString &name, int fallback)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1).toInt() : fallback;
}

inline QList<int> intListOption(const QStringList &arguments, const QString &name, const QList<int> &fallback)
{
    const qsizetype at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    QList<int> values;
    for (const QString &value : arguments.at(at + 1).split(u','))
        values.append(value.toInt());
    return values;
}
