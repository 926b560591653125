// What a page opened and closed leaves behind: one page at a time is opened
// on an ordinary local page, loaded and closed, again and again. Anonymous
// PSS of this process and of the whole tree is read at the 100th cycle and
// at the last; the growth between them, per cycle, is what each page leaves.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_leak_bench [--cycles 1000] [--settle-ms 3000]
#include "BenchWindow.h"
#include "Options.h"
#include "TestSupport.h"
#include "TreeMemory.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>

#include <unistd.h>

namespace {

void openAndClose(const QString &location)
{
    OpenPage(location.toUtf8());
    TfrmPage *page = CurrentPage();
    if (!waitUntil([&] { return !page->WB->Busy() && page->WB->LocationURL() == location; }, 30000))
        qFatal("the page did not load");
    QPointer<QMdiSubWindow> window = page->frameWindow();
    window->close();
    if (!waitUntil([&] { return window.isNull(); }, 30000))
        qFatal("the page did not close");
}

struct Sample {
    double ownKb;
    double treeMb;
};

Sample sample(int settleMs)
{
    QTest::qWait(settleMs);
    return {anonymousPssKb(int(getpid())), treeMemory().anonymousPssMb};
}

} // namespace

int main(int argc, char **argv)
{
    const ScratchHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const int cycles = qMax(101, intOption(app.arguments(), QStringLiteral("--cycles"), 1000));
    const int settleMs = intOption(app.arguments(), QStringLiteral("--settle-ms"), 3000);

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("ordinary.html"));
    writeBytes(pagePath, ordinaryPage());
    const QString location = QUrl::fromLocalFile(pagePath).toString();

    const HistoryLeftAsFound history;
    MainWindow window = openLikeTheProgram();
    if (!waitUntil([] { return !Pages[0]->WB->Busy(); }, 30000))
        qFatal("the first page did not load");
    for (int cycle = 0; cycle < 100; ++cycle)
        openAndClose(location);
    const Sample at100 = sample(settleMs);
    for (int cycle = 100; cycle < cycles; ++cycle)
        openAndClose(location);
    const Sample atEnd = sample(settleMs);

    const int counted = cycles - 100;
    std::printf("| figure | at cycle 100 | at cycle %d | per cycle, KiB |\n|---|---:|---:|---:|\n", cycles);
    std::printf("| this process, anonymous PSS KiB | %.0f | %.0f | %.1f |\n", at100.ownKb, atEnd.ownKb,
                (atEnd.ownKb - at100.ownKb) / counted);
    std::printf("| whole tree, anonymous PSS MiB | %.1f | %.1f | %.1f |\n", at100.treeMb, atEnd.treeMb,
                (atEnd.treeMb - at100.treeMb) * 1024 / counted);
    return 0;
}
