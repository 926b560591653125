#pragma once

#include "app/Startup.h"
#include "app/mainModule.h"
#include "main/frmMain.h"
#include "platform/Application.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

// Runs the program in this process with `arguments`; once it waits for the
// user (its main window is up, or an error box is open), `look` runs and
// the program is closed. A program that never waits for the user within
// 30 s is ended with the code -1, which no test expects.
inline int runProgramAndLook(const QStringList &arguments, const std::function<void()> &look)
{
    auto *poll = new QTimer;
    QDeadlineTimer deadline(30000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, look, deadline] {
        if (deadline.hasExpired()) {
            poll->stop();
            qWarning("the program did not wait for the user in time");
            QCoreApplication::exit(-1);
        } else if (QWidget *box = QApplication::activeModalWidget()) {
            poll->stop();
            look();
            static_cast<QDialog *>(box)->accept();
        } else if (frmMain && frmMain->isVisible() && PageUsed[0]) {
            poll->stop();
            look();
            frmMain->close();
        }
    });
    poll->start(20);
    const int code = runKelvro(*Application::instance(), claimProgram(arguments, QDir::currentPath()));
    delete poll;
    return code;
}

// The error box on screen, if one is.
inline QMessageBox *errorBox()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}
