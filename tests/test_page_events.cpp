// What a page does with its browser's events: status texts and the
// remembered link, new-window requests, titles, progress and location.
#include "FullPageTable.h"
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "page/PageText.h"
#include "platform/Error.h"

#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

class TestPageEvents : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmPage &page() { return *Pages[0]; }

    // The engine's page behind a browser control, to send its signals as
    // the engine does.
    static QObject *enginePageOf(TWebBrowser &browser)
    {
        const QList<QObject *> children = browser.findChildren<QObject *>();
        const auto page = std::find_if(children.begin(), children.end(),
                                       [](QObject *child) { return child->inherits("QWebEnginePage"); });
        return page == children.end() ? nullptr : *page;
    }

    [[nodiscard]] bool load(const QString &url)
    {
        page().NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        // The whole page is one link, so wherever the pointer goes it is over it.
        m_server.add("/links", {"<html><head><title>Links</title></head><body style='margin:0'>"
                                "<a id=l href='/target' target='_blank' style='display:block;width:100%;"
                                "height:600px'>open</a></body></html>"});
        m_server.add("/target", {"<html><head><title>Target</title></head><body>target</body></html>"});
        m_server.add("/titled", {"<html><head><title>A page title that is rather long</title></head>"
                                 "<body>t</body></html>"});
        m_server.add("/slow", LocalHttpServer::heldBack("<p>second part</p><img src='/picture'></body></html>"));
        m_server.add("/picture", {QByteArray(2048, 'x'), "image/png"});
    }

    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void statusTextsReachTheBarAndLinksAreRemembered()
    {
        page().WB->OnStatusTextChange(QStringLiteral("http://a.example/"));
        QCOMPARE(page().StatusBar->currentMessage(), QStringLiteral("http://a.example/"));
        QCOMPARE(page().LastLink, QByteArray("http://a.example/"));
        for (const QString &notALink : {QStringLiteral("Done"), QString(), QStringLiteral("123456789/")}) {
            page().WB->OnStatusTextChange(notALink);
            QCOMPARE(page().StatusBar->currentMessage(), notALink);
            QCOMPARE(page().LastLink, QByteArray("http://a.example/"));
        }
    }

    // The page keeps the whole title; its label is the title as a label.
    void tabLabels()
    {
        for (const QString &title : {QStringLiteral("Short"), QStringLiteral("A title longer than any label")}) {
            page().WBTitleChange(title);
            QCOMPARE(page().windowTitle(), title);
            QCOMPARE(m_main.tabs().label(page().TabPos), tabLabelFor(title));
        }
    }

    void titleChangeLabelsOnlyItsOwnTab()
    {
        OpenPage(QByteArray());
        OpenPage(QByteArray());
        Pages[1]->WBTitleChange(QStringLiteral("second"));
        QCOMPARE(m_main.tabs().label(1), QStringLiteral("second"));
        QCOMPARE(m_main.tabs().label(0), QString());
        QCOMPARE(m_main.tabs().label(2), QString());
    }

    void loadedTitleBecomesCaptionAndLabel()
    {
        QVERIFY(load(m_server.url("/titled")));
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("A page title that is rather long"));
        QCOMPARE(m_main.tabs().label(0), QStringLiteral("A page title tha ..."));
        QCOMPARE(page().frameWindow()->windowTitle(), QStringLiteral("A page title that is rather long"));
        // The maximised page's caption joins the frame's.
        QCOMPARE(frmMain->windowTitle(), QStringLiteral("Kelvro - [A page title that is rather long]"));
        page().frameWindow()->showNormal();
        QCOMPARE(frmMain->windowTitle(), QStringLiteral("Kelvro"));
    }

    void hoveredLinkIsShownAndOpensInANewTab()
    {
        QVERIFY(load(m_server.url("/links")));
        QWidget *document = page().WB->documentWidget();
        QTest::mouseMove(document, QPoint(40, 40));
        QTRY_COMPARE_WITH_TIMEOUT(page().StatusBar->currentMessage(), m_server.url("/target"), 10000);
        QCOMPARE(page().LastLink, m_server.url("/target").toUtf8());

        QTest::mouseClick(document, Qt::LeftButton, {}, QPoint(40, 40));
        QTRY_VERIFY_WITH_TIMEOUT(PageUsed[1], 10000);
        QCOMPARE(Pages[1]->TabPos, 1);
        QCOMPARE(m_main.tabs().count(), 2);
        LoadWatcher opened(*Pages[1]->WB);
        QVERIFY(opened.waitFor(m_server.url("/target")));
        // The engine's own window was refused: the original page stays put.
        QCOMPARE(page().WB->LocationURL(), m_server.url("/links"));
    }

    void newWindowBeforeAnyLinkOpensBlankAndAFullTableNothing()
    {
        bool cancel = false;
        page().WB->OnNewWindow2(cancel);
        QVERIFY(cancel);
        QVERIFY(PageUsed[1]);
        QCOMPARE(Pages[1]->edAddr->text(), QString());

        QVERIFY(fillPageTable());
        cancel = false;
        page().WB->OnNewWindow2(cancel);
        QVERIFY(cancel);
        QCOMPARE(m_main.tabs().count(), MaxPages);
    }

    void anErrorInAnEventHandlerIsDroppedByTheControl()
    {
        page().WB->OnTitleChange = [](const QString &) { throw Error(QStringLiteral("handler failed")); };
        const ModalAnswer<QDialog> box = refuseAnyBox();
        QVERIFY(load(m_server.url("/titled")));
        QVERIFY2(!box.given(), "the handler's error was shown");
        QVERIFY(load(m_server.url("/target")));
    }

    void progressBarAndAddressFollowASlowLoad()
    {
        QList<int> shownPositions;
        bool hiddenAtEnd = false;
        auto pageHandler = page().WB->OnProgressChange;
        page().WB->OnProgressChange = [&](int progress, int progressMax) {
            pageHandler(progress, progressMax);
            if (progress != progressMax && !page().ProgressBar->isHidden())
                shownPositions << page().ProgressBar->value();
            if (progress == progressMax)
                hiddenAtEnd = page().ProgressBar->isHidden();
        };
        page().edAddr->setText(QStringLiteral("typed by the user"));
        page().NavigateTo(m_server.url("/slow").toUtf8());
        // With only the document's first part there, the load is under way
        // and, after a while, says how far it has come.
        QTRY_VERIFY2_WITH_TIMEOUT(
            std::any_of(shownPositions.begin(), shownPositions.end(), [](int p) { return p > 0 && p < 100; }),
            qPrintable(QString::number(shownPositions.size())), 20000);
        QVERIFY(!page().ProgressBar->isHidden());
        m_server.release("/slow");
        QVERIFY(m_main.loads().waitFor(m_server.url("/slow")));
        page().WB->OnProgressChange = pageHandler;

        QVERIFY(std::is_sorted(shownPositions.begin(), shownPositions.end()));
        QVERIFY(hiddenAtEnd);
        QVERIFY(page().ProgressBar->isHidden());
        QCOMPARE(page().ProgressBar->maximum(), 100);
        QCOMPARE(page().edAddr->text(), m_server.url("/slow"));
    }

    void progressEventsRewriteTheAddressUnderTheSkipFlag()
    {
        QVERIFY(load(m_server.url("/titled")));
        page().SkipAddrChange = false;
        page().edAddr->setText(QStringLiteral("being typed"));
        page().WB->OnProgressChange(50, 100);
        QCOMPARE(page().edAddr->text(), m_server.url("/titled"));
        QVERIFY(!page().ProgressBar->isHidden());
        QCOMPARE(page().ProgressBar->value(), 50);
        // The box already shows the location: no change, so the flag stays set.
        page().WB->OnProgressChange(100, 100);
        QVERIFY(page().SkipAddrChange);
        QVERIFY(page().ProgressBar->isHidden());
        // A position the bar does not accept is dropped.
        page().WB->OnProgressChange(150, 100);
        QCOMPARE(page().ProgressBar->value(), 100);
    }

    // A closed page is deleted only after its close; whatever its browser
    // reports until then (a load that completes, a title) touches neither
    // the label its neighbour has taken over nor the history.
    void aClosedPageReportsNothingMore()
    {
        QVERIFY(load(m_server.url("/titled")));
        OpenPage(m_server.url("/target").toUtf8());
        TfrmPage &neighbour = *Pages[1];
        LoadWatcher neighbourLoads(*neighbour.WB);
        QVERIFY(neighbourLoads.waitFor(m_server.url("/target")));
        QTRY_COMPARE(m_main.tabs().label(1), QStringLiteral("Target"));

        QObject *engine = enginePageOf(*page().WB);
        QVERIFY(engine);
        QPointer<QMdiSubWindow> closed = page().frameWindow();
        closed->close();
        QCOMPARE(neighbour.TabPos, 0);
        const QList<QByteArray> historyAtClose = History;
        QVERIFY(QMetaObject::invokeMethod(engine, "loadStarted"));
        QVERIFY(QMetaObject::invokeMethod(engine, "loadFinished", Q_ARG(bool, true)));
        QVERIFY(QMetaObject::invokeMethod(engine, "titleChanged", Q_ARG(QString, QStringLiteral("Late"))));
        QVERIFY(!closed.isNull());
        QCOMPARE(m_main.tabs().label(0), QStringLiteral("Target"));
        QCOMPARE(History, historyAtClose);
        QTRY_VERIFY(closed.isNull());
    }
};

KELVRO_GUI_TEST_MAIN(TestPageEvents)
#include "test_page_events.moc"
