// Pages behind a maximised page give back what they draw with and build it
// anew when they come forward; meanwhile they keep running, and they come
// back as the user left them. On a real display, where the views draw with
// the graphics stack as they do for the user.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "page/PageText.h"

#include <QQuickWidget>
#include <QQuickWindow>

class TestCoveredPages : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_pages;
    QString m_ticking;
    QString m_form;

    QString writePage(const QString &name, const QByteArray &body)
    {
        const QString path = m_pages.path() + u'/' + name;
        writeBytes(path, "<html><head><title>-</title></head><body>" + body + "</body></html>");
        return fileUrl(path);
    }

    // Whether the page's view holds its drawing scene, with the framebuffer
    // it draws into.
    static bool holdsItsDrawing(const TfrmPage *page)
    {
        const auto *drawing = qobject_cast<QQuickWidget *>(page->WB->documentWidget());
        return drawing && drawing->quickWindow()->isSceneGraphInitialized();
    }

    QWidget *document(const TfrmPage *page) const { return page->WB->documentWidget(); }

    // Pages[0] loads the page, and is drawn in front.
    [[nodiscard]] bool loadInFront(const QString &url)
    {
        Pages[0]->NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url) && waitUntil([] { return holdsItsDrawing(Pages[0]); }, 10000);
    }

    // Another page comes in front of Pages[0], which lets its drawing go.
    [[nodiscard]] bool coverTheFirstPage()
    {
        OpenPage(QByteArray());
        return waitUntil([] { return Pages[0]->WB->isCovered() && !holdsItsDrawing(Pages[0]); }, 10000);
    }

    // A click on the first page's tab brings it forward and drawn again.
    [[nodiscard]] bool clickTheFirstTab()
    {
        TTabControl &tabs = m_main.tabs();
        QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(Pages[0]->TabPos).center());
        return waitUntil([] { return !Pages[0]->WB->isCovered() && holdsItsDrawing(Pages[0]); }, 10000);
    }

    [[nodiscard]] bool titleBecomes(const QString &title)
    {
        const bool became = waitUntil([&] { return Pages[0]->windowTitle() == title; }, 10000);
        if (!became)
            qWarning("title \"%s\", not \"%s\"", qPrintable(Pages[0]->windowTitle()), qPrintable(title));
        return became;
    }

    // A click into the form's field, then the text typed there.
    void typeIntoTheField(const QString &text)
    {
        QTest::mouseClick(document(Pages[0]), Qt::LeftButton, {}, {50, 20});
        QTest::keyClicks(document(Pages[0]), text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_pages.isValid());
        m_ticking = writePage(QStringLiteral("ticking.html"),
                              "<script>let n = 0; setInterval(() => { document.title = 'tick ' + (++n); }, 100);"
                              "</script>");
        // Tall enough to scroll; the field stays at the top left as the
        // document scrolls, and the title tells the scroll position, the
        // field's text and the clicks into the field.
        m_form = writePage(QStringLiteral("form.html"),
                           "<div style='height:5000px'></div>"
                           "<input id=f style='position:fixed;left:0;top:0;width:300px;height:40px'>"
                           "<script>let clicks = 0; f.onmousedown = () => ++clicks;"
                           "addEventListener('load', () => scrollTo(0, 1234));"
                           "setInterval(() => { document.title = scrollY + ' [' + f.value + '] ' + clicks; }, 50);"
                           "</script>");
    }

    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void aCoveredPageKeepsRunningWithoutItsDrawing()
    {
        QVERIFY(loadInFront(m_ticking));
        QVERIFY(coverTheFirstPage());
        // Its timer goes on, and its tab follows each new title.
        for (int change = 0; change < 3; ++change) {
            const QString before = Pages[0]->windowTitle();
            QVERIFY(waitUntil([&] { return Pages[0]->windowTitle() != before; }, 10000));
            QVERIFY(!holdsItsDrawing(Pages[0]));
            const QString label = tabLabelFor(Pages[0]->windowTitle());
            QVERIFY(waitUntil([&] { return m_main.tabs().tabText(Pages[0]->TabPos) == label; }));
        }
        QCOMPARE(Pages[0]->WB->LocationURL(), m_ticking);
        QCOMPARE(Pages[0]->TabPos, 0);
        QCOMPARE(Pages[0]->Slot, 0);

        QVERIFY(clickTheFirstTab());
        QCOMPARE(m_main.activePage(), Pages[0]);
        // The page now in front keeps its drawing; the one it covers lets go.
        QVERIFY(waitUntil([] { return !holdsItsDrawing(Pages[1]); }, 10000));
        QVERIFY(holdsItsDrawing(Pages[0]));
    }

    void aPageComesForwardAsItWasLeft()
    {
        QVERIFY(loadInFront(m_form));
        QVERIFY(titleBecomes(QStringLiteral("1234 [] 0")));
        typeIntoTheField(QStringLiteral("abc"));
        QVERIFY(titleBecomes(QStringLiteral("1234 [abc] 1")));

        QVERIFY(coverTheFirstPage());
        QVERIFY(clickTheFirstTab());
        // The pointer and the keyboard reach the page again, which still
        // has its scroll position, its field's text and its script's count.
        typeIntoTheField(QStringLiteral("d"));
        QVERIFY(titleBecomes(QStringLiteral("1234 [abcd] 2")));
        QVERIFY(holdsItsDrawing(Pages[0]));
    }

    void pagesSideBySideKeepTheirDrawing()
    {
        QVERIFY(loadInFront(m_ticking));
        QVERIFY(coverTheFirstPage());
        Pages[1]->frameWindow()->showNormal();
        QVERIFY(waitUntil([] { return holdsItsDrawing(Pages[0]) && holdsItsDrawing(Pages[1]); }, 10000));
        // A covered page lets go as it is hidden, within a turn of the event
        // loop; this is well past it.
        QTest::qWait(500);
        QVERIFY(holdsItsDrawing(Pages[0]));
        QVERIFY(holdsItsDrawing(Pages[1]));
        QVERIFY(!Pages[0]->WB->isCovered());
    }
};

KELVRO_GUI_TEST_MAIN(TestCoveredPages)
#include "test_covered_pages.moc"
