// What a page costs on screen: pages behind a maximised page tell their
// documents they are out of sight, come back into sight with their page, and
// keep running meanwhile; a load's changes within one frame are drawn once.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "page/FramePacer.h"

#include <QProgressBar>

// Counts the paints a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget &widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Writes `name` into `order` whenever the object gets an event of `type`,
// before the object itself handles it.
class EventRecorder : public QObject {
public:
    EventRecorder(QObject &object, QEvent::Type type, const QString &name, QStringList &order)
        : m_type(type), m_name(name), m_order(order)
    {
        object.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            m_order += m_name;
        return false;
    }

private:
    QEvent::Type m_type;
    QString m_name;
    QStringList &m_order;
};

class TestPageDrawing : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_pages;
    QString m_visibility;
    QString m_ticking;

    // The document's title tells what the engine told it, and so becomes
    // the page's caption.
    static QString sight(TfrmPage *page) { return page->windowTitle(); }

    QString writePage(const QString &name, const QByteArray &script)
    {
        const QString path = m_pages.path() + u'/' + name;
        writeBytes(path, "<html><head><title>-</title></head><body><script>" + script + "</script></body></html>");
        return fileUrl(path);
    }

    void openShowingSight(int pages)
    {
        for (int i = 0; i < pages; ++i)
            OpenPage(m_visibility.toUtf8());
    }

private slots:
    void initTestCase()
    {
        m_visibility = writePage(QStringLiteral("sight.html"),
                                 "function tell() { document.title = document.visibilityState; }"
                                 "document.addEventListener('visibilitychange', tell); tell();");
        m_ticking = writePage(QStringLiteral("ticking.html"),
                              "let n = 0; setInterval(() => { document.title = 'tick ' + (++n); }, 100);");
    }

    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    void onlyThePageInFrontIsInSight()
    {
        Pages[0]->NavigateTo(m_visibility.toUtf8());
        QTRY_COMPARE(sight(Pages[0]), QStringLiteral("visible"));
        openShowingSight(2);
        QTRY_COMPARE(sight(Pages[2]), QStringLiteral("visible"));
        QTRY_COMPARE(sight(Pages[0]), QStringLiteral("hidden"));
        QTRY_COMPARE(sight(Pages[1]), QStringLiteral("hidden"));
        QVERIFY(Pages[0]->WB->isCovered());
        QVERIFY(!Pages[2]->WB->isCovered());
        // The background pages' titles still reach their tabs.
        QCOMPARE(m_main.tabs().tabText(0), QStringLiteral("hidden"));

        // Choosing a tab brings its page forward and into sight; nothing of
        // the tabs' order or the pages' places changes.
        m_main.tabs().setCurrentIndex(0);
        QTRY_COMPARE(sight(Pages[0]), QStringLiteral("visible"));
        QTRY_COMPARE(sight(Pages[2]), QStringLiteral("hidden"));
        QCOMPARE(m_main.activePage(), Pages[0]);
        QVERIFY(Pages[0]->frameWindow()->isMaximized());
        for (int slot = 0; slot < 3; ++slot)
            QCOMPARE(Pages[slot]->TabPos, slot);
        QCOMPARE(Pages[0]->WB->LocationURL(), m_visibility);
    }

    void closingThePageInFrontBringsTheNextIntoSight()
    {
        Pages[0]->NavigateTo(m_visibility.toUtf8());
        openShowingSight(2);
        QTRY_COMPARE(sight(Pages[0]), QStringLiteral("hidden"));
        QTRY_COMPARE(sight(Pages[1]), QStringLiteral("hidden"));
        QVERIFY(MainWindowFixture::closePage(Pages[2]));
        QTRY_VERIFY(m_main.activePage());
        TfrmPage *front = m_main.activePage();
        TfrmPage *behind = front == Pages[0] ? Pages[1] : Pages[0];
        QTRY_COMPARE(sight(front), QStringLiteral("visible"));
        QTRY_COMPARE(sight(behind), QStringLiteral("hidden"));
    }

    void pagesThatAreNotMaximisedAllStayInSight()
    {
        openShowingSight(2);
        QTRY_COMPARE(sight(Pages[1]), QStringLiteral("hidden"));
        m_main.activePage()->frameWindow()->showNormal();
        QTRY_COMPARE(sight(Pages[1]), QStringLiteral("visible"));
        QTRY_COMPARE(sight(Pages[2]), QStringLiteral("visible"));
        m_main.activePage()->frameWindow()->showMaximized();
        QTRY_COMPARE(sight(Pages[1]), QStringLiteral("hidden"));
        QTRY_COMPARE(sight(Pages[2]), QStringLiteral("visible"));
    }

    void aCoveredPageKeepsRunning()
    {
        Pages[0]->NavigateTo(m_ticking.toUtf8());
        QTRY_VERIFY(sight(Pages[0]).startsWith(QStringLiteral("tick")));
        OpenPage(QByteArray());
        QTRY_VERIFY(Pages[0]->WB->isCovered());
        const QString before = sight(Pages[0]);
        QTRY_VERIFY_WITH_TIMEOUT(sight(Pages[0]) != before, 10000);
    }

    // Turns of the event loop between a load's start and end would draw its
    // bar at once; the window's pass waits for the end of the frame, when the
    // bar is hidden again. Only a machine too busy to end the load before the
    // frame draws the bar, and then after the frame's end.
    void aLoadThatEndsWithinAFrameNeverDrawsItsBar()
    {
        TfrmPage &page = *Pages[0];
        QTest::qWait(100); // what the first page left to draw
        QStringList order;
        const EventRecorder barDrawn(*page.ProgressBar, QEvent::Paint, QStringLiteral("bar drawn"), order);
        const EventRecorder frameEnds(*page.window()->findChild<FramePacer *>()->findChild<QTimer *>(), QEvent::Timer,
                                      QStringLiteral("frame ends"), order);
        page.WB->OnProgressChange(0, 100);
        QVERIFY(!page.ProgressBar->isHidden());
        QTest::qWait(5);
        page.WB->OnProgressChange(100, 100);
        QTRY_VERIFY2(order.contains(QStringLiteral("frame ends")), qPrintable(order.join(u',')));
        QVERIFY2(order.indexOf(QStringLiteral("bar drawn")) < 0 ||
                     order.indexOf(QStringLiteral("bar drawn")) > order.indexOf(QStringLiteral("frame ends")),
                 qPrintable(order.join(u',')));
        PaintCounter bar(*page.ProgressBar);

        // A load that lasts shows its bar and its progress.
        page.WB->OnProgressChange(0, 100);
        QTRY_VERIFY(bar.paints > 0);
        const int shown = bar.paints;
        page.WB->OnProgressChange(40, 100);
        QTRY_VERIFY(bar.paints > shown);
        page.WB->OnProgressChange(100, 100);
        QVERIFY(page.ProgressBar->isHidden());
    }
};

KELVRO_GUI_TEST_MAIN(TestPageDrawing)
#include "test_page_drawing.moc"
