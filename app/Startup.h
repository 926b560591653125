#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QStringList>

#include <memory>

class Application;
class TfrmMain;

// Destroying the main window takes its pages with it, without their close
// handling, and leaves the page table empty, as at the start.
struct MainWindowCloser {
    void operator()(TfrmMain *window) const;
};
using MainWindow = std::unique_ptr<TfrmMain, MainWindowCloser>;

// What a start opens. The program takes the defaults; tests and benchmarks
// bring their own history and favorite, and may size the window or leave
// the page table empty.
struct StartOptions {
    // The history from the history file and the favorite from the store;
    // otherwise the history starts empty and the favorite stays as it is.
    bool readStoredState = true;
    // The main window's size; an empty size keeps its layout's.
    QSize windowSize;
    // The first page, maximised; without it no page opens.
    bool firstPage = true;
    // The first page's address (the empty address when there is none), then
    // one more page for each further address, in order.
    QList<QByteArray> addresses;
};

// Everything before the message loop: the page table, the stored state, the
// main window shown and its pages. Nothing here is caught: an error ends the
// start.
MainWindow openMainWindow(const StartOptions &options = {});

// The program for a start that did not hand over at once (see
// EarlyHandOver.h): the application object, then the error box when the
// running program did not answer, or else the program (runKelvro).
int startKelvro(int &argc, char **argv, bool notAnswering);

// The program from its first window to the end of its message loop, given
// the command line's arguments after the program's name: addresses and
// local files to open. When a program already runs for the same history
// file, the start hands them over to it instead and ends. Returns the exit
// code: 0 when handed over, 1 when starting up or handing over failed (the
// error has been shown).
int runKelvro(Application &app, const QStringList &arguments);
