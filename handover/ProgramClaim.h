#pragma once

#include "handover/OneProgram.h"

#include <QString>
#include <QStringList>

#include <memory>

// How a start stands once it has looked for a program already running for
// its history file: it handed its addresses over and ends, or it is the
// program now and holds the history file's lock, or it must tell the user
// why it cannot run.
struct ProgramClaim {
    enum class Outcome {
        First,             // no program ran: this start opens `addresses`, holding `program`
        HandedOver,        // the running program took the addresses: exit code 0
        NothingToHandOver, // a program runs and this start had nothing it could send: exit code 1
        NotAnswering,      // a program runs but does not answer: `error` in the error box, exit code 1
        NoRoom,            // the running program had no free page for them (said): exit code 1
        Refused,           // the claim itself failed: `error` in the error box, exit code 1
    };
    Outcome outcome = Outcome::First;
    QStringList addresses;
    std::unique_ptr<OneProgram> program;
    QString error;
};

// Reads the command line's arguments after the program's name (a line on
// standard error for each that opens nothing), then hands the addresses to
// the program running for the history file or becomes that program. Needs
// an application object, named (nameTheProgram), for the history file's
// place. A start given addresses none of which may open has nothing to
// hand over; as the first start it opens as if it had been given none.
ProgramClaim claimProgram(const QStringList &arguments, const QString &startFolder);

// The arguments without those that Qt's window system takes for itself
// (-platform NAME, -style NAME, ...): the windows' application object reads
// them from the same command line later, so they are no addresses.
QStringList withoutWindowSystemOptions(const QStringList &arguments);
