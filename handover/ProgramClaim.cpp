/*
 * Decides whether this start becomes the program for its history file or hands its addresses to
 * the one already running. claimProgram() strips Qt's options, turns the other arguments into
 * addresses, packs them into a message and lets OneProgram::claim() settle the matter. What
 * claim() returns or throws becomes an outcome, with an error text or the addresses where the
 * outcome needs them.
 */
#include "handover/ProgramClaim.h"

#include "handover/HandOverMessage.h"
#include "history/HistoryPath.h"
#include "handover/StartAddresses.h"

#include <exception>

namespace {

void complain(const QString &line)
{
    // The line is an argument and not the format, so a percent sign in it prints as it is.
    qWarning("kelvro: %s", qPrintable(line));
}

// The running program was stopped (SIGSTOP) or is busy: what was handed to
// it waits in its socket and opens as soon as it goes on.
QString notAnsweringText(const QStringList &addresses, bool handedOver)
{
    QString what;
    if (!handedOver)
        what = QStringLiteral("Nothing was handed over to it.");
    else if (addresses.isEmpty())
        what = QStringLiteral("It was asked for a new page, which opens as soon as it answers.");
    else if (addresses.size() == 1)
        what = QStringLiteral("The address was handed over to it and opens as soon as it answers.");
    else
        what = QStringLiteral("The addresses were handed over to it and open as soon as it answers.");
    return QStringLiteral("Kelvro is already running but does not answer.\n\n") + what;
}

ProgramClaim claimed(ProgramClaim::Outcome outcome)
{
    ProgramClaim claim;
    claim.outcome = outcome;
    return claim;
}

} // namespace

QStringList withoutWindowSystemOptions(const QStringList &arguments)
{
    // Qt's own options, as QGuiApplication and QApplication document them;
    // those of the first list take a value, as the next argument or after
    // "=". Qt reads each with one or two dashes.
    static const QStringList withValue = {
        QStringLiteral("-platform"),      QStringLiteral("-platformpluginpath"), QStringLiteral("-platformtheme"),
        QStringLiteral("-plugin"),        QStringLiteral("-qwindowgeometry"),    QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),  QStringLiteral("-session"),            QStringLiteral("-display"),
        QStringLiteral("-geometry"),      QStringLiteral("-style"),              QStringLiteral("-stylesheet"),
    };
    static const QStringList alone = {QStringLiteral("-reverse"), QStringLiteral("-widgetcount")};
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Two dashes count as one for the comparison only; an argument that is kept stays as it
        // was given.
        const QString option = argument.startsWith(QStringLiteral("--")) ? argument.mid(1) : argument;
        const QString name = option.section(u'=', 0, 0);
        // A bare name takes the next argument with it: "-style fusion" drops both, whatever the
        // second looks like, while "--style=fusion" drops only itself. As the last argument it
        // merely ends the loop.
        if (withValue.contains(option))
            ++i;
        else if (!alone.contains(option) && !(name != option && withValue.contains(name)))
            left.append(argument);
    }
    return left;
}

ProgramClaim claimProgram(const QStringList &arguments, const QString &startFolder)
{
    const QStringList given = withoutWindowSystemOptions(arguments);
    const StartAddresses start = startAddresses(given, startFolder);
    for (const QString &complaint : start.complaints)
        complain(complaint);
    // Arguments that gave no address make an empty message, which claim() does not deliver. No
    // arguments at all make a message without addresses, which asks the running program for a new
    // page.
    const bool nothingToOpen = !given.isEmpty() && start.addresses.isEmpty();
    const QByteArray handOver = nothingToOpen ? QByteArray() : HandOver::message(start.addresses);

    // Its destructor lets go of the lock, so every return but the last one gives up the claim.
    auto program = std::make_unique<OneProgram>(historyFilePath());
    try {
        const OneProgram::Start found = program->claim(handOver);
        switch (found) {
        case OneProgram::Start::HandedOver:
            return claimed(ProgramClaim::Outcome::HandedOver);
        case OneProgram::Start::NothingToHandOver:
            // message() is also empty when the addresses exceed its limit, and claim() cannot tell
            // the two cases apart; here there was something to open, so the loss is reported.
            if (!nothingToOpen)
                complain(QStringLiteral("the addresses are too long to hand over to the running Kelvro"));
            return claimed(ProgramClaim::Outcome::NothingToHandOver);
        case OneProgram::Start::NoAnswer:
        // Only NoAnswer means that the message was sent; after NeverListened the text must not
        // promise that the pages will open later.
        case OneProgram::Start::NeverListened: {
            ProgramClaim notAnswering = claimed(ProgramClaim::Outcome::NotAnswering);
            notAnswering.error = notAnsweringText(start.addresses, found == OneProgram::Start::NoAnswer);
            return notAnswering;
        }
        case OneProgram::Start::NoRoom:
            complain(notOpenedByTheRunningProgram(start.addresses));
            return claimed(ProgramClaim::Outcome::NoRoom);
        case OneProgram::Start::First:
            break;
        }
    } catch (const std::exception &error) {
        ProgramClaim refused = claimed(ProgramClaim::Outcome::Refused);
        refused.error = QString::fromUtf8(error.what());
        return refused;
    }
    // This process has to open the addresses itself, whatever their length. The lock now lives as
    // long as the result's `program`, so dropping that early would let another start become the
    // first.
    ProgramClaim first = claimed(ProgramClaim::Outcome::First);
    first.addresses = start.addresses;
    first.program = std::move(program);
    return first;
}
