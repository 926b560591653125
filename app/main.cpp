#include "app/Startup.h"
#include "browser/WebBrowser.h"

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    return startKelvro(argc, argv);
}
