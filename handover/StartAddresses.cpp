/*
 * Turns raw command-line bytes into addresses to open and complaints to print.
 * commandLineArguments() makes text of argv, the list form that startAddresses() takes; that sorts
 * each argument one way or the other, asking refusalOf() about the finished address. Both resolve
 * relative names against startFolder, and no state is kept between calls.
 */
#include "handover/StartAddresses.h"

#include "handover/HandOverMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <sys/stat.h>

QString refusalOf(const QString &address)
{
    // The scheme as the browser control will read it: it completes the
    // address the same way.
    const QString scheme = QUrl::fromUserInput(address).scheme();
    if (scheme == u"javascript" || scheme == u"data")
        return QStringLiteral("\"%1\" addresses are not opened from outside Kelvro").arg(scheme);
    // The source of a page is shown by loading the page: what is wrapped
    // is refused as it would be alone.
    static const QString ViewSource = QStringLiteral("view-source:");
    // Each call peels one prefix and asks again, so nesting hides nothing:
    // "view-source:view-source:data:x" is peeled twice, then refused as "data".
    if (const QString trimmed = address.trimmed(); trimmed.startsWith(ViewSource, Qt::CaseInsensitive))
        return refusalOf(trimmed.sliced(ViewSource.size()));
    return QString();
}

QStringList commandLineArguments(int argc, char **argv, const QString &startFolder)
{
    QStringList arguments;
    const QByteArray folder = QFile::encodeName(startFolder);
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        const QString text = QFile::decodeName(bytes);
        const QByteArray path = bytes.startsWith('/') ? bytes : folder + '/' + bytes;
        struct stat info {};
        // Only a name that changes when decoded and encoded again is looked up by its bytes: where
        // names are UTF-8, a lone byte E9 becomes "%E9", while slashes stay.
        if (QFile::encodeName(text) != bytes && ::stat(path.constData(), &info) == 0)
            arguments.append(QString::fromLatin1("file://" + path.toPercentEncoding("/")));
        else
            arguments.append(text);
    }
    return arguments;
}

StartAddresses startAddresses(const QStringList &arguments, const QString &startFolder)
{
    StartAddresses given;
    const QDir folder(startFolder);
    for (const QString &argument : arguments) {
        // Tested before any file lookup, so a file named "-x" has to be given as "./-x".
        if (argument.startsWith(u'-')) {
            given.complaints.append(QStringLiteral("unknown option \"%1\"").arg(argument));
            continue;
        }
        const bool isPath = QDir::isAbsolutePath(argument) || QFileInfo::exists(folder.filePath(argument));
        // An empty argument joins to startFolder itself, so without the second test it would
        // become that folder's address.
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

QString notOpenedByTheRunningProgram(const QStringList &addresses)
{
    return HandOver::notOpened(std::max<qsizetype>(addresses.size(), 1),
                               QStringLiteral("the running Kelvro has as many pages open as it holds"));
}
