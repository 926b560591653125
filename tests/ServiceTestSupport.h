#pragma once

#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "browser/WebBrowser.h"

// Waits until the browser's load has completed.
[[nodiscard]] inline bool loadAndWait(TWebBrowser &browser, const QString &address)
{
    bool done = false;
    browser.OnProgressChange = [&done](int progress, int progressMax) { done = progress == progressMax; };
    browser.Navigate(address);
    const bool ok = QTest::qWaitFor([&done] { return done; }, 30000);
    browser.OnProgressChange = nullptr;
    return ok;
}
