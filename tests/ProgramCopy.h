#pragma once

#include <QFile>
#include <QFileInfo>

// A copy of the program elsewhere, as an installed or unpacked copy is: it
// keeps its history beside it, and finds its windows' module beside it (a
// link to the build's, which the program loads by its real place).
// KELVRO_PROGRAM and KELVRO_MODULE name the build's files.
inline bool copyProgram(const QString &to)
{
    QFile::remove(to);
    return QFile::copy(QStringLiteral(KELVRO_PROGRAM), to);
}

inline bool copyProgramWithItsModule(const QString &to)
{
    const QString module = QFileInfo(to).path() + QStringLiteral("/kelvro-windows.so");
    QFile::remove(module);
    return copyProgram(to) && QFile::link(QStringLiteral(KELVRO_MODULE), module);
}
