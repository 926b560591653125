// The colour scheme pages are told the user prefers. The engine of Qt 6.4
// has no setting for it: it takes it from its command line, once, as its
// first page is made.
#include "browser/WebBrowser.h"

#include <QByteArray>

void TWebBrowser::preferDarkPages(bool dark)
{
    // The engine's own numbering of the scheme: 0 dark, 1 light.
    const QByteArray scheme = dark ? "0" : "1";
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            (flags.isEmpty() ? QByteArray() : flags + ' ') + "--blink-settings=preferredColorScheme=" + scheme);
}
