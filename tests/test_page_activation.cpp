// Page activation: the active page's routine is the message hook, and the
// tab strip follows the active page however it became active (a click into
// it, a tab, the frame's own keys, the close of the page in front).
#include "GuiTestMain.h"
#include "KeyboardRouting.h"
#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionTitleBar>

class TestPageActivation : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

    void openPages(int count)
    {
        for (int i = 0; i < count; ++i)
            OpenPage(QByteArray());
    }

    void clickTab(int index)
    {
        QTest::mouseClick(&m_main.tabs(), Qt::LeftButton, {}, m_main.tabs().tabRect(index).center());
    }

    // A click as the window system delivers it, at the middle of `widget`'s
    // `rect`: it passes through the window, as a user's does.
    static void clickInWindow(QWidget *widget, QRect rect = {})
    {
        const QPoint at = (rect.isNull() ? widget->rect() : rect).center();
        QTest::mouseClick(widget->window()->windowHandle(), Qt::LeftButton, {}, widget->mapTo(widget->window(), at));
    }

    [[nodiscard]] static bool keyboardIsIn(QWidget *widget)
    {
        return waitUntil([&] { return QApplication::focusWidget() == widget; });
    }

    // The tab strip selects the page in front, and that page's routine
    // is the hook.
    [[nodiscard]] bool stripFollowsThePageInFront()
    {
        return waitUntil([&] {
            TfrmPage *front = m_main.activePage();
            return front && m_main.tabs().TabIndex() == front->TabPos && routesThroughPage(front);
        });
    }

    // A maximised page has merged into the frame: its close box sits at the
    // right end of the menu bar.
    static void clickCloseBox(QMdiSubWindow *window)
    {
        if (QWidget *controls = frmMain->MainMenu->cornerWidget(Qt::TopRightCorner);
            window->isMaximized() && controls && controls->isVisible()) {
            QStyleOptionComplex options;
            options.initFrom(controls);
            options.subControls = QStyle::SC_All;
            const QRect box = controls->style()->subControlRect(QStyle::CC_MdiControls, &options,
                                                                QStyle::SC_MdiCloseButton, controls);
            QTest::mouseClick(controls, Qt::LeftButton, {}, box.center());
            return;
        }
        QStyleOptionTitleBar options;
        options.initFrom(window);
        options.subControls = QStyle::SC_All;
        options.titleBarFlags = window->windowFlags();
        options.titleBarState = int(window->windowState());
        options.rect = {0, 0, window->width(), window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &options, window)};
        const QRect box = window->style()->subControlRect(QStyle::CC_TitleBar, &options,
                                                          QStyle::SC_TitleBarCloseButton, window);
        QTest::mouseClick(window, Qt::LeftButton, {}, box.center());
    }

private slots:
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void theNewPageRoutesAndKeepsItsTab()
    {
        QVERIFY(routesThroughPage(Pages[0]));
        openPages(3);
        clickTab(2);
        QVERIFY(stripFollowsThePageInFront());
        QCOMPARE(m_main.activePage(), Pages[2]);
        OpenPage(QByteArray());
        QCOMPARE(m_main.tabs().TabIndex(), 4);
        QCOMPARE(m_main.activePage(), Pages[4]);
        QVERIFY(routesThroughPage(Pages[4]));
        for (int slot = 0; slot < 5; ++slot)
            QCOMPARE(Pages[slot]->TabPos, slot);
    }

    void aTabClickMovesTheRoutingToItsPage()
    {
        openPages(2);
        QSignalSpy userChanges(&m_main.tabs(), &TTabControl::changedByUser);
        clickTab(0);
        QCOMPARE(m_main.activePage(), Pages[0]);
        QVERIFY(stripFollowsThePageInFront());
        QCOMPARE(userChanges.count(), 1);
    }

    void aClickIntoAPageSelectsItsTab()
    {
        openPages(2);
        for (QMdiSubWindow *window : frmMain->mdiArea->subWindowList())
            window->showNormal();
        frmMain->mdiArea->tileSubWindows();
        QSignalSpy userChanges(&m_main.tabs(), &TTabControl::changedByUser);
        for (const int slot : {0, 1}) {
            QTest::mouseClick(Pages[slot]->edAddr, Qt::LeftButton);
            QCOMPARE(m_main.activePage(), Pages[slot]);
            QVERIFY(stripFollowsThePageInFront());
        }
        QCOMPARE(userChanges.count(), 0);
    }

    void theFramesOwnKeysKeepTheStripInStep_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Backtab) << (Qt::ControlModifier | Qt::ShiftModifier);
    }
    void theFramesOwnKeysKeepTheStripInStep()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        openPages(2);
        for (int round = 0; round < 2; ++round) {
            TfrmPage *before = m_main.activePage();
            QWidget *document = before->WB->documentWidget();
            document->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), document);
            QTest::keyClick(document, Qt::Key(key), modifiers);
            QTRY_VERIFY(m_main.activePage() != before);
            QVERIFY(stripFollowsThePageInFront());
            QVERIFY(!routesThroughPage(before));
        }
    }

    // Each click on the close box of the page in front closes it, and the
    // strip then selects the page that came to the front.
    void closingThePageInFrontOneClickEach()
    {
        openPages(3);
        for (int open = 4; open > 1; --open) {
            QPointer<QMdiSubWindow> front = m_main.activePage()->frameWindow();
            QVERIFY(front->isMaximized());
            clickCloseBox(front);
            QTRY_VERIFY(front.isNull());
            QCOMPARE(frmMain->mdiArea->subWindowList().size(), open - 1);
            QVERIFY(stripFollowsThePageInFront());
        }
    }

    // A B C D opened, then B and D brought forward by their tabs: each close
    // of the page in front brings back the one in front before it.
    void closingThePageInFrontBringsBackThePreviousOne()
    {
        openPages(3);
        QList<QPointer<TfrmPage>> opened(Pages.begin(), Pages.begin() + 4);
        for (const int tab : {1, 3}) {
            clickTab(tab);
            QVERIFY(stripFollowsThePageInFront());
        }
        QCOMPARE(m_main.activePage(), opened[3]);
        for (const int expected : {1, 2, 0}) {
            QPointer<QMdiSubWindow> front = m_main.activePage()->frameWindow();
            clickCloseBox(front);
            QTRY_VERIFY(front.isNull());
            QVERIFY(stripFollowsThePageInFront());
            QCOMPARE(m_main.activePage(), opened[expected]);
            QCOMPARE(m_main.tabs().TabIndex(), opened[expected]->TabPos);
        }
    }

    // Page 0 was left with the keyboard in its document, page 1 while its
    // address was being typed: each gets it back there, the typing goes on
    // where it stopped.
    void aPageBroughtForwardGetsTheKeyboardWhereItLastHadIt()
    {
        QTemporaryDir folder;
        clickInWindow(Pages[0]->edAddr);
        QTest::keyClicks(Pages[0]->edAddr, writePage(folder, QStringLiteral("a.html")));
        QTest::keyClick(Pages[0]->edAddr, Qt::Key_Return);
        QVERIFY(m_main.loads().waitFor(fileUrl(folder.filePath(QStringLiteral("a.html")))));
        QVERIFY(keyboardIsIn(Pages[0]->WB->documentWidget()));
        openPages(1);
        clickInWindow(Pages[1]->edAddr);
        QVERIFY(keyboardIsIn(Pages[1]->edAddr));
        QTest::keyClicks(Pages[1]->edAddr, QStringLiteral("exam"));

        for (int round = 0; round < 2; ++round) {
            clickInWindow(&m_main.tabs(), m_main.tabs().tabRect(0));
            QVERIFY(stripFollowsThePageInFront());
            QVERIFY(keyboardIsIn(Pages[0]->WB->documentWidget()));
            clickInWindow(&m_main.tabs(), m_main.tabs().tabRect(1));
            QVERIFY(stripFollowsThePageInFront());
            QVERIFY(keyboardIsIn(Pages[1]->edAddr));
        }
        QTest::keyClicks(Pages[1]->edAddr, QStringLiteral("ple"));
        QCOMPARE(Pages[1]->edAddr->text(), QStringLiteral("example"));
    }

    void closingThePageInFrontGivesTheKeyboardBackToTheOneBehind()
    {
        clickInWindow(Pages[0]->edAddr);
        QTest::keyClicks(Pages[0]->edAddr, QStringLiteral("typed"));
        openPages(1);
        clickInWindow(Pages[1]->WB->documentWidget());
        QVERIFY(keyboardIsIn(Pages[1]->WB->documentWidget()));
        clickCloseBox(Pages[1]->frameWindow());
        QVERIFY(stripFollowsThePageInFront());
        QCOMPARE(m_main.activePage(), Pages[0]);
        QVERIFY(keyboardIsIn(Pages[0]->edAddr));
        QCOMPARE(Pages[0]->edAddr->text(), QStringLiteral("typed"));
    }

    // Where a click brings a page forward, the keyboard goes where the
    // click was, not where the page last had it.
    void aClickIntoAPageBehindPutsTheKeyboardWhereItWas()
    {
        openPages(1);
        for (QMdiSubWindow *window : frmMain->mdiArea->subWindowList())
            window->showNormal();
        frmMain->mdiArea->tileSubWindows();
        clickInWindow(Pages[0]->WB->documentWidget());
        QVERIFY(keyboardIsIn(Pages[0]->WB->documentWidget()));
        clickInWindow(Pages[1]->edAddr);
        QVERIFY(keyboardIsIn(Pages[1]->edAddr));
        clickInWindow(Pages[0]->edAddr);
        QVERIFY(stripFollowsThePageInFront());
        QCOMPARE(m_main.activePage(), Pages[0]);
        QVERIFY(keyboardIsIn(Pages[0]->edAddr));
        clickInWindow(Pages[1]->WB->documentWidget());
        QCOMPARE(m_main.activePage(), Pages[1]);
        QVERIFY(keyboardIsIn(Pages[1]->WB->documentWidget()));
    }

    void closingABackgroundPageKeepsTheActiveRouting()
    {
        openPages(2);
        TfrmPage *active = Pages[2];
        QVERIFY(routesThroughPage(active));
        QVERIFY(MainWindowFixture::closePage(Pages[0]));
        QVERIFY(routesThroughPage(active));
        QCOMPARE(m_main.tabs().TabIndex(), active->TabPos);
    }

    void closingTheActivePageLeavesNoHookOfIt()
    {
        openPages(1);
        QPointer<TfrmPage> closing = Pages[1];
        QVERIFY(MainWindowFixture::closePage(closing));
        QVERIFY(closing.isNull());
        QVERIFY(stripFollowsThePageInFront());
        QVERIFY(routesThroughPage(Pages[0]));
    }

    void focusOnTheStripLeavesNoHookUntilAPageIsActiveAgain()
    {
        openPages(1);
        m_main.tabs().setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &m_main.tabs());
        QVERIFY(!Application::instance()->OnMessage);
        Pages[1]->edAddr->setFocus();
        QVERIFY(stripFollowsThePageInFront());
        QCOMPARE(m_main.activePage(), Pages[1]);
    }

    // A hook that was in the slot before a page came is back once no page
    // is active.
    void theHookFoundAtActivationIsPutBack()
    {
        m_main.tabs().setFocus();
        QTRY_VERIFY(!Application::instance()->OnMessage);
        int seen = 0;
        Application::instance()->OnMessage = {this, [&](QObject *, QEvent *, bool &) { ++seen; }};
        Pages[0]->edAddr->setFocus();
        QTRY_VERIFY(routesThroughPage(Pages[0]));
        QVERIFY(Pages[0]->SavedOnMessage.runsOn(this));
        m_main.tabs().setFocus();
        QTRY_VERIFY(Application::instance()->OnMessage.runsOn(this));
        Application::instance()->OnMessage = {};
        QVERIFY(seen > 0);
    }
};

KELVRO_GUI_TEST_MAIN(TestPageActivation)
#include "test_page_activation.moc"
