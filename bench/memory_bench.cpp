// Memory as tabs open and close: anonymous PSS of the whole process tree
// (this process and every engine process below it) with one page, with the
// table full at 100 pages, and after closing back to one. Prints a Markdown
// table in megabytes, with each figure's ratio to the start.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_memory_bench [--pages 100] [--settle-ms 3000]
#include "BenchWindow.h"
#include "Options.h"
#include "TreeMemory.h"
#include "TestSupport.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <malloc.h>

namespace {

bool allPagesLoaded(const QString &location)
{
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && slot > 0 && (Pages[slot]->WB->Busy() || Pages[slot]->WB->LocationURL() != location))
            return false;
    return true;
}

// The stages, each measured after it settled: the start with one blank page,
// the table filled up to `pages`, and closed back to the first page; then
// once more after one more malloc_trim.
QList<TreeMemory> measureStages(int pages, int settleMs, const QString &location)
{
    QList<TreeMemory> stages;
    MainWindow window = openLikeTheProgram();
    if (!waitUntil([] { return !Pages[0]->WB->Busy(); }, 30000))
        qFatal("the first page did not load");
    QTest::qWait(settleMs);
    stages.append(treeMemory());

    for (int page = 1; page < pages; ++page)
        OpenPage(location.toUtf8());
    if (!waitUntil([&] { return allPagesLoaded(location); }, 300000))
        qFatal("the pages did not load");
    QTest::qWait(settleMs);
    stages.append(treeMemory());

    QList<QPointer<QMdiSubWindow>> closing;
    for (int slot = 1; slot < pages; ++slot)
        closing.append(Pages[slot]->frameWindow());
    for (const QPointer<QMdiSubWindow> &page : std::as_const(closing))
        page->close();
    if (!waitUntil([&] { return std::all_of(closing.begin(), closing.end(), [](const auto &p) { return p.isNull(); }); },
                   60000))
        qFatal("the pages did not close");
    QTest::qWait(settleMs);
    stages.append(treeMemory());
    // What one more trim now would still give back: what ours left behind.
    malloc_trim(0);
    stages.append(treeMemory());

    return stages;
}

} // namespace

int main(int argc, char **argv)
{
    const ScratchHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const int pages = qBound(2, intOption(app.arguments(), QStringLiteral("--pages"), MaxPages), MaxPages);
    const int settleMs = intOption(app.arguments(), QStringLiteral("--settle-ms"), 3000);

    QTemporaryDir folder;
    const QString pagePath = folder.filePath(QStringLiteral("ordinary.html"));
    {
        QFile file(pagePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(ordinaryPage()) < 0)
            qFatal("cannot write the page");
    }
    QList<TreeMemory> stages;
    {
        const HistoryLeftAsFound history;
        stages = measureStages(pages, settleMs, QUrl::fromLocalFile(pagePath).toString());
    }

    const QStringList names{QStringLiteral("start, 1 page"), QStringLiteral("%1 pages").arg(pages),
                            QStringLiteral("closed back to 1"), QStringLiteral("then one more malloc_trim")};
    std::printf("| stage | processes | anonymous PSS, MB | to start |\n|---|---:|---:|---:|\n");
    for (qsizetype stage = 0; stage < stages.size(); ++stage)
        std::printf("| %s | %d | %.0f | %.2f |\n", qPrintable(names.at(stage)), stages.at(stage).processes,
                    stages.at(stage).anonymousPssMb, stages.at(stage).anonymousPssMb / stages.first().anonymousPssMb);
    return 0;
}
