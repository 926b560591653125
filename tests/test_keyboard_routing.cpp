// The active page's keyboard routing: the events for its browser are
// delivered and offered to the document's browser keys, those for every
// other control pass untouched, and Backspace, Left and Right stay the
// document's own.
#include "GuiTestMain.h"
#include "KeyboardRouting.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"

#include <QLineEdit>

// Opens a real main window and sends keys to its page, to see whether they end in the document, in
// another control or with the browser's accelerator object. init and cleanup give each test a
// window of its own, while the server is filled once and shared. load and the two focus helpers
// bring the page into the state a test needs before it sends keys. The pages report what reached
// them through their title, and an AcceleratorSpy records which keys were offered.
class TestKeyboardRouting : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;

    // Looked up anew on each call, so it follows the page of the current window. It must not be
    // called once that page is closed.
    TfrmPage &page() { return *Pages[0]; }
    QWidget *document() { return page().WB->documentWidget(); }

    [[nodiscard]] bool load(const QString &url)
    {
        // NavigateTo comes back before the page is there, so the wait for this very address is
        // part of loading.
        page().NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url);
    }

    [[nodiscard]] bool focusDocument()
    {
        document()->setFocus();
        // The focus may change only after events have been handled, so it is waited for, not
        // assumed.
        return waitUntil([&] { return QApplication::focusWidget() == document(); });
    }

    // A click into the page's text field, which the field pages put at the
    // top left; the field shows its text in brackets as the title.
    [[nodiscard]] bool focusField()
    {
        if (!focusDocument())
            return false;
        // The click is repeated every half second, as one that comes too early may be lost. The
        // title "[]" stands for a focused, empty field, so this has to be called before anything
        // is typed.
        return waitUntil([&] {
            QTest::mouseClick(document(), Qt::LeftButton, {}, {50, 20});
            return waitUntil([&] { return page().windowTitle() == QStringLiteral("[]"); }, 500);
        });
    }

    static QByteArray fieldPage(const QByteArray &title, const QByteArray &rest = {})
    {
        // Each input writes the whole value into the title, so a lost, doubled or misplaced letter
        // can be read from the window title.
        return "<html><head><title>" + title + "</title></head><body>"
               "<input id=f style='position:absolute;left:0;top:0;width:300px;height:40px'"
               " onfocus=\"document.title='['+this.value+']'\""
               " oninput=\"document.title='['+this.value+']'\">" + rest;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.add("/one", {"<html><head><title>one</title></head><body>one</body></html>"});
        m_server.add("/two", {"<html><head><title>two</title></head><body>two</body></html>"});
        m_server.add("/field", {fieldPage("field", "</body></html>")});
        // Counts its own loads in the tab's session.
        m_server.add("/loads", {"<html><head><title>-</title></head><body><script>"
                                "sessionStorage.n = (+sessionStorage.n || 0) + 1;"
                                "document.title = 'loads ' + sessionStorage.n</script></body></html>"});
        // Sent on its own, the first part already has the title and the field, so the page can be
        // used while the load stays unfinished until release is called.
        const QByteArray firstPart = fieldPage("slow") + QByteArray(4096, ' ');
        m_server.add("/slow", {firstPart + "</body></html>", "text/html; charset=utf-8", firstPart.size()});
    }

    // A new page also means a new session for the counter of /loads, so both tests using it can
    // expect it to begin at 1.
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void keysForThePageControlsReachThemAndNeverTheDocument()
    {
        QVERIFY(load(m_server.url("/one")));
        AcceleratorSpy *spy = spyOnAccelerators(page());
        QVERIFY(spy);
        page().edAddr->setFocus();
        page().edAddr->clear();
        QTest::keyClicks(page().edAddr, QStringLiteral("ab"));
        // F5 here would reload the page if it were offered; it must also leave the typed "ab"
        // alone.
        QTest::keyClick(page().edAddr, Qt::Key_F5);
        QCOMPARE(page().edAddr->text(), QStringLiteral("ab"));
        QTest::keyClick(page().cmdBack, Qt::Key_F5);
        QTest::keyClick(page().ToolBar, Qt::Key_R, Qt::ControlModifier);
        m_main.tabs().setFocus();
        QTest::keyClick(&m_main.tabs(), Qt::Key_F5);
        QVERIFY(spy->keys().isEmpty());

        // The same key for the document is offered.
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_X);
        // Shows that the empty list above means no offers, and not a spy that hears nothing.
        QVERIFY(spy->wasOffered(Qt::Key_X));
    }

    void refreshesFromTheDocument()
    {
        // The server outlives the single tests and another one loads this page too, so the count
        // is taken as a difference.
        const int requestsBefore = m_server.requests("/loads");
        QVERIFY(load(m_server.url("/loads")));
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("loads 1"));
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(page().windowTitle(), QStringLiteral("loads 2"), 10000);
        // The script names the page before its load ends, and while the
        // browser is busy no key is offered: the next key waits for the end.
        QTRY_VERIFY(!page().WB->Busy());
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_R, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(page().windowTitle(), QStringLiteral("loads 3"), 10000);
        // One load and two refreshes make three requests, so neither refresh was answered without
        // asking the server.
        QCOMPARE(m_server.requests("/loads"), requestsBefore + 3);
    }

    void goesBackAndForwardWithAltAndTheArrows()
    {
        QVERIFY(load(m_server.url("/one")));
        QVERIFY(load(m_server.url("/two")));
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_Left, Qt::AltModifier);
        QVERIFY(m_main.loads().waitFor(m_server.url("/one")));
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_Right, Qt::AltModifier);
        QVERIFY(m_main.loads().waitFor(m_server.url("/two")));
    }

    // Backspace deletes, Left and Right move the caret, letters arrive
    // once; none of the three is offered, and nothing goes back.
    void editingKeysStayTheDocumentsOwn()
    {
        // Gives the browser a page to go back to; without it a Backspace taken as "back" would go
        // unnoticed.
        QVERIFY(load(m_server.url("/one")));
        QVERIFY(load(m_server.url("/field")));
        AcceleratorSpy *spy = spyOnAccelerators(page());
        QVERIFY(spy);
        QVERIFY(focusField());
        // The field goes from "ac" with the caret moved left, to "abc", right to the end, "abcdd",
        // and Backspace leaves "abcd". A key lost or handled twice would give another text.
        QTest::keyClicks(document(), QStringLiteral("ac"));
        QTest::keyClick(document(), Qt::Key_Left);
        QTest::keyClick(document(), Qt::Key_B);
        QTest::keyClick(document(), Qt::Key_Right);
        QTest::keyClicks(document(), QStringLiteral("dd"));
        QTest::keyClick(document(), Qt::Key_Backspace);
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("[abcd]"));
        QCOMPARE(page().WB->LocationURL(), m_server.url("/field"));
        QVERIFY(spy->wasOffered(Qt::Key_A));
        for (const int key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Right})
            QVERIFY2(!spy->wasOffered(key), qPrintable(QString::number(key, 16)));
    }

    void backspaceOutsideAFieldGoesNowhere()
    {
        QVERIFY(load(m_server.url("/one")));
        QVERIFY(load(m_server.url("/loads")));
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("loads 1"));
        QVERIFY(focusDocument());
        QTest::keyClick(document(), Qt::Key_Backspace);
        // The reload comes after the Backspace, so once it is there the
        // Backspace has long been dealt with.
        QTest::keyClick(document(), Qt::Key_F5);
        QTRY_COMPARE_WITH_TIMEOUT(page().windowTitle(), QStringLiteral("loads 2"), 10000);
        // Had Backspace gone back, F5 would have reloaded /one and the title would not have
        // counted to 2.
        QCOMPARE(page().WB->LocationURL(), m_server.url("/loads"));
    }

    void whileBusyKeysReachTheDocumentButNoneIsOffered()
    {
        QVERIFY(load(m_server.url("/one")));
        AcceleratorSpy *spy = spyOnAccelerators(page());
        QVERIFY(spy);
        // Not load(), which would wait for an end that comes only after the release below.
        page().NavigateTo(m_server.url("/slow").toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(page().windowTitle(), QStringLiteral("slow"), 10000);
        QVERIFY(page().WB->Busy());
        QVERIFY(focusField());
        // Drops what was offered while the focus was being set, so the check below is about the
        // next keys alone.
        spy->offers.clear();
        QTest::keyClicks(document(), QStringLiteral("xy"));
        QTest::keyClick(document(), Qt::Key_F5);
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("[xy]"));
        // Still busy after the keys, so they were all handled during the load and the empty list
        // of offers is down to that.
        QVERIFY(page().WB->Busy());
        QVERIFY(spy->offers.isEmpty());
        m_server.release("/slow");
        QVERIFY(m_main.loads().waitFor(m_server.url("/slow")));
        // The typed text is still there after the end of the load, so F5 was not kept back and
        // carried out late.
        QCOMPARE(page().windowTitle(), QStringLiteral("[xy]"));
    }

    void theAcceleratorObjectIsHeldUntilThePageCloses()
    {
        QVERIFY(load(m_server.url("/one")));
        QVERIFY(spyOnAccelerators(page()));
        // A weak pointer watches the object without keeping it alive, so its expiry shows that the
        // page has let go of it.
        const std::weak_ptr<TInPlaceActiveObject> held = page().InPlaceObject;
        QTest::mouseMove(document(), {5, 5});
        // Another event for the document must find the same object in use, not a newly fetched
        // one.
        QCOMPARE(page().InPlaceObject, held.lock());
        QVERIFY(routesThroughPage(&page()));
        QVERIFY(MainWindowFixture::closePage(&page()));
        QVERIFY(held.expired());
        // With its page closed, the application's message hook has to be empty as well.
        QVERIFY(!Application::instance()->OnMessage);
    }

    // Whoever still holds a browser's accelerator object after the browser
    // went finds it doing nothing.
    void anAcceleratorObjectOutlivesItsBrowser()
    {
        QVERIFY(load(m_server.url("/one")));
        const std::shared_ptr<TInPlaceActiveObject> accelerators = page().WB->InPlaceActiveObject();
        QVERIFY(accelerators);
        // Taken before the page closes, since page() cannot be used afterwards. It turns null when
        // the browser is destroyed, which may happen later from the event loop, hence the wait.
        QPointer<TWebBrowser> browser = page().WB;
        QVERIFY(MainWindowFixture::closePage(&page()));
        QTRY_VERIFY(browser.isNull());
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        // With the browser gone the key has to be reported as not handled, although the object
        // itself is still held here.
        QVERIFY(!accelerators->TranslateAccelerator(frmMain, &f5));
    }

    void theHookGoesWithTheWindowsAtShutdown()
    {
        // If the routing is not in place yet, focusing the document gets a chance to set it up;
        // the next check then insists on it.
        QVERIFY(routesThroughPage(&page()) || focusDocument());
        QVERIFY(routesThroughPage(&page()));
        // cleanup closes the window once more after this, so close has to bear a second call.
        m_main.close();
        QVERIFY(!Application::instance()->OnMessage);
        QVERIFY(!Application::instance()->OnMessage.Routine);
    }
};

KELVRO_GUI_TEST_MAIN(TestKeyboardRouting)
#include "test_keyboard_routing.moc"
