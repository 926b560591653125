// The keys of the frame every browser has: to the address box, a new page
// to type into, closing, walking the strip and picking a tab by number, a
// middle click on a tab, Escape stopping a load, and the whole screen. They
// are pressed where the user would be: in the document, the address box or
// on the tool bar.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "tabs/TabSteps.h"

#include <QApplication>

namespace {

enum class Place { Document, AddressBox, ToolBar };

QWidget *widgetAt(TfrmPage &page, Place place)
{
    switch (place) {
    case Place::Document:
        return page.WB->documentWidget();
    case Place::AddressBox:
        return page.edAddr;
    case Place::ToolBar:
        return page.cmdBack;
    }
    return nullptr;
}

[[nodiscard]] bool giveKeyboardTo(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    return waitUntil([widget] { return QApplication::focusWidget() == widget; });
}

void press(QWidget *widget, const QKeySequence &key)
{
    const QKeyCombination combination = key[0];
    QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
}

} // namespace

class FrameKeysTest : public QObject {
    Q_OBJECT

    MainWindowFixture m_main;
    LocalHttpServer m_server;

    TfrmMain &main() const { return *frmMain; }

    // `count` pages in all, each on a page of its own, the first in front.
    [[nodiscard]] bool openPages(int count)
    {
        for (int i = 1; i < count; ++i)
            OpenPage(m_server.url("/page" + QByteArray::number(i)).toUtf8());
        frmMain->TabControl->setTabIndex(0);
        PageOfTab(0)->BringToFront();
        return waitUntil([this] { return m_main.activePage() == PageOfTab(0); });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        for (int i = 1; i < 4; ++i)
            m_server.on("/page" + QByteArray::number(i), [](const LocalHttpServer::Request &, QTcpSocket *socket) {
                LocalHttpServer::replyHtml(socket, "<html><body><p>a page</p></body></html>");
            });
        m_server.add("/slow", LocalHttpServer::heldBack("<p>the rest</p></body></html>"));
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void stepsAlongTheStrip()
    {
        QCOMPARE(steppedTab(2, 3, 1), 0);
        QCOMPARE(steppedTab(0, 3, -1), 2);
        QCOMPARE(steppedTab(0, 1, 1), 0);
        QCOMPARE(steppedTab(-1, 0, 1), -1);
        QCOMPARE(tabOfDigit(1, 3), 0);
        QCOMPARE(tabOfDigit(8, 3), -1);
        QCOMPARE(tabOfDigit(8, 8), 7);
        QCOMPARE(tabOfDigit(9, 12), 11);
        QCOMPARE(tabOfDigit(9, 0), -1);
    }

    void addressBoxKeys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<Place>("from");
        for (const char *key : {"Ctrl+L", "Alt+D", "F6"})
            for (const auto &[place, name] : {std::pair{Place::Document, "document"},
                                              {Place::AddressBox, "address box"}, {Place::ToolBar, "tool bar"}})
                QTest::addRow("%s in the %s", key, name) << QKeySequence(QString::fromLatin1(key)) << place;
    }
    // The keyboard goes to the address box with all it holds selected, so
    // that typing replaces it.
    void addressBoxKeys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(Place, from);
        TfrmPage &page = *CurrentPage();
        page.edAddr->setText(QStringLiteral("http://kelvro.example/"));
        page.edAddr->setCursorPosition(3);
        QWidget *widget = widgetAt(page, from);
        QVERIFY(giveKeyboardTo(widget));
        press(widget, key);
        QVERIFY(waitUntil([&] { return QApplication::focusWidget() == page.edAddr; }));
        QCOMPARE(page.edAddr->selectedText(), QStringLiteral("http://kelvro.example/"));
    }

    // Ctrl+T opens a blank page at the end and typing goes to its address
    // box, also once the frame has settled; the New button leaves the
    // keyboard where the new page puts it.
    void newPageKeyLeavesTheKeyboardInTheAddressBox()
    {
        QWidget *document = CurrentPage()->WB->documentWidget();
        QVERIFY(giveKeyboardTo(document));
        press(document, QKeySequence(QStringLiteral("Ctrl+T")));
        QCOMPARE(main().TabControl->count(), 2);
        TfrmPage *fresh = CurrentPage();
        QCOMPARE(fresh->TabPos, 1);
        QTest::qWait(300);
        QCOMPARE(QApplication::focusWidget(), fresh->edAddr);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(fresh->edAddr->text(), QStringLiteral("typed"));
    }

    void closeKeys_data()
    {
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<Place>("from");
        QTest::newRow("Ctrl+W in the document") << QKeySequence(QStringLiteral("Ctrl+W")) << Place::Document;
        QTest::newRow("Ctrl+F4 in the document") << QKeySequence(QStringLiteral("Ctrl+F4")) << Place::Document;
        QTest::newRow("Ctrl+W in the address box") << QKeySequence(QStringLiteral("Ctrl+W")) << Place::AddressBox;
        QTest::newRow("Ctrl+F4 on the tool bar") << QKeySequence(QStringLiteral("Ctrl+F4")) << Place::ToolBar;
    }
    // The page in front closes, and only that one.
    void closeKeys()
    {
        QFETCH(QKeySequence, key);
        QFETCH(Place, from);
        QVERIFY(openPages(3));
        main().TabControl->setTabIndex(1);
        PageOfTab(1)->BringToFront();
        QPointer<TfrmPage> front = PageOfTab(1);
        QVERIFY(waitUntil([&] { return m_main.activePage() == front; }));
        QWidget *widget = widgetAt(*front, from);
        QVERIFY(giveKeyboardTo(widget));
        press(widget, key);
        QVERIFY(waitUntil([&] { return front.isNull(); }));
        QCOMPARE(main().TabControl->count(), 2);
    }

    void tabKeys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Ctrl+Tab to the next") << 0 << QKeySequence(QStringLiteral("Ctrl+Tab")) << 1;
        QTest::newRow("Ctrl+Tab round from the last") << 2 << QKeySequence(QStringLiteral("Ctrl+Tab")) << 0;
        QTest::newRow("Ctrl+Shift+Tab round from the first") << 0 << QKeySequence(QStringLiteral("Ctrl+Shift+Tab")) << 2;
        QTest::newRow("Ctrl+PgDown") << 1 << QKeySequence(QStringLiteral("Ctrl+PgDown")) << 2;
        QTest::newRow("Ctrl+PgUp") << 1 << QKeySequence(QStringLiteral("Ctrl+PgUp")) << 0;
        QTest::newRow("Ctrl+1") << 2 << QKeySequence(QStringLiteral("Ctrl+1")) << 0;
        QTest::newRow("Ctrl+3") << 0 << QKeySequence(QStringLiteral("Ctrl+3")) << 2;
        QTest::newRow("Ctrl+9 the last") << 0 << QKeySequence(QStringLiteral("Ctrl+9")) << 2;
        QTest::newRow("Ctrl+5 beyond the strip") << 1 << QKeySequence(QStringLiteral("Ctrl+5")) << 1;
    }
    // In strip order, not the order of last use: the page of the tab comes
    // forward as a click on it brings it.
    void tabKeys()
    {
        QFETCH(int, start);
        QFETCH(QKeySequence, key);
        QFETCH(int, expected);
        QVERIFY(openPages(3));
        // The strip order differs from the order of use: the last page was used
        // before the first.
        main().TabControl->setTabIndex(start);
        PageOfTab(start)->BringToFront();
        QVERIFY(waitUntil([&] { return m_main.activePage() == PageOfTab(start); }));
        QWidget *document = PageOfTab(start)->WB->documentWidget();
        QVERIFY(giveKeyboardTo(document));
        press(document, key);
        QVERIFY(waitUntil([&] { return m_main.activePage() == PageOfTab(expected); }));
        QCOMPARE(main().TabControl->TabIndex(), expected);
    }

    // Pressed again and again, Ctrl+Tab walks every tab, not two of them.
    void ctrlTabWalksTheWholeStrip()
    {
        QVERIFY(openPages(3));
        QList<int> walked;
        for (int i = 0; i < 3; ++i) {
            QWidget *document = CurrentPage()->WB->documentWidget();
            QVERIFY(giveKeyboardTo(document));
            press(document, QKeySequence(QStringLiteral("Ctrl+Tab")));
            QVERIFY(waitUntil([&] { return m_main.activePage() == CurrentPage(); }));
            walked.append(main().TabControl->TabIndex());
        }
        QCOMPARE(walked, QList<int>({1, 2, 0}));
    }

    void middleClickClosesTheTabItLandsOn()
    {
        QVERIFY(openPages(3));
        QPointer<TfrmPage> middle = PageOfTab(1);
        QTest::mouseClick(main().TabControl, Qt::MiddleButton, {}, main().TabControl->tabRect(1).center());
        QVERIFY(waitUntil([&] { return middle.isNull(); }));
        QCOMPARE(main().TabControl->count(), 2);
        QCOMPARE(m_main.activePage(), PageOfTab(0));
    }

    void escapeStopsALoad_data()
    {
        QTest::addColumn<Place>("from");
        QTest::newRow("document") << Place::Document;
        QTest::newRow("address box") << Place::AddressBox;
        QTest::newRow("tool bar") << Place::ToolBar;
    }
    // While the page loads its document is offered no browser key; the page
    // itself stops the load, as Stop does, and keeps a full screen.
    void escapeStopsALoad()
    {
        QFETCH(Place, from);
        TfrmPage &page = *CurrentPage();
        main().setWindowState(main().windowState() | Qt::WindowFullScreen);
        page.NavigateTo(m_server.url("/slow").toUtf8());
        QVERIFY(waitUntil([&] { return page.WB->Busy(); }, 10000));
        QTest::qWait(200);
        QWidget *widget = widgetAt(page, from);
        QVERIFY(giveKeyboardTo(widget));
        press(widget, QKeySequence(Qt::Key_Escape));
        QVERIFY(waitUntil([&] { return !page.WB->Busy(); }));
        QVERIFY(main().isFullScreen());
    }

    // F11 in and out; Escape out when no page is loading.
    void fullScreenKeys()
    {
        const bool wasMaximized = main().isMaximized();
        QWidget *document = CurrentPage()->WB->documentWidget();
        QVERIFY(giveKeyboardTo(document));
        press(document, QKeySequence(Qt::Key_F11));
        QVERIFY(main().isFullScreen());
        press(document, QKeySequence(Qt::Key_F11));
        QVERIFY(!main().isFullScreen());
        QCOMPARE(main().isMaximized(), wasMaximized);
        press(document, QKeySequence(Qt::Key_F11));
        QVERIFY(giveKeyboardTo(CurrentPage()->edAddr));
        press(CurrentPage()->edAddr, QKeySequence(Qt::Key_Escape));
        QVERIFY(!main().isFullScreen());
        press(document, QKeySequence(Qt::Key_F11));
        QVERIFY(giveKeyboardTo(document));
        press(document, QKeySequence(Qt::Key_Escape));
        QVERIFY(waitUntil([&] { return !main().isFullScreen(); }));
    }
};

KELVRO_GUI_TEST_MAIN(FrameKeysTest)
#include "test_frame_keys.moc"
