// Memory as tabs open and close: anonymous PSS of the whole process tree
// (this process and every engine process below it) with one page, with the
// table full at 100 pages, and after closing back to one. Prints a Markdown
// table in megabytes, with each figure's ratio to the start.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_memory_bench [--pages 100] [--settle-ms 3000]
#include "BenchWindow.h"
#include "Options.h"
#include "TestSupport.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QDir>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace {

struct TreeMemory {
    int processes = 0;
    double anonymousPssMb = 0;
};

QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent of each running process, from /proc/<pid>/stat: the field after
// the command, which is in parentheses and may hold anything.
QHash<int, int> parentsOfAllProcesses()
{
    QHash<int, int> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype commandEnd = stat.lastIndexOf(')');
        if (commandEnd < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(commandEnd + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields.at(1).toInt());
    }
    return parents;
}

double anonymousPssKb(int pid)
{
    const QByteArray rollup = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray &line : rollup.split('\n'))
        if (line.startsWith("Pss_Anon:"))
            return line.mid(9).trimmed().split(' ').value(0).toDouble();
    return 0;
}

TreeMemory treeMemory()
{
    const QHash<int, int> parents = parentsOfAllProcesses();
    QList<int> tree{int(getpid())};
    for (qsizetype at = 0; at < tree.size(); ++at)
        for (auto it = parents.begin(); it != parents.end(); ++it)
            if (it.value() == tree.at(at))
                tree.append(it.key());
    TreeMemory memory;
    memory.processes = int(tree.size());
    for (const int pid : tree)
        memory.anonymousPssMb += anonymousPssKb(pid) / 1024;
    return memory;
}

bool allPagesLoaded(const QString &location)
{
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && slot > 0 && (Pages[slot]->WB->Busy() || Pages[slot]->WB->LocationURL() != location))
            return false;
    return true;
}

// A page with some text, a table and a script's worth of objects, so that
// each tab holds what an ordinary page makes its renderer and the engine's
// objects in this process hold.
QByteArray ordinaryPage()
{
    QByteArray page = "<html><head><title>Ordinary page</title></head><body><h1>Ordinary page</h1><table>";
    for (int row = 0; row < 200; ++row)
        page += "<tr><td>row " + QByteArray::number(row) + "</td><td><a href='#r" + QByteArray::number(row)
                + "'>a link</a></td><td>some text that fills a cell of the table</td></tr>";
    page += "</table><script>window.kept = Array.from({length: 20000}, (_, i) => ({i, s: 'x' + i}));</script>"
            "</body></html>";
    return page;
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
    // The engine's profile and the settings go to a scratch home, never the
    // user's.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(name);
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
