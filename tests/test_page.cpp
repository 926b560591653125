// The page window: its hand-computed layout, navigation typed into the
// address box, the tool bar's commands, hints and pictures.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

// The browser control is a widget like any other: raise() brings it up.
static_assert(requires(TWebBrowser &browser) { browser.raise(); });

// Drives the first page of a freshly opened main window through real widgets: keys into the
// address box, clicks on tool buttons and a few direct calls. Navigation tests write small HTML
// files, start a load and wait for its file URL before the next step, because loads finish
// asynchronously. Each test runs between init and cleanup, so no tabs or history carry over, while
// the page folder is shared.
class TestPage : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    // Lives as long as the test object, so tests may write the same file names here again.
    QTemporaryDir m_pages;

    // Looks the slot up at each call, and relies on init having opened a page there.
    TfrmPage &page() { return *Pages[0]; }

    // Selecting everything first makes the typed text replace the old address instead of adding to
    // it. Return only submits; callers wait for the load or the error themselves.
    void typeAddress(TfrmPage &page, const QString &address)
    {
        page.edAddr->setFocus();
        page.edAddr->selectAll();
        QTest::keyClicks(page.edAddr, address);
        QTest::keyClick(page.edAddr, Qt::Key_Return);
    }


private slots:
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void laysItselfOut_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("small") << QSize(640, 480);
        QTest::newRow("large") << QSize(1100, 760);
    }
    void laysItselfOut()
    {
        QFETCH(QSize, windowSize);
        frmMain->resize(windowSize);
        TfrmPage &p = page();
        // The page follows the frame through events, so its size is polled until it settles; the
        // measurements below depend on that.
        QTRY_COMPARE(p.frameWindow()->size(), frmMain->mdiArea->viewport()->size());
        QVERIFY(p.frameWindow()->isMaximized());
        const int w = p.width();
        const int h = p.height();
        const int boxHeight = p.edAddr->sizeHint().height();
        QCOMPARE(p.panelAddr->geometry().left(), 176);
        // The box sits 1 pixel inside the address panel. With w = 640 it is 640 - 176 - 1 - 2 =
        // 461 wide, as is the history list, which starts at 177 in page coordinates.
        QCOMPARE(p.edAddr->geometry(), QRect(1, 1, w - 176 - 1 - 2, boxHeight));
        QCOMPARE(p.panelTop->geometry(), QRect(0, 0, w, boxHeight + 5));
        QCOMPARE(p.lstHistory->geometry(), QRect(177, boxHeight + 6, w - 179, 124));
        // Browser and status bar share the height below the top panel without a gap. With h = 400
        // and boxHeight = 22, the browser starts at 27 and is 354 high, ending at 381, where the
        // status bar begins.
        QCOMPARE(p.WB->geometry(), QRect(0, boxHeight + 5, w, h - 19 - boxHeight - 5));
        QCOMPARE(p.StatusBar->geometry(), QRect(0, h - 19, w, 19));
        // Overlaps the browser's lowest 13 pixels, directly above the status bar.
        QCOMPARE(p.ProgressBar->geometry(), QRect(5, h - 19 - 13, w - 5, 13));
        // QRect::right() is the last pixel inside, so the bar ends right before the address panel
        // at 176 and, being 165 wide, starts at 11.
        QCOMPARE(p.ToolBar->geometry().right(), 175);
        QCOMPARE(p.ToolBar->width(), 165);
    }

    void firstNavigationHidesTheSuggestionListAndShowsBlank()
    {
        QVERIFY(!page().lstHistory->isVisible());
        QVERIFY(!page().ProgressBar->isVisible());
        QCOMPARE(page().edAddr->text(), QString());
        QCOMPARE(page().WB->LocationURL(), QString());
    }

    void navigatesToATypedAddressAndBackAndForward()
    {
        const QString first = writePage(m_pages, QStringLiteral("first.html"));
        const QString second = writePage(m_pages, QStringLiteral("second.html"));
        typeAddress(page(), first);
        QVERIFY(m_main.loads().waitFor(fileUrl(first)));
        typeAddress(page(), second);
        QVERIFY(m_main.loads().waitFor(fileUrl(second)));

        // Both loads have completed by now, so Back has an earlier page to return to and Forward
        // has a later one.
        page().cmdBack->click();
        QVERIFY(m_main.loads().waitFor(fileUrl(first)));
        page().cmdNext->click();
        QVERIFY(m_main.loads().waitFor(fileUrl(second)));
        page().cmdRefresh->click();
        QVERIFY(m_main.loads().waitFor(fileUrl(second)));
    }

    // The engine starts the load of a Back asynchronously, so a fresh page's
    // Back is judged once a Back pressed after it, on a page that has an
    // earlier page, has started and completed its load.
    void backWithNoEarlierPageDoesNothing()
    {
        TfrmPage &fresh = page();
        int freshStarts = 0;
        const auto freshHandler = fresh.WB->OnProgressChange;
        // Wraps the page's own handler and still calls it, so the page behaves as usual. A report
        // of progress 0 counts as the start of a load, since the comparison adds 1 for it and 0
        // otherwise.
        fresh.WB->OnProgressChange = [&](int progress, int progressMax) {
            freshHandler(progress, progressMax);
            freshStarts += progress == 0;
        };
        const QString first = writePage(m_pages, QStringLiteral("first.html"));
        const QString second = writePage(m_pages, QStringLiteral("second.html"));
        OpenPage(first.toUtf8());
        TfrmPage &visited = *Pages[1];
        LoadWatcher visitedLoads(*visited.WB);
        QVERIFY(visitedLoads.waitFor(fileUrl(first)));
        visited.NavigateTo(second.toUtf8());
        QVERIFY(visitedLoads.waitFor(fileUrl(second)));

        // Set up before the clicks, because a modal box would hold up the click that opened it.
        const ModalAnswer<QDialog> box = refuseAnyBox();
        fresh.cmdBack->click();
        visited.cmdBack->click();
        QVERIFY(visitedLoads.waitFor(fileUrl(first)));
        // The counting handler refers to locals of this test, so the page's own one is put back
        // once the waiting is over.
        fresh.WB->OnProgressChange = freshHandler;
        QCOMPARE(freshStarts, 0);
        QVERIFY(!fresh.WB->Busy());
        QCOMPARE(fresh.WB->LocationURL(), QString());
        QVERIFY2(!box.given(), "Back with no earlier page showed a box");
    }

    void copyTabOpensTheSameAddressInANewTab()
    {
        const QString shown = writePage(m_pages, QStringLiteral("shown.html"));
        typeAddress(page(), shown);
        QVERIFY(m_main.loads().waitFor(fileUrl(shown)));
        page().cmdCopyTab->click();
        QVERIFY(PageUsed[1]);
        QCOMPARE(Pages[1]->TabPos, 1);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        LoadWatcher copy(*Pages[1]->WB);
        QVERIFY(copy.waitFor(fileUrl(shown)));
    }

    void copyTabOfABlankPageOpensBlank()
    {
        page().cmdCopyTab->click();
        QVERIFY(PageUsed[1]);
        LoadWatcher copy(*Pages[1]->WB);
        QVERIFY(copy.waitFor(QString()));
        QCOMPARE(Pages[1]->edAddr->text(), QString());
    }

    void anAddressThatNamesNothingIsAnError()
    {
        // Called directly, the exception reaches the test; typed into the box, the same kind of
        // failure ends in a message box, as the next test shows.
        QVERIFY_THROWS_EXCEPTION(std::exception, page().NavigateTo("a b c"));
        // The rejected text stays in the address box.
        QCOMPARE(page().edAddr->text(), QStringLiteral("a b c"));
    }

    void anErrorInACommandIsShownAndTheProgramGoesOn()
    {
        Application::instance()->setTitle(QStringLiteral("Kelvro"));
        QString caption, text;
        // Must exist before the address is typed, since the box appears while Return is being
        // handled. It copies the texts while the box is open, then accepts it so the test can go
        // on.
        const ModalAnswer<QMessageBox> error([&](QMessageBox &box) {
            caption = box.windowTitle();
            text = box.text();
            box.accept();
        });
        // An address with an empty part; typed words would be searched for.
        typeAddress(page(), QStringLiteral("a..b"));
        QVERIFY(error.given());
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QVERIFY2(text.contains(QStringLiteral("a..b")), qPrintable(text));
        const QString after = writePage(m_pages, QStringLiteral("after.html"));
        typeAddress(page(), after);
        QVERIFY(m_main.loads().waitFor(fileUrl(after)));
    }

    void theMessageHookSeesEventsFirst()
    {
        int keys = 0;
        const Application::MessageHook saved = Application::instance()->OnMessage;
        Application::instance()->OnMessage = {this, [&](QObject *receiver, QEvent *event, bool &handled) {
                                                  // Each typed character sends a press and a release;
                                                  // counting presses to the address box alone gives 3
                                                  // for "xyz".
                                                  if (receiver == page().edAddr && event->type() == QEvent::KeyPress) {
                                                      ++keys;
                                                      // Marks the key as dealt with, so it never reaches
                                                      // the box and its text stays empty.
                                                      handled = true;
                                                  }
                                              }};
        QTest::keyClicks(page().edAddr, QStringLiteral("xyz"));
        // Restored before the comparisons, because a failing QCOMPARE returns at once and would
        // leave a hook that refers to the dead counter.
        Application::instance()->OnMessage = saved;
        QCOMPARE(keys, 3);
        QCOMPARE(page().edAddr->text(), QString());
    }

    void showsStatusTexts()
    {
        // The two escaped bytes are the UTF-8 form of ä, so this checks that the status text is
        // decoded as UTF-8.
        page().ShowStatus("Loading \xc3\xa4");
        QCOMPARE(page().StatusBar->currentMessage(), QStringLiteral("Loading ä"));
        page().ShowStatus("");
        QCOMPARE(page().StatusBar->currentMessage(), QString());
    }

    void toolBarHintsAndPictures_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("picture");
        QTest::newRow("copy tab") << "cmdCopyTab" << "Copy tab" << "copytab";
        QTest::newRow("favorite") << "cmdFavorite" << "" << "favorite";
        QTest::newRow("stop") << "cmdBreak" << "Stop" << "stop";
        QTest::newRow("back") << "cmdBack" << "Move backward" << "back";
        QTest::newRow("forward") << "cmdNext" << "Move forward" << "forward";
        QTest::newRow("refresh") << "cmdRefresh" << "Refresh" << "refresh";
    }
    void toolBarHintsAndPictures()
    {
        QFETCH(QString, button);
        QFETCH(QString, hint);
        QFETCH(QString, picture);
        // Finds the button by object name, so the first data column must match those names
        // exactly.
        auto *tool = page().findChild<QToolButton *>(button);
        QVERIFY(tool);
        QCOMPARE(tool->toolTip(), hint);
        QCOMPARE(tool->width(), 23);
        const QIcon expected(QStringLiteral(":/page/") + picture);
        // Without this check, a missing picture could compare equal to a button that has no icon
        // either.
        QVERIFY(!expected.pixmap(16).isNull());
        // QPixmap has no comparison of its own, so the pixels are compared as images.
        QCOMPARE(tool->icon().pixmap(16).toImage(), expected.pixmap(16).toImage());
    }

    void toolBarOrder()
    {
        QStringList order;
        QList<QToolButton *> buttons = page().ToolBar->findChildren<QToolButton *>();
        // findChildren does not promise left-to-right order, so the buttons are sorted by position
        // first.
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (QToolButton *b : buttons)
            order << b->objectName();
        QCOMPARE(order, QStringList({"cmdCopyTab", "cmdFavorite", "cmdBreak", "cmdBack", "cmdNext", "cmdRefresh"}));
        // Separators of 8, 8, 8 and 3 pixels between them.
        QCOMPARE(page().cmdFavorite->x() - page().cmdCopyTab->x(), 23 + 8);
        // Left edges lie one button width plus the separator apart, here 26 pixels. Six buttons of
        // 23 and 27 pixels of separators add up to the bar's 165.
        QCOMPARE(page().cmdRefresh->x() - page().cmdNext->x(), 23 + 3);
    }
};

KELVRO_GUI_TEST_MAIN(TestPage)
#include "test_page.moc"
