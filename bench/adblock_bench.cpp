// The request matcher on the packaged lists: building it from both lists
// (time and the heap it holds), then one match per request over the corpus
// the differential test judges, beside the reference engine's own figure
// on the same corpus in the same run when Node.js and the reference are
// installed (scripts/build.sh).
#include "AdblockCorpus.h"
#include "Median.h"
#include "Options.h"
#include "adblock/FilterLists.h"
#include "adblock/PublicSuffixes.h"
#include "adblock/RequestMatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace adblock;

namespace {

// A file that cannot be opened reads as empty, which main treats as a missing list.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The bytes malloc counts as in use across the process, so a figure means something only as the
// difference between two calls.
std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// Expects an ascending list with at least one value. The index is cut to a whole number and held
// to the last entry: of 200 values, a share of 0.99 picks index 198, and a share of 1 would give
// 200 and is held to 199.
double percentile(QList<double> &sorted, double share)
{
    return sorted.at(std::min<qsizetype>(sorted.size() - 1, qsizetype(share * sorted.size())));
}

// Hands the corpus to the reference script as a file and prints what the script writes to standard
// error. A reference that is not installed gives a line saying so, and the benchmark still
// succeeds.
void runReference(const QList<CorpusRequest> &corpus)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    const QString packages = QStringLiteral(KELVRO_ORACLE_PACKAGES);
    if (node.isEmpty() || !QFileInfo::exists(packages + QStringLiteral("/node_modules/@ghostery/adblocker"))) {
        std::printf("reference: not installed (Node.js and scripts/build.sh's npm install)\n");
        return;
    }
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("corpus.tsv")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    // One line per request, with address, first party and type separated by tabs.
    for (const CorpusRequest &request : corpus)
        file.write(request.url + '\t' + request.firstParty + '\t' + extensionTypeName(request.type) + '\n');
    // Closing writes out what is still buffered; without it the script could read a corpus cut
    // short.
    file.close();
    // Declared after the folder and so destroyed before it: the process is gone by the time its
    // input file is removed.
    QProcess oracle;
    oracle.start(node, QStringList{QStringLiteral(KELVRO_ORACLE_SCRIPT), packages, file.fileName()} + packagedListPaths());
    // Waits at most five minutes (300000 ms).
    oracle.waitForFinished(300000);
    std::printf("reference (Ghostery adblocker, same corpus, in Node.js): %s",
                oracle.readAllStandardError().constData());
}

} // namespace

// Measures in an order that keeps the figures apart: suffixes, building, heap held, then matching,
// with the reference last. Returns 2 when a packaged list is missing or empty, otherwise 0.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int rounds = intOption(arguments, QStringLiteral("--rounds"), 5);
    const int requests = intOption(arguments, QStringLiteral("--requests"), 60000);

    QList<QByteArray> lists;
    for (const QString &path : packagedListPaths()) {
        lists.append(readFile(path));
        if (lists.last().isEmpty()) {
            std::fprintf(stderr, "the packaged list %s is missing\n", qPrintable(path));
            return 2;
        }
    }
    // Loaded and measured on its own, so that what the suffixes hold is not counted as the
    // matcher's.
    const std::size_t beforeSuffixes = heapInUse();
    PublicSuffixes::system(); // read once, as the program does before its first match
    std::printf("public suffixes: heap held %.1f MB\n", (heapInUse() - beforeSuffixes) / 1e6);

    // Each round's matcher is destroyed when the lambda returns, so none of them is still held
    // when the heap is read next.
    const double buildMs = medianMs(rounds, [&] { RequestMatcher matcher(lists); });
    const std::size_t heapBefore = heapInUse();
    // This matcher stays alive for the heap figure and for the matching below.
    auto matcher = std::make_unique<RequestMatcher>(lists);
    const std::size_t held = heapInUse() - heapBefore;
    std::printf("lists: %.1f MB of text, %d network filters applied, %d skipped, %d element-hiding filters\n",
                (lists[0].size() + lists[1].size()) / 1e6, matcher->summary().networkFilters,
                matcher->summary().skipped, matcher->summary().hidingFilters);
    std::printf("build: %.1f ms (median of %d), heap held %.1f MB (its own count: %.1f MB)\n", buildMs, rounds,
                held / 1e6, matcher->memoryUsed() / 1e6);

    // Made after the heap was read, so that the corpus does not add to the matcher's figure.
    const QList<CorpusRequest> corpus = CorpusMaker(lists, 35).make(requests);
    QList<QUrl> urls, parties;
    for (const CorpusRequest &request : corpus) {
        // Parsed ahead of the timed loop, so that the clock covers matching and not the building
        // of QUrl objects.
        urls.append(QUrl(QString::fromLatin1(request.url)));
        parties.append(QUrl(QString::fromLatin1(request.firstParty)));
    }
    QList<double> times;
    times.reserve(corpus.size());
    int blocked = 0;
    for (int pass = 0; pass < 2; ++pass) { // the first pass warms the caches
        // Drops the first pass's times, so the figures come from the second pass alone.
        times.clear();
        for (qsizetype i = 0; i < corpus.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            // Counts over both passes, hence the halving when it is printed: 1500 blocked in each
            // pass add up to 3000 and print as 1500.
            blocked += matcher->match(urls.at(i), parties.at(i), corpus.at(i).type) == Verdict::Block;
            // Nanoseconds to microseconds: 2500 ns is kept as 2.5.
            times.append(clock.nsecsElapsed() / 1e3);
        }
    }
    // percentile needs ascending order, and it also makes times.last() the longest match.
    std::sort(times.begin(), times.end());
    std::printf("match: %lld requests (%d blocked), median %.2f us, 99th percentile %.2f us, longest %.1f us\n",
                qlonglong(corpus.size()), blocked / 2, percentile(times, 0.5), percentile(times, 0.99), times.last());
    runReference(corpus);
    return 0;
}
