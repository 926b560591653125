#pragma once

#include <QString>

// The program's own key in the current user's store: every value the
// program keeps for itself (the favorite, the pages from last time, its
// windows' and pages' settings) lies under it.
inline const QString ProgramKey = QStringLiteral("Software\\Kelvro");
