// The windows and the engine, a module of their own: the program loads it
// only for a start that did not end by handing its addresses over.
#include "app/Startup.h"
#include "app/WindowsEntry.h"
#include "browser/WebBrowser.h"
#include "main/PageColoursChoice.h"
#include "platform/Application.h"

const char *kelvroWindowsEntry()
{
    return KELVRO_WINDOWS_ENTRY;
}

int kelvroStart(int *argc, char **argv, ProgramClaim *claim)
{
    TWebBrowser::prepareProcess();
    Application app(*argc, argv);
    PageColoursChoice::applyStoredChoice();
    return runKelvro(app, std::move(*claim));
}
