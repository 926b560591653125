// The folders say what a file may use: every #include of the tree against
// the README's table, and the check itself against a planted arrow.
#include "IncludeRules.h"
#include "TestSupport.h"

#include <QTemporaryDir>
#include <QTest>

class TestLayout : public QObject {
    Q_OBJECT

    static IncludeRules treeRules()
    {
        QFile readme(QStringLiteral(KELVRO_SOURCE_DIR "/README.md"));
        return readme.open(QIODevice::ReadOnly) ? includeRulesOf(readme.readAll()) : IncludeRules{};
    }

private slots:
    void theTableNamesTheFoldersOfTheProgram()
    {
        const IncludeRules rules = treeRules();
        for (const char *folder : {"app", "page", "main", "browser", "platform", "history", "tests"})
            QVERIFY2(rules.allowed.contains(QString::fromLatin1(folder)), folder);
        QCOMPARE(rules.allowed.value(QStringLiteral("platform")), QStringList{});
        QVERIFY(rules.allowed.value(QStringLiteral("page")).contains(QStringLiteral("app/mainModule.h")));
    }

    void everyIncludeOfTheTreeIsAllowed()
    {
        const QStringList faults = includesAgainstRules(QStringLiteral(KELVRO_SOURCE_DIR), treeRules());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // A tree in the shape of ours with one include of each kind the table
    // refuses: a lower folder reaching up, a form reaching the program's top
    // other than through the shared state, and a folder with no row.
    void aPlantedIncludeAgainstTheTableIsFound()
    {
        QTemporaryDir tree;
        QVERIFY(tree.isValid());
        const auto plant = [&](const QString &name, const QByteArray &text) {
            QVERIFY(QDir(tree.path()).mkpath(QFileInfo(name).path()));
            writeBytes(tree.filePath(name), text);
        };
        plant(QStringLiteral("app/mainModule.h"), "");
        plant(QStringLiteral("app/Startup.h"), "");
        plant(QStringLiteral("page/frmPage.h"), "");
        plant(QStringLiteral("platform/Error.h"), "");
        plant(QStringLiteral("history/HistoryList.cpp"), "#include \"platform/Error.h\"\n#include \"page/frmPage.h\"\n");
        plant(QStringLiteral("page/frmPage.cpp"), "#include \"app/mainModule.h\"\n  #  include \"app/Startup.h\"\n");
        plant(QStringLiteral("newfeature/Thing.cpp"), "#include \"platform/Error.h\"\n");
        QFile readme(QStringLiteral(KELVRO_SOURCE_DIR "/README.md"));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        QStringList faults = includesAgainstRules(tree.path(), includeRulesOf(readme.readAll()));
        faults.sort();
        QCOMPARE(faults, (QStringList{"history/HistoryList.cpp includes page/frmPage.h",
                                      "newfeature/Thing.cpp: its folder has no row in the table",
                                      "page/frmPage.cpp includes app/Startup.h"}));
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"
