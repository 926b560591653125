// The request matcher against a reference no one here wrote: the Ghostery
// adblocker (npm @ghostery/adblocker, pinned in adblock-oracle/, installed
// by scripts/build.sh) judges a corpus of 60,000 requests made from the
// packaged lists' own hosts and paths and from the documentation pages'
// resources, with the same lists; the verdicts must agree on 99.9% of them.
// The requests judged differently are written to disagreements.tsv beside
// the test program, with both verdicts.
#include "AdblockCorpus.h"
#include "TestSupport.h"
#include "adblock/FilterLists.h"
#include "adblock/RequestMatcher.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace adblock;

class TestAdblockOracle : public QObject {
    Q_OBJECT
private slots:
    void agreesWithTheReference()
    {
        const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
        if (node.isEmpty())
            QSKIP("Node.js is not installed (scripts/build.sh installs it): no reference to compare with");
        const QString packages = QStringLiteral(KELVRO_ORACLE_PACKAGES);
        if (!QFileInfo::exists(packages + QStringLiteral("/node_modules/@ghostery/adblocker/package.json")))
            QSKIP(qPrintable(QStringLiteral("the reference engine is not installed in %1 (scripts/build.sh installs it)")
                                 .arg(packages)));
        QList<QByteArray> lists;
        for (const QString &path : packagedListPaths()) {
            if (!QFileInfo::exists(path))
                QSKIP(qPrintable(QStringLiteral("the packaged list %1 is not installed").arg(path)));
            lists.append(readBytes(path));
        }

        const QList<CorpusRequest> corpus = CorpusMaker(lists, 35).make(60000);
        QTemporaryDir folder;
        QByteArray corpusText;
        for (const CorpusRequest &request : corpus)
            corpusText += request.url + '\t' + request.firstParty + '\t' + extensionTypeName(request.type) + '\n';
        const QString corpusPath = folder.filePath(QStringLiteral("corpus.tsv"));
        writeBytes(corpusPath, corpusText);

        QProcess oracle;
        oracle.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        oracle.start(node, QStringList{QStringLiteral(KELVRO_ORACLE_SCRIPT), packages, corpusPath} + packagedListPaths());
        QVERIFY(oracle.waitForFinished(240000));
        QCOMPARE(oracle.exitCode(), 0);
        const QList<QByteArray> verdicts = oracle.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(verdicts.size(), corpus.size());

        const RequestMatcher matcher(lists);
        QByteArray disagreements;
        int differing = 0;
        int blocked = 0;
        for (qsizetype i = 0; i < corpus.size(); ++i) {
            const CorpusRequest &request = corpus.at(i);
            const bool ours = matcher.match(QUrl(QString::fromLatin1(request.url)),
                                            QUrl(QString::fromLatin1(request.firstParty)), request.type)
                              == Verdict::Block;
            const bool theirs = verdicts.at(i) == "1";
            blocked += theirs;
            if (ours != theirs) {
                ++differing;
                disagreements += QByteArray(ours ? "ours blocks" : "theirs blocks") + '\t' + request.url + '\t'
                                 + request.firstParty + '\t' + extensionTypeName(request.type) + '\n';
            }
        }
        writeBytes(QCoreApplication::applicationDirPath() + QStringLiteral("/disagreements.tsv"), disagreements);
        qInfo("%d requests, %d blocked by the reference, %d judged differently", int(corpus.size()), blocked,
              differing);
        // A corpus whose requests the lists never block tests nothing.
        QVERIFY(blocked > corpus.size() / 10);
        QVERIFY2(differing * 1000 <= corpus.size(), disagreements.left(4000).constData());
    }
};

QTEST_GUILESS_MAIN(TestAdblockOracle)
#include "test_adblock_oracle.moc"
