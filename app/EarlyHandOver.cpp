/*
 * Tries to deliver the command line's addresses as one message to the program listening for the
 * same history file.
 */
#include "app/EarlyHandOver.h"

#include "app/HandOverMessage.h"
#include "app/HistoryFile.h"
#include "app/StartAddresses.h"
#include "platform/ProgramName.h"

#include <QCoreApplication>
#include <QDir>

OneProgram::Delivery handOverEarly(int &argc, char **argv)
{
    const QCoreApplication early(argc, argv);
    nameTheProgram();
    const StartAddresses given = startAddresses(early.arguments().mid(1), QDir::currentPath());
    const QByteArray message = HandOver::message(given.addresses);
    // An empty message means the addresses exceed the size limit; that too is reported as no
    // listener.
    if (!given.complaints.isEmpty() || message.isEmpty())
        return OneProgram::Delivery::NoListener;
    return OneProgram(historyFilePath()).deliver(message);
}
