#include "app/Startup.h"
#include "browser/WebBrowser.h"
#include "platform/Application.h"

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    return runKelvro(app, app.arguments().mid(1));
}
