// How the history scales: loading the file at start-up and the memory the
// loaded history takes, one record with its file rewrite, and one refill of
// the suggestion list as a keystroke causes it, painted. Prints a Markdown
// table of medians in milliseconds.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_history_bench [--sizes 10000,100000,1000000,2000000]
#include "Median.h"
#include "BenchWindow.h"
#include "Options.h"
#include "history/HistoryList.h"
#include "history/LineFileSaver.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

#include <QFileInfo>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QList<QByteArray> makeHistory(int size)
{
    QList<QByteArray> history;
    history.reserve(size);
    for (int i = 0; i < size; ++i)
        history.append("https://www.site" + QByteArray::number(i % 5000) + ".example/articles/" +
                       QByteArray::number(i) + "/page.html");
    return history;
}

// Bytes the process has allocated and not freed.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// One keystroke's worth: the box's text changes, the list refills, lays
// itself out and paints.
double refillMs(TfrmPage &page, const QString &typed)
{
    return medianMs(
        7,
        [&] {
            page.SkipAddrChange = false;
            page.edAddr->setText(QStringLiteral("\x01"));
            QCoreApplication::processEvents();
            page.SkipAddrChange = false;
        },
        [&] {
            page.edAddr->setText(typed);
            QCoreApplication::sendPostedEvents();
            page.lstHistory->viewport()->repaint();
        });
}

} // namespace

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const QList<int> sizes =
        intListOption(app.arguments(), QStringLiteral("--sizes"), {10000, 100000, 1000000, 2000000});

    const MainWindow window = openLikeTheProgram();
    TfrmPage &page = *Pages[0];
    QTest::qWait(500);

    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/kv.dll");
    std::printf("| entries | file MB | history / file size | load file | record + save request | same, saver busy "
                "| until saved on disk | refill, all match | refill, one match | refill, none match | refill, empty box |\n"
                "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
    for (const int size : sizes) {
        saveHistoryFile(path, makeHistory(size));
        const double fileBytes = double(QFileInfo(path).size());
        const qint64 heapBefore = heapInUse();
        const HistoryList history = loadHistoryFile(path);
        const double memory = double(heapInUse() - heapBefore) / fileBytes;
        HistoryList loaded;
        const double load = medianMs(5, [&] { loaded.clear(); }, [&] { loaded = loadHistoryFile(path); });
        loaded.clear();

        // What a navigation waits for (the record and the save request),
        // also while the saver still writes the previous request, and how
        // long until the file on disk holds it.
        HistoryList working = history;
        int round = 0;
        const auto recordAndRequest = [&] {
            recordAddress(working, "https://new.example/" + QByteArray::number(round));
            historySaver().save(path, working);
        };
        const double record = medianMs(7, [&] { ++round; historySaver().flush(); }, recordAndRequest);
        const double recordWhileSaving = medianMs(
            7,
            [&] {
                ++round;
                historySaver().flush();
                historySaver().save(path, working);
            },
            recordAndRequest);
        const double onDisk = medianMs(5, [&] { ++round; historySaver().flush(); }, [&] {
            recordAndRequest();
            historySaver().flush();
        });
        working.clear();

        History = history;
        const double all = refillMs(page, QStringLiteral("https://"));
        const double one = refillMs(page, QStringLiteral("/articles/%1/").arg(size / 2));
        const double none = refillMs(page, QStringLiteral("/nowhere/"));
        const double empty = refillMs(page, QString());
        History.clear();
        page.lstHistory->setItems({});
        std::printf("| %d | %.1f | %.2f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", size,
                    fileBytes / 1e6, memory, load, record, recordWhileSaving, onDisk, all, one, none, empty);
        std::fflush(stdout);
    }
    return 0;
}
