// The windows and the engine, a module of their own: the program loads it
// only for a start that did not just hand over to a running program.
#include "app/Startup.h"
#include "browser/WebBrowser.h"

extern "C" Q_DECL_EXPORT int kelvroStart(int *argc, char **argv, bool notAnswering)
{
    TWebBrowser::prepareProcess();
    return startKelvro(*argc, argv, notAnswering);
}
