#pragma once

#include <QString>
#include <QStringList>

// The addresses a start is given on its command line, as the pages will be
// sent to them.
struct StartAddresses {
    QStringList addresses;
    // One line for each argument that opens nothing, saying why.
    QStringList complaints;
};

// Each argument is an address as the address box takes it, or a local file
// (an absolute path, or a path relative to `startFolder` that names an
// existing file or folder), which becomes its file:// address. An argument
// beginning with "-" is an option, and Kelvro knows none; an address that
// refusalOf() refuses opens nothing.
StartAddresses startAddresses(const QStringList &arguments, const QString &startFolder);

// Why an address from outside the program opens nothing, or the empty text
// when it may open. Outside programs hand us links from mails and documents:
// a "javascript:" address would run its script, and a "data:" address shows
// a whole page that the link itself carries, written by whoever wrote the
// link, under no site's name.
QString refusalOf(const QString &address);
