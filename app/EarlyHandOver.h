#pragma once

#include "app/OneProgram.h"

// Most of a start is the window system, the engine and their libraries, and
// a start that only hands its addresses to a running program needs none of
// them: this tries that under a bare core application, which is gone again
// when it returns. Only what needs no word is handed over this early: a
// start with an option or a refused address goes the whole way, so that
// each is told once.
OneProgram::Delivery handOverEarly(int &argc, char **argv);
