#pragma once

// The program's name and version, for any application object, the early
// hand-over's included: the per-user folders follow from the name.
void nameTheProgram();
