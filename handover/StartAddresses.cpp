#include "handover/StartAddresses.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString refusalOf(const QString &address)
{
    // The scheme as the browser control will read it: it completes the
    // address the same way.
    const QString scheme = QUrl::fromUserInput(address).scheme();
    if (scheme == u"javascript" || scheme == u"data")
        return QStringLiteral("\"%1\" addresses are not opened from outside Kelvro").arg(scheme);
    return QString();
}

StartAddresses startAddresses(const QStringList &arguments, const QString &startFolder)
{
    StartAddresses given;
    const QDir folder(startFolder);
    for (const QString &argument : arguments) {
        if (argument.startsWith(u'-')) {
            given.complaints.append(QStringLiteral("unknown option \"%1\"").arg(argument));
            continue;
        }
        const bool isPath = QDir::isAbsolutePath(argument) || QFileInfo::exists(folder.filePath(argument));
        const QString address = isPath && !argument.isEmpty()
                                    ? QUrl::fromLocalFile(QDir::cleanPath(folder.absoluteFilePath(argument))).toString()
                                    : argument;
        if (const QString refusal = refusalOf(address); !refusal.isEmpty())
            given.complaints.append(QStringLiteral("\"%1\" opens nothing: %2").arg(argument, refusal));
        else
            given.addresses.append(address);
    }
    return given;
}
