#pragma once

#include "app/Startup.h"

#include <QSize>

// The main window as the program opens it, on an empty history: shown at
// the size the benchmarks measure, its first page maximised on the empty
// address.
inline MainWindow openLikeTheProgram()
{
    StartOptions options;
    options.readStoredState = false;
    options.windowSize = {1024, 768};
    return openMainWindow(options);
}
