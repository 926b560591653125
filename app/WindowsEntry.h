#pragma once

// The one seam between the program and its windows module. The program
// claims the history file without any window (ProgramClaim.h), then loads
// the module and hands it the claim through these two functions, which the
// module exports and nothing else calls.
#include "handover/ProgramClaim.h"

#include <QtGlobal>

// Names the build of the module's side of the seam: a program runs only a
// module whose answer is the same as its own, since the struct passed
// between them must be laid out alike. Raise the number after the version
// whenever ProgramClaim or the entry's signature changes.
#define KELVRO_WINDOWS_ENTRY KELVRO_VERSION "/2"

extern "C" {
using KelvroWindowsEntry = const char *(*)();
using KelvroStart = int (*)(int *argc, char **argv, ProgramClaim *claim);

Q_DECL_EXPORT const char *kelvroWindowsEntry();

// The windows for a start that did not end with its claim: the error box
// when it was refused or the running program does not answer, or else the
// program itself until its main window closes. Returns the exit code.
Q_DECL_EXPORT int kelvroStart(int *argc, char **argv, ProgramClaim *claim);
}
