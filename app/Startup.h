#pragma once

class Application;

// The program from its first window to the end of its message loop. Returns
// the exit code: 1 when starting up failed (the error has been shown).
int runKelvro(Application &app);
