/*
 * Stores name and version in QCoreApplication's static settings, which need no instance.
 */
#include "platform/ProgramName.h"

#include <QCoreApplication>
#include <QString>

void nameTheProgram()
{
    QCoreApplication::setApplicationName(QStringLiteral("Kelvro"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KELVRO_VERSION));
}
