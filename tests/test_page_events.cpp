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
#include <QMenu>
#include <QMouseEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>

class TestPageEvents : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmPage &page() { return *Pages[0]; }

    // Where the opener page's parts are.
    static constexpr QPoint DecoyAt{150, 30};
    static constexpr QPoint ScriptButtonAt{150, 130};
    static constexpr QPoint SendButtonAt{150, 230};
    static constexpr QPoint AskedLinkAt{150, 330};

    // Moves the pointer over the link at `at` until the page has taken it
    // for its last link. A document fresh from its load may miss the first
    // moves. The moves go to the document itself, as with a pop-up menu of
    // the engine's open.
    [[nodiscard]] bool hover(QWidget *document, QPoint at, const QString &link)
    {
        return waitUntil(
            [&] {
                for (const QPoint point : {at + QPoint(1, 1), at}) {
                    QMouseEvent move(QEvent::MouseMove, point, document->mapToGlobal(point), Qt::NoButton,
                                     Qt::NoButton, Qt::NoModifier);
                    QApplication::sendEvent(document, &move);
                }
                return page().LastLink == link.toUtf8();
            },
            10000);
    }

    [[nodiscard]] static bool triggerMenuItem(QMenu *menu, const QString &text)
    {
        if (!menu)
            return false;
        for (QAction *action : menu->actions()) {
            if (action->text() == text) {
                action->trigger();
                menu->close();
                return true;
            }
        }
        qWarning("no item \"%s\" in the menu", qPrintable(text));
        return false;
    }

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
        // A decoy link to hover last, above what asks for a new window.
        const QByteArray box = "style='position:absolute;left:0;width:300px;height:60px;display:block;top:";
        m_server.add("/opener", {"<html><head><title>Opener</title></head><body>"
                                 "<a href='/decoy.html' " + box + "0px'>decoy</a>"
                                 "<button onclick=\"window.open('/page3.html')\" " + box + "100px'>script</button>"
                                 "<form action='/found.html' target='_blank'><input type=hidden name=q value=kelvro>"
                                 "<button " + box + "200px'>send</button></form>"
                                 "<a href='/asked.html' " + box + "300px'>asked</a></body></html>"});
        // Each says in its title whether it has an opener and where it came from.
        const LocalHttpServer::Page telling{"<html><head><script>"
                                            "document.title = (window.opener ? 'opener' : 'no opener')"
                                            " + ', from ' + (document.referrer || 'nowhere');"
                                            "</script></head><body>opened</body></html>"};
        for (const char *path : {"/page3.html", "/found.html", "/asked.html", "/decoy.html"})
            m_server.add(path, telling);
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
        const QString target = m_server.url("/target");
        QVERIFY(waitUntil([&] { return Pages[1]->WB->LocationURL() == target; }, 30000));
        QCOMPARE(page().WB->LocationURL(), m_server.url("/links"));
    }

    // Whichever link the pointer was over last, the new tab shows what the
    // document asked for, filled by the engine: a script's window keeps its
    // opener and referrer, a form its data. Once loaded, the new page's
    // address is the newest entry of the history.
    void newWindowShowsWhatTheDocumentAskedFor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<QString>("title");
        const QString opener = m_server.url("/opener");
        QTest::newRow("script window") << "script" << QByteArray("/page3.html") << "opener, from " + opener;
        // A form aimed at a new window gives it no opener on the newer
        // engines, as a link with that target does.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        const QString formOpener = QStringLiteral("no opener");
#else
        const QString formOpener = QStringLiteral("opener");
#endif
        QTest::newRow("form aimed at a new window") << "form" << QByteArray("/found.html?q=kelvro")
                                                    << formOpener + ", from " + opener;
        QTest::newRow("Open link in new tab") << "menu" << QByteArray("/asked.html") << "no opener, from nowhere";
    }
    void newWindowShowsWhatTheDocumentAskedFor()
    {
        QFETCH(QString, how);
        QFETCH(QByteArray, asked);
        QFETCH(QString, title);
        QVERIFY(load(m_server.url("/opener")));
        QWidget *document = page().WB->documentWidget();
        const QByteArray servedPath = asked.split('?').constFirst(); // the server counts paths without the query
        const int requestsBefore = m_server.requests(servedPath);
        const int decoyRequestsBefore = m_server.requests("/decoy.html");
        QPointer<QMenu> menu;
        if (how == "menu") {
            QVERIFY(hover(document, AskedLinkAt, m_server.url("/asked.html")));
            QTest::mouseClick(document, Qt::RightButton, {}, AskedLinkAt);
            QVERIFY(waitUntil([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }));
        }
        QVERIFY(hover(document, DecoyAt, m_server.url("/decoy.html")));
        if (how == "script")
            QTest::mouseClick(document, Qt::LeftButton, {}, ScriptButtonAt);
        else if (how == "form")
            QTest::mouseClick(document, Qt::LeftButton, {}, SendButtonAt);
        else
            QVERIFY(triggerMenuItem(menu, QStringLiteral("Open link in new tab")));

        QVERIFY(waitUntil([] { return PageUsed[1]; }, 10000));
        TfrmPage &opened = *Pages[1];
        QCOMPARE(opened.TabPos, 1);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QCOMPARE(m_main.activePage(), &opened);
        const QString url = m_server.url(asked);
        const auto loaded = [&] {
            return opened.windowTitle() == title && !History.isEmpty() && History.first() == url.toUtf8();
        };
        QVERIFY2(waitUntil(loaded, 30000), qPrintable(opened.windowTitle() + " / " + QString::fromUtf8(History.first())));
        QCOMPARE(opened.edAddr->text(), url);
        QVERIFY(opened.lstHistory->isHidden());
        QCOMPARE(m_server.requests(servedPath), requestsBefore + 1);
        QCOMPARE(m_server.requests("/decoy.html"), decoyRequestsBefore);
        QCOMPARE(page().LastLink, m_server.url("/decoy.html").toUtf8());
        QCOMPARE(page().WB->LocationURL(), m_server.url("/opener"));
    }

    // The engine fills the new page; nothing is sent there or recorded
    // before. With every slot taken, the window is refused.
    void newWindowGetsAnUnsentPageAndAFullTableNone()
    {
        const QList<QByteArray> historyBefore = History;
        TWebBrowser *browser = nullptr;
        bool cancel = false;
        page().WB->OnNewWindow2(browser, cancel);
        QVERIFY(!cancel);
        QVERIFY(PageUsed[1]);
        QCOMPARE(browser, Pages[1]->WB);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        QCOMPARE(Pages[1]->edAddr->text(), QString());
        QVERIFY(Pages[1]->lstHistory->isHidden());
        QCOMPARE(History, historyBefore);

        QVERIFY(fillPageTable());
        browser = nullptr;
        cancel = false;
        page().WB->OnNewWindow2(browser, cancel);
        QVERIFY(cancel);
        QCOMPARE(browser, nullptr);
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
    }

    // What the user typed and left in the box stays through late events for
    // the location it was typed over (a new page's first, blank one may come
    // after the user typed and went to another tab); when the page really
    // moves, the box follows it.
    void typedAndLeftTextStaysUntilThePageMoves()
    {
        QVERIFY(load(m_server.url("/titled")));
        QVERIFY(load(m_server.url("/target")));
        page().edAddr->setFocus();
        page().edAddr->selectAll();
        QTest::keyClicks(page().edAddr, QStringLiteral("typed"));
        page().edAddr->clearFocus();
        QVERIFY(!page().edAddr->hasFocus());
        page().WB->OnProgressChange(100, 100);
        QCOMPARE(page().edAddr->text(), QStringLiteral("typed"));
        page().cmdBack->click();
        QVERIFY(m_main.loads().waitFor(m_server.url("/titled")));
        QTRY_COMPARE(page().edAddr->text(), m_server.url("/titled"));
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
