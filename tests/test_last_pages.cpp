// The pages from last time: with the user's choice, a start opens the
// pages that were open when the program last ended, in tab order, whether
// it was quit or killed; without it (the default) a start is as always.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ProgramCopy.h"
#include "store/LastPages.h"
#include "app/Startup.h"
#include "main/frmSettings.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

namespace {

using Lines = QList<QByteArray>;

} // namespace

Q_DECLARE_METATYPE(KeptPages)

namespace {


Lines keptAddresses()
{
    return loadLastPages(lastPagesFilePath()).addresses();
}

void chooseStart(const char *value)
{
    Registry registry;
    registry.OpenKey(QStringLiteral("Software\\Kelvro"), true);
    registry.WriteString(QStringLiteral("startPages"), value);
}

} // namespace

class TestLastPages : public QObject {
    Q_OBJECT
    QTemporaryDir m_files;

    QByteArray page(const QString &name, const QByteArray &head = {}) const
    {
        const QString path = m_files.filePath(name);
        writeBytes(path, "<html><head>" + head + "<title>" + name.toUtf8() + "</title></head><body>" + name.toUtf8()
                             + "</body></html>");
        return fileUrl(path).toUtf8();
    }

    // Runs the program in this process until every open page's load has
    // completed, notes the addresses of its tabs in order, and quits it as
    // the user does. False when that did not happen within 30 s.
    [[nodiscard]] static bool runAndQuit(Lines &tabs)
    {
        bool quitInTime = false;
        QTimer poll;
        QDeadlineTimer deadline(30000);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (deadline.hasExpired()) {
                QCoreApplication::exit(-1);
                return;
            }
            if (!frmMain || !frmMain->isVisible() || !PageUsed[0] || startIsOpeningPages())
                return;
            Lines shown;
            for (int tab = 0; tab < frmMain->TabControl->count(); ++tab) {
                TfrmPage *page = PageOfTab(tab);
                if (!page || page->WB->Busy())
                    return;
                shown.append(page->WB->LocationURL().toUtf8());
            }
            tabs = shown;
            quitInTime = true;
            frmMain->mnuFileQuit->trigger();
        });
        poll.start(20);
        return runKelvro(*Application::instance(), claimProgram({}, QDir::currentPath())) == 0 && quitInTime;
    }

private slots:
    void init()
    {
        QFile::remove(Registry::storePath());
        QFile::remove(lastPagesFilePath());
        QVERIFY(QDir().mkpath(QFileInfo(lastPagesFilePath()).path()));
    }

    void quitAndStartAgainBringsThePagesBackInOrder()
    {
        const Lines kept{page("b.html"), QByteArray(), page("a.html")};
        QVERIFY(saveLines(lastPagesFilePath(), kept));
        chooseStart("last");
        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, kept);
        QCOMPARE(keptAddresses(), kept);
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, kept);
    }

    // A pages file listing more than the most pages there may be opens as
    // many and keeps the rest at its end, for a later start.
    void pagesBeyondTheLastFreeSlotStayInTheFile()
    {
        Lines kept{page("first.html")};
        for (int i = 0; i < MaxPages + 48; ++i)
            kept.append(QByteArray());
        kept.append(page("last.html"));
        QVERIFY(saveLines(lastPagesFilePath(), kept));
        chooseStart("last");
        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, kept.first(MaxPages));
        QCOMPARE(keptAddresses(), kept);
    }

    void withoutTheChoiceAStartOpensOneBlankPage_data()
    {
        QTest::addColumn<QByteArray>("choice"); // empty: no value stored
        QTest::newRow("no value") << QByteArray();
        QTest::newRow("blank") << QByteArray("blank");
    }
    void withoutTheChoiceAStartOpensOneBlankPage()
    {
        QFETCH(QByteArray, choice);
        const Lines kept{page("a.html")};
        QVERIFY(saveLines(lastPagesFilePath(), kept));
        if (!choice.isEmpty())
            chooseStart(choice.constData());
        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, Lines{QByteArray()});
        QCOMPARE(loadLines(lastPagesFilePath()), kept);
    }

    // The choice made in the settings window takes effect at once: the open
    // pages are kept from then on, and forgotten when the choice goes back.
    void theSettingsWindowsChoiceKeepsOrForgetsTheOpenPages()
    {
        MainWindowFixture main;
        QVERIFY(main.openWithFirstPage());
        const QByteArray shown = page("shown.html");
        Pages[0]->NavigateTo(shown);
        QVERIFY(main.loads().waitFor(QString::fromUtf8(shown)));
        const auto choose = [](bool lastPages) {
            frmMain->mnuToolSSettings->trigger();
            TfrmSettings *settings = frmMain->findChild<TfrmSettings *>();
            (lastPages ? settings->optStartLastPages : settings->optStartBlank)->setChecked(true);
            settings->buttons->button(QDialogButtonBox::Ok)->click();
        };
        choose(true);
        QVERIFY(readReopenLastPages());
        QVERIFY(waitUntil([&] { return keptAddresses() == Lines{shown}; }));
        choose(false);
        QVERIFY(!readReopenLastPages());
        QVERIFY(waitUntil([&] { return QFileInfo(lastPagesFilePath()).size() == 0; }));
        main.close();
    }

    // A line the browser cannot take leaves its page blank, and the pages
    // after it still open.
    void anAddressThatCannotOpenLeavesItsPageBlank()
    {
        const QByteArray after = page("after.html");
        QVERIFY(saveLines(lastPagesFilePath(), {page("before.html"), "[", after}));
        chooseStart("last");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\\[.*not valid")));
        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs.size(), 3);
        QCOMPARE(tabs.at(1), QByteArray());
        QCOMPARE(tabs.at(2), after);
    }

    // A hand-edited value of another type means a blank page, as any other.
    void aChoiceOfAnotherTypeStartsWithABlankPage()
    {
        QVERIFY(saveLines(lastPagesFilePath(), {page("a.html")}));
        QVERIFY(QDir().mkpath(QFileInfo(Registry::storePath()).path()));
        writeBytes(Registry::storePath(), "[Software]\nKelvro\\startPages=last, please\n");
        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, Lines{QByteArray()});
    }

    // A folder of that name cannot be read as a file.
    void unreadableFileStartsWithABlankPage()
    {
        QVERIFY(QDir().mkpath(lastPagesFilePath()));
        chooseStart("last");
        Lines tabs;
        const bool ran = runAndQuit(tabs);
        QDir(lastPagesFilePath()).removeRecursively();
        QVERIFY(ran);
        QCOMPARE(tabs, Lines{QByteArray()});
    }

    // The file follows every arrival: the second page moves on by itself,
    // and once the file says so the program is killed. The next start opens
    // where the pages were.
    void afterAKillTheNextStartBringsThePagesBack()
    {
        const QByteArray first = page("first.html"), moved = page("moved.html");
        const QByteArray mover = page("mover.html", "<meta http-equiv='refresh' content='0; url=" + moved + "'>");
        QVERIFY(saveLines(lastPagesFilePath(), {first, mover}));
        chooseStart("last");

        // A copy of its own keeps its history beside it, in the scratch folder.
        const QString program = m_files.filePath(QStringLiteral("kelvro"));
        QVERIFY(copyProgramWithItsModule(program));
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {});
        QVERIFY(child.waitForStarted());
        const bool followed = waitUntil([&] { return keptAddresses() == Lines{first, moved}; }, 30000);
        child.kill();
        QVERIFY(child.waitForFinished(10000));
        QVERIFY2(followed, keptAddresses().join(' ').constData());

        Lines tabs;
        QVERIFY(runAndQuit(tabs));
        QCOMPARE(tabs, (Lines{first, moved}));
    }

    // The file's lines and back, and what an older file or a damaged line
    // reads as.
    void theFileKeepsEachPageWhole_data()
    {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<KeptPages>("kept");
        const KeptPages whole{{{"http://a/", QStringLiteral("Tab\tnamed ü"), QByteArray("\0\1\r\nrecord", 10)},
                               {QByteArray(), QString(), QByteArray()}},
                              0};
        QTest::newRow("whole") << keptPagesLines(whole) << whole;
        QTest::newRow("an older file") << Lines{"http://a/", "", "http://b/"}
                                       << KeptPages{{{"http://a/", {}, {}}, {"", {}, {}}, {"http://b/", {}, {}}}, -1};
        QTest::newRow("parts missing or not Base64")
            << Lines{"Kelvro pages 2 front=x", "http://a/\t%%\t", "http://b/"}
            << KeptPages{{{"http://a/", {}, {}}, {"http://b/", {}, {}}}, -1};
    }
    void theFileKeepsEachPageWhole()
    {
        QFETCH(Lines, lines);
        QFETCH(KeptPages, kept);
        QCOMPARE(keptPagesFromLines(lines), kept);
        QCOMPARE(keptPagesFromLines(keptPagesLines(kept)), kept);
    }

    // Three pages, one with a history and one renamed, the first in front.
    // The next start asks the server for the front page alone; the others
    // show their captions and load, from their history, as they come
    // forward.
    void theNextStartLoadsOnlyThePageInFront()
    {
        LocalHttpServer server;
        for (const char *name : {"a1", "a2", "b", "c"})
            server.add(QByteArray("/") + name, {"<html><head><title>" + QByteArray(name).toUpper()
                                                + "</title></head><body></body></html>"});
        QVERIFY(server.listen());
        const auto url = [&](const char *name) { return server.url(QByteArray("/") + name); };
        {
            MainWindowFixture main;
            QVERIFY(main.openWithFirstPage());
            SetReopenLastPages(true);
            Pages[0]->NavigateTo(url("a1").toUtf8());
            QVERIFY(main.loads().waitFor(url("a1")));
            Pages[0]->NavigateTo(url("a2").toUtf8());
            QVERIFY(main.loads().waitFor(url("a2")));
            OpenPage(url("b").toUtf8());
            OpenPage(url("c").toUtf8());
            QVERIFY(waitUntil([&] { return keptAddresses() == Lines{url("a2").toUtf8(), url("b").toUtf8(), url("c").toUtf8()}; }));
            QVERIFY(waitUntil([] { return PageOfTab(2)->windowTitle() == QStringLiteral("C"); }));
            PageOfTab(1)->WBTitleChange(QStringLiteral("Renamed"));
            QTest::mouseClick(&main.tabs(), Qt::LeftButton, {}, main.tabs().tabRect(0).center());
            ReopenLastPages = false;
            FlushRememberedPages();
            main.close();
        }
        const KeptPages kept = loadLastPages(lastPagesFilePath());
        QCOMPARE(kept.front, 0);
        QCOMPARE(kept.pages.at(1).caption, QStringLiteral("Renamed"));

        chooseStart("last");
        const int asked[] = {server.requests("/a1"), server.requests("/a2"), server.requests("/b"),
                             server.requests("/c")};
        StartOptions options;
        options.windowSize = {800, 600};
        MainWindow window = openMainWindow(options);
        QVERIFY(waitUntil([] { return !startIsOpeningPages(); }));
        QVERIFY(waitUntil([&] { return server.requests("/a2") == asked[1] + 1 && !PageOfTab(0)->WB->Busy(); }));
        QTest::qWait(500);
        QCOMPARE(server.requests("/b"), asked[2]);
        QCOMPARE(server.requests("/c"), asked[3]);
        QCOMPARE(frmMain->TabControl->TabIndex(), 0);
        QCOMPARE(frmMain->TabControl->label(1), QStringLiteral("Renamed"));
        QCOMPARE(PageOfTab(2)->windowTitle(), QStringLiteral("C"));
        QCOMPARE(PageOfTab(2)->WB->LocationURL(), url("c"));
        QCOMPARE(PageOfTab(2)->edAddr->text(), url("c"));
        // The file is written again as it was, the pages that have not
        // loaded with what they were restored with.
        QVERIFY(waitUntil([&] {
            const KeptPages now = loadLastPages(lastPagesFilePath());
            return now.front == 0 && now.pages.mid(1) == kept.pages.mid(1);
        }));

        LoadWatcher loads(*PageOfTab(2)->WB);
        QTest::mouseClick(frmMain->TabControl, Qt::LeftButton, {}, frmMain->TabControl->tabRect(2).center());
        QVERIFY(loads.waitFor(url("c")));
        QCOMPARE(server.requests("/c"), asked[3] + 1);
        LoadWatcher frontLoads(*PageOfTab(0)->WB);
        PageOfTab(0)->cmdBack->click();
        QVERIFY(frontLoads.waitFor(url("a1")));
        ReopenLastPages = false;
        window.reset();
    }
};

KELVRO_GUI_TEST_MAIN(TestLastPages)
#include "test_last_pages.moc"
