// Zoom: the document's Ctrl+=, Ctrl++, Ctrl+-, Ctrl+0 (and the number
// pad's +, - and 0), and Ctrl with the wheel, step the page's zoom; each
// page keeps its own across its navigations, and the status bar shows the
// level for a moment.
#include "GuiTestMain.h"
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"

#include <QStatusBar>
#include <QWebEngineView>
#include <QWheelEvent>

namespace {

// The document's width in CSS pixels as its title. A zoom that reaches a
// document while it is still loading narrows it without a resize event, so
// the page looks again every 50 ms as well.
const QByteArray WidthPage = "<html><head><title>-</title></head><body><script>"
                             "function show() {"
                             "  const title = 'width ' + innerWidth;"
                             "  if (document.title != title) document.title = title;"
                             "}"
                             "onresize = show; setInterval(show, 50); show();</script></body></html>";

} // namespace

class TestPageZoom : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;
    QTemporaryDir m_folder;
    QString m_widthPage;

    TfrmPage &page() const { return *m_main.activePage(); }
    static QWidget *document(TfrmPage &page) { return page.WB->documentWidget(); }
    static int percent(TfrmPage &page)
    {
        return qRound(page.WB->findChild<QWebEngineView *>()->zoomFactor() * 100);
    }
    static int width(TfrmPage &page)
    {
        const QString title = page.windowTitle();
        return title.startsWith(QStringLiteral("width ")) ? title.mid(6).toInt() : -1;
    }

    [[nodiscard]] bool load(TfrmPage &page, const QString &url)
    {
        LoadWatcher loads(*page.WB);
        page.NavigateTo(url.toUtf8());
        return loads.waitFor(url) && waitUntil([&] { return width(page) > 0; });
    }

    // The key goes into the document, which hands it back; the zoom that
    // follows reaches the document's width.
    [[nodiscard]] static bool press(TfrmPage &page, Qt::Key key, Qt::KeyboardModifiers modifiers, int expected)
    {
        document(page)->setFocus();
        if (!waitUntil([&] { return QApplication::focusWidget() == document(page); }))
            return false;
        QTest::keyClick(document(page), key, modifiers);
        return reaches(page, expected);
    }

    // At `percent` the document is the view's width divided by the zoom.
    [[nodiscard]] static bool reaches(TfrmPage &page, int expected)
    {
        const int viewWidth = document(page)->width();
        const bool zoomed = waitUntil([&] {
            return percent(page) == expected && qAbs(width(page) - viewWidth * 100.0 / expected) <= 1;
        });
        if (!zoomed)
            qWarning("at %d%% (not %d%%) the document is %d wide in a view of %d", percent(page), expected,
                     width(page), viewWidth);
        return zoomed;
    }

    static void turnWheel(TfrmPage &page, int delta, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = document(page);
        const QPointF at = QPointF(target->width() / 2, target->height() / 2);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &wheel);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_widthPage = fileUrl(m_folder.filePath("width.html"));
        writeBytes(m_folder.filePath("width.html"), WidthPage);
        m_server.add("/width", {WidthPage});
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void theKeysStepTheZoom()
    {
        QVERIFY(load(page(), m_widthPage));
        QVERIFY(reaches(page(), 100));
        const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
        const Qt::KeyboardModifiers pad = Qt::ControlModifier | Qt::KeypadModifier;
        QVERIFY(press(page(), Qt::Key_Equal, ctrl, 110));
        QVERIFY(press(page(), Qt::Key_Plus, ctrl | Qt::ShiftModifier, 125));
        QVERIFY(press(page(), Qt::Key_Plus, pad, 150));
        QVERIFY(press(page(), Qt::Key_Minus, ctrl, 125));
        QVERIFY(press(page(), Qt::Key_0, ctrl, 100));
        QVERIFY(press(page(), Qt::Key_Minus, pad, 90));
        QVERIFY(press(page(), Qt::Key_Minus, ctrl, 80));
        QVERIFY(press(page(), Qt::Key_0, pad, 100));
    }

    void theZoomStopsAtEitherEnd()
    {
        QVERIFY(load(page(), m_widthPage));
        for (const int step : {90, 80, 75, 67, 50, 33, 25, 25})
            QVERIFY(press(page(), Qt::Key_Minus, Qt::ControlModifier, step));
        QVERIFY(press(page(), Qt::Key_0, Qt::ControlModifier, 100));
        for (const int step : {110, 125, 150, 175, 200, 250, 300, 400, 500, 500})
            QVERIFY(press(page(), Qt::Key_Equal, Qt::ControlModifier, step));
    }

    // A notch at a time, and a touchpad's small turns once they add up to
    // one; without Ctrl the wheel only scrolls.
    void theWheelWithCtrlStepsTheZoom()
    {
        QVERIFY(load(page(), m_widthPage));
        turnWheel(page(), 120, Qt::ControlModifier);
        QVERIFY(reaches(page(), 110));
        turnWheel(page(), 240, Qt::ControlModifier);
        QVERIFY(reaches(page(), 150));
        turnWheel(page(), -120, Qt::ControlModifier);
        QVERIFY(reaches(page(), 125));
        for (int i = 0; i < 3; ++i)
            turnWheel(page(), -40, Qt::ControlModifier);
        QVERIFY(reaches(page(), 110));
        turnWheel(page(), 120, Qt::NoModifier);
        // A zoom from that turn would come at once: the key after it is
        // seen at the level the key alone gives.
        QVERIFY(press(page(), Qt::Key_Minus, Qt::ControlModifier, 100));
    }

    void theZoomHoldsAcrossTheNavigationsOfItsPage()
    {
        QVERIFY(load(page(), m_widthPage));
        QVERIFY(press(page(), Qt::Key_Equal, Qt::ControlModifier, 110));
        QVERIFY(press(page(), Qt::Key_Equal, Qt::ControlModifier, 125));
        // Another site, served by another process of the engine.
        QVERIFY(load(page(), m_server.url("/width")));
        QVERIFY(reaches(page(), 125));
        page().WB->GoBack();
        QTRY_COMPARE(page().WB->LocationURL(), m_widthPage);
        QVERIFY(reaches(page(), 125));
    }

    void eachPageHasItsOwnZoom()
    {
        TfrmPage &first = page();
        QVERIFY(load(first, m_widthPage));
        QVERIFY(press(first, Qt::Key_Equal, Qt::ControlModifier, 110));

        OpenPage(m_widthPage.toUtf8());
        TfrmPage &second = page();
        QVERIFY(&second != &first);
        // While the browser is busy no key reaches its browser keys.
        QVERIFY(waitUntil([&] { return width(second) > 0 && !second.WB->Busy(); }));
        QVERIFY(reaches(second, 100));
        QVERIFY(press(second, Qt::Key_Minus, Qt::ControlModifier, 90));
        QVERIFY(press(second, Qt::Key_Minus, Qt::ControlModifier, 80));

        first.BringToFront();
        QTRY_COMPARE(&page(), &first);
        QVERIFY(reaches(first, 110));
        QVERIFY(press(first, Qt::Key_0, Qt::ControlModifier, 100));
        QCOMPARE(percent(second), 80);
    }

    // The level shows in the status bar, then the browser's own status
    // text comes back.
    void theStatusBarShowsTheLevelForAMoment()
    {
        QVERIFY(load(page(), m_widthPage));
        page().ShowStatus("before");
        QVERIFY(press(page(), Qt::Key_Equal, Qt::ControlModifier, 110));
        QCOMPARE(page().StatusBar->currentMessage(), QStringLiteral("Zoom 110%"));
        QVERIFY(page().LastLink.isEmpty());
        QVERIFY(waitUntil([&] { return page().StatusBar->currentMessage().isEmpty(); }, 5000));
    }
};

KELVRO_GUI_TEST_MAIN(TestPageZoom)
#include "test_page_zoom.moc"
