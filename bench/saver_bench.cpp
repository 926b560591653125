// The memory saver and the lazy start, at the program's own window size:
// anonymous PSS of the whole process tree with N tabs loaded, then with the
// N-1 covered ones freed; how long a freed page takes to load again when it
// comes forward; and a start with N pages from last time (only the front
// one loads) beside a start with one, in time to the window shown and in
// memory. Each of the three runs in a process of its own, so that none
// measures what another left in the heap.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_saver_bench [--pages 50] [--settle-ms 3000] [--rounds 5]
#include "BenchWindow.h"
#include "Options.h"
#include "TestSupport.h"
#include "TreeMemory.h"
#include "app/Startup.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "history/HistoryPath.h"
#include "history/LineFileSaver.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"
#include "store/LastPages.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

double middleOf(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

const QSize WindowSize{631, 478};

MainWindow openWindow(bool readStoredState)
{
    StartOptions options;
    options.readStoredState = readStoredState;
    options.windowSize = WindowSize;
    return openMainWindow(options);
}

bool allLoaded()
{
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && (Pages[slot]->WB->Busy() || Pages[slot]->WB->LocationURL().isEmpty()))
            return false;
    return true;
}

struct SaverFigures {
    TreeMemory loaded;
    TreeMemory freed;
    QList<double> backMs;
};

SaverFigures measureSaver(int pages, int settleMs, int rounds, const QString &location)
{
    SaverFigures figures;
    MainWindow window = openWindow(false);
    Pages[0]->NavigateTo(location.toUtf8());
    for (int page = 1; page < pages; ++page)
        OpenPage(location.toUtf8());
    if (!waitUntil(allLoaded, 300000))
        qFatal("the pages did not load");
    QTest::qWait(settleMs);
    figures.loaded = treeMemory();

    TfrmPage *front = CurrentPage();
    const auto freeCovered = [&] {
        for (int slot = 0; slot < MaxPages; ++slot)
            if (PageUsed[slot] && Pages[slot] != front)
                Pages[slot]->WB->FreeMemory();
        return waitUntil([&] {
            for (int slot = 0; slot < MaxPages; ++slot)
                if (PageUsed[slot] && Pages[slot] != front && !Pages[slot]->WB->isMemoryFreed())
                    return false;
            return true;
        }, 60000);
    };
    if (!freeCovered())
        qFatal("the covered pages were not freed");
    QTest::qWait(settleMs);
    figures.freed = treeMemory();

    // Each round brings the first page forward and back behind the front.
    for (int round = 0; round < rounds; ++round) {
        TfrmPage *back = Pages[0];
        QElapsedTimer timer;
        timer.start();
        frmMain->TabControl->setTabIndex(back->TabPos);
        back->BringToFront();
        if (!waitUntil([&] { return !back->WB->isMemoryFreed() && !back->WB->Busy(); }, 30000))
            qFatal("a freed page did not load again");
        figures.backMs.append(timer.nsecsElapsed() / 1e6);
        frmMain->TabControl->setTabIndex(front->TabPos);
        front->BringToFront();
        QTest::qWait(300);
        if (!freeCovered())
            qFatal("the page was not freed again");
    }
    return figures;
}

struct StartFigures {
    double windowMs;
    TreeMemory memory;
};

// A start from the pages file, measured from the call to the window shown
// with its front page loaded.
StartFigures measureStart(const QList<QByteArray> &kept, int settleMs)
{
    saveLines(lastPagesFilePath(), kept);
    QElapsedTimer timer;
    timer.start();
    MainWindow window = openWindow(true);
    if (!QTest::qWaitForWindowExposed(window.get()))
        qFatal("the window did not show");
    StartFigures figures{timer.nsecsElapsed() / 1e6, {}};
    if (!waitUntil([] { return !startIsOpeningPages() && !CurrentPage()->WB->Busy()
                               && !CurrentPage()->WB->LocationURL().isEmpty(); }, 30000))
        qFatal("the front page did not load");
    QTest::qWait(settleMs);
    figures.memory = treeMemory();
    ReopenLastPages = false;
    return figures;
}


// Runs this program again for one stage; its last line of output is the
// stage's figures, numbers separated by spaces.
QList<double> runStage(const QStringList &arguments, const QString &stage)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments.mid(1) + QStringList{QStringLiteral("--stage"), stage});
    if (!child.waitForFinished(900000) || child.exitCode() != 0)
        qFatal("the stage %s failed", qPrintable(stage));
    QList<double> figures;
    const QList<QByteArray> lines = child.readAllStandardOutput().trimmed().split('\n');
    for (const QByteArray &number : lines.last().split(' '))
        figures.append(number.toDouble());
    return figures;
}

int runOneStage(const QString &stage, int pages, int settleMs, int rounds)
{
    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("ordinary.html"));
    writeBytes(pagePath, ordinaryPage());
    const QString location = QUrl::fromLocalFile(pagePath).toString();
    const HistoryLeftAsFound history;
    if (stage == QStringLiteral("saver")) {
        const SaverFigures saver = measureSaver(pages, settleMs, rounds, location);
        std::printf("%f %f %f %d %d\n", saver.loaded.anonymousPssMb, saver.freed.anonymousPssMb,
                    middleOf(saver.backMs), saver.loaded.processes, saver.freed.processes);
        return 0;
    }
    Registry registry;
    registry.OpenKey(QStringLiteral("Software\\Kelvro"), true);
    registry.WriteString(QStringLiteral("startPages"), "last");
    const StartFigures start = measureStart(QList<QByteArray>(stage == QStringLiteral("one") ? 1 : pages,
                                                              location.toUtf8()), settleMs);
    std::printf("%f %f %d\n", start.windowMs, start.memory.anonymousPssMb, start.memory.processes);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const ScratchHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const QStringList arguments = app.arguments();
    const int pages = qBound(2, intOption(arguments, QStringLiteral("--pages"), 50), MaxPages);
    const int settleMs = intOption(arguments, QStringLiteral("--settle-ms"), 3000);
    const int rounds = intOption(arguments, QStringLiteral("--rounds"), 5);
    const qsizetype stageAt = arguments.indexOf(QStringLiteral("--stage"));
    if (stageAt >= 0)
        return runOneStage(arguments.value(stageAt + 1), pages, settleMs, rounds);

    const QList<double> saver = runStage(arguments, QStringLiteral("saver"));
    const QList<double> one = runStage(arguments, QStringLiteral("one"));
    const QList<double> many = runStage(arguments, QStringLiteral("many"));

    std::printf("| figure | value |\n|---|---:|\n");
    std::printf("| %d tabs loaded, anonymous PSS MB (%d processes) | %.0f |\n", pages, int(saver[3]), saver[0]);
    std::printf("| %d covered freed, anonymous PSS MB (%d processes) | %.0f |\n", pages - 1, int(saver[4]), saver[1]);
    std::printf("| freed / loaded | %.2f |\n", saver[1] / saver[0]);
    std::printf("| a freed page loaded again, median ms of %d | %.0f |\n", rounds, saver[2]);
    std::printf("| start with 1 page from last time, ms to the window | %.0f |\n", one[0]);
    std::printf("| start with %d pages from last time, ms to the window | %.0f |\n", pages, many[0]);
    std::printf("| window ms, %d / 1 | %.2f |\n", pages, many[0] / one[0]);
    std::printf("| start with 1 page, anonymous PSS MB (%d processes) | %.0f |\n", int(one[2]), one[1]);
    std::printf("| start with %d pages, anonymous PSS MB (%d processes) | %.0f |\n", pages, int(many[2]), many[1]);
    std::printf("| lazy start / %d tabs loaded | %.2f |\n", pages, many[1] / saver[0]);
    return 0;
}
