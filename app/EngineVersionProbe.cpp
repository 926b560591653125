// Run by the build: writes the header that names the engine the program is
// built with, so that "kelvro --version" answers without loading it.
#include "browser/WebBrowser.h"

#include <cstdio>

int main()
{
    std::printf("#pragma once\n#define KELVRO_ENGINE_VERSION \"%s\"\n", qPrintable(TWebBrowser::engineVersion()));
    return 0;
}
