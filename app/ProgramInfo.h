#pragma once

#include <optional>

// "--help" and "--version" on the command line: the answer printed on
// standard output and the exit code, before anything of the program
// starts. None for any other command line.
std::optional<int> answerInformationRequest(int argc, char **argv);
