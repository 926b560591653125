#include "handover/ProgramClaim.h"

#include "handover/HandOverMessage.h"
#include "history/HistoryPath.h"
#include "handover/StartAddresses.h"

#include <exception>

namespace {

void complain(const QString &line)
{
    qWarning("kelvro: %s", qPrintable(line));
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
        const QString option = argument.startsWith(QStringLiteral("--")) ? argument.mid(1) : argument;
        const QString name = option.section(u'=', 0, 0);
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
    const bool nothingToOpen = !given.isEmpty() && start.addresses.isEmpty();
    const QByteArray handOver = nothingToOpen ? QByteArray() : HandOver::message(start.addresses);

    auto program = std::make_unique<OneProgram>(historyFilePath());
    try {
        switch (program->claim(handOver)) {
        case OneProgram::Start::HandedOver:
            return claimed(ProgramClaim::Outcome::HandedOver);
        case OneProgram::Start::NothingToHandOver:
            if (!nothingToOpen)
                complain(QStringLiteral("the addresses are too long to hand over to the running Kelvro"));
            return claimed(ProgramClaim::Outcome::NothingToHandOver);
        case OneProgram::Start::NoAnswer:
            return claimed(ProgramClaim::Outcome::NotAnswering);
        case OneProgram::Start::First:
            break;
        }
    } catch (const std::exception &error) {
        ProgramClaim refused = claimed(ProgramClaim::Outcome::Refused);
        refused.error = QString::fromUtf8(error.what());
        return refused;
    }
    ProgramClaim first = claimed(ProgramClaim::Outcome::First);
    first.addresses = start.addresses;
    first.program = std::move(program);
    return first;
}
