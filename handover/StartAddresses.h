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

// The command line's arguments after the program's name, as text in the
// file system's encoding. A file name need not be text in it (a name in
// Latin-1 where names are UTF-8): an argument that is not, and names an
// existing file or folder, becomes that file's address with its bytes
// percent-encoded, since no text names it.
QStringList commandLineArguments(int argc, char **argv, const QString &startFolder);

// Why an address from outside the program opens nothing, or the empty text
// when it may open. Outside programs hand us links from mails and documents:
// a "javascript:" address would run its script, and a "data:" address shows
// a whole page that the link itself carries, written by whoever wrote the
// link, under no site's name.
QString refusalOf(const QString &address);

// What a start says when the running program had no free page for the
// pages it handed over (one, a new empty page, when it gave no address).
QString notOpenedByTheRunningProgram(const QStringList &addresses);
