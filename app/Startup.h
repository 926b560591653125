#pragma once

#include "handover/ProgramClaim.h"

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
// main window shown and its pages. An address the browser refuses leaves its
// page blank, with a line on standard error; any other error ends the start.
MainWindow openMainWindow(const StartOptions &options = {});
// While the pages from last time beyond the first are still to open: they
// open once the main window is on the screen.
bool startIsOpeningPages();

// The program from its first window to the end of its message loop, for a
// start that claimed the program for its history file (claimProgram, which
// the program does before it loads its windows, and tests and benchmarks
// before they run it in their own process): the addresses of the claim open,
// and later starts hand theirs over until the main window closes. A start
// that may not run shows its error box instead. Returns the exit code: 0
// once the main window has closed, 1 when the start failed (the error has
// been shown).
int runKelvro(Application &app, ProgramClaim claim);
