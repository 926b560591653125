// The pointer held in the row of tabs while a tab is dragged, moved by the
// window system as a user moves it; run on a display server of its own.
#include "GuiTestMain.h"
#include "TabDragFixture.h"

// The last pointer move the program was given, wherever on its windows.
class MoveRecorder : public QObject {
public:
    MoveRecorder() { QCoreApplication::instance()->installEventFilter(this); }
    QPoint last() const { return m_last; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove)
            m_last = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
        return false;
    }

private:
    QPoint m_last;
};

class TestPointerConfinement : public QObject {
    Q_OBJECT
    TabDragFixture m_main;

    // Moves the real pointer over the strip and waits until the program
    // has seen it there.
    [[nodiscard]] bool pointAt(int tab)
    {
        QCursor::setPos(m_main.onScreen(m_main.centreOf(tab)));
        return QTest::qWaitFor([&] { return frmMain->HoverTab == tab; });
    }

    static TRect inset(const TRect &rect) { return {rect.Left, rect.Top, rect.Right - 1, rect.Bottom - 1}; }

private slots:
    void init() { QVERIFY(m_main.openNamedPages({"A", "B", "C"})); }
    void cleanup() { m_main.close(); }

    void theDraggedTabFollowsThePointerWhichStaysInTheRow()
    {
        QVERIFY(pointAt(1));
        QVERIFY(pointAt(0));
        m_main.press(m_main.centreOf(0));
        const TRect row = m_main.rowOfTabs();
        QCOMPARE(GetClipCursor(), row);

        // Down into the page and far to the right: held at the row's edges.
        const QPoint start = QCursor::pos();
        QCursor::setPos(start + QPoint(0, 300));
        QTRY_COMPARE(QCursor::pos(), QPoint(start.x(), row.Bottom - 1));
        QCursor::setPos(start + QPoint(600, -40));
        QTRY_COMPARE(QCursor::pos(), QPoint(row.Right - 1, row.Top));
        // One move straight into the last tab: A and C change places.
        QTRY_COMPARE(m_main.labels(), QStringLiteral("CBA"));
        QCOMPARE(m_main.tabs().TabIndex(), 2);
        QCOMPARE(m_main.activePage(), m_main.pageNamed(QStringLiteral("A")));

        QVERIFY(pointAt(1));
        QCOMPARE(m_main.labels(), QStringLiteral("CAB"));
        QVERIFY(m_main.labelsMatchTheirPages());
        m_main.release(m_main.centreOf(1));

        // Free again: the pointer goes where it is sent.
        MoveRecorder moves;
        const QPoint below = start + QPoint(0, 300);
        QCursor::setPos(below);
        QTRY_COMPARE(moves.last(), below);
        QCOMPARE(QCursor::pos(), below);
        QCOMPARE(m_main.labels(), QStringLiteral("CAB"));
    }

    // A press right of the last tab confines the pointer as any other,
    // bringing it into the row at once.
    void aPressRightOfTheTabsBringsThePointerIntoTheRow()
    {
        QVERIFY(pointAt(2));
        const QPoint rightOfTheTabs = m_main.tabs().tabRect(2).topRight() + QPoint(30, 5);
        QCursor::setPos(m_main.onScreen(rightOfTheTabs));
        m_main.press(rightOfTheTabs);
        const TRect row = m_main.rowOfTabs();
        QTRY_COMPARE(QCursor::pos(), QPoint(row.Right - 1, m_main.onScreen(rightOfTheTabs).y()));
        QCOMPARE(m_main.labels(), QStringLiteral("ABC"));
        m_main.release(rightOfTheTabs);
        QCOMPARE(GetClipCursor(), TabDragFixture::wholeDesktop());
    }
};

KELVRO_GUI_TEST_MAIN(TestPointerConfinement)
#include "test_pointer_confinement.moc"
