// The page window: its hand-computed layout, navigation typed into the
// address box, the tool bar's commands, hints and pictures.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolButton>

class TestPage : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_pages;

    QString writePage(const QString &name)
    {
        const QString path = m_pages.path() + u'/' + name;
        writeBytes(path, "<html><head><title>" + name.toUtf8() + "</title></head><body>" + name.toUtf8()
                             + "</body></html>");
        return path;
    }

    TfrmPage &page() { return *Pages[0]; }

    void typeAddress(TfrmPage &page, const QString &address)
    {
        page.edAddr->setFocus();
        page.edAddr->selectAll();
        QTest::keyClicks(page.edAddr, address);
        QTest::keyClick(page.edAddr, Qt::Key_Return);
    }


private slots:
    void init() { m_main.openWithFirstPage(); }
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
        QTRY_COMPARE(p.frameWindow()->size(), frmMain->mdiArea->viewport()->size());
        QVERIFY(p.frameWindow()->isMaximized());
        const int w = p.width();
        const int h = p.height();
        const int boxHeight = p.edAddr->sizeHint().height();
        QCOMPARE(p.panelAddr->geometry().left(), 176);
        QCOMPARE(p.edAddr->geometry(), QRect(1, 1, w - 176 - 1 - 2, boxHeight));
        QCOMPARE(p.panelTop->geometry(), QRect(0, 0, w, boxHeight + 5));
        QCOMPARE(p.lstHistory->geometry(), QRect(177, boxHeight + 6, w - 179, 124));
        QCOMPARE(p.WB->geometry(), QRect(0, boxHeight + 5, w, h - 19 - boxHeight - 5));
        QCOMPARE(p.StatusBar->geometry(), QRect(0, h - 19, w, 19));
        QCOMPARE(p.ProgressBar->geometry(), QRect(5, h - 19 - 13, w - 5, 13));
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
        const QString first = writePage(QStringLiteral("first.html"));
        const QString second = writePage(QStringLiteral("second.html"));
        typeAddress(page(), first);
        m_main.loads().waitFor(fileUrl(first));
        typeAddress(page(), second);
        m_main.loads().waitFor(fileUrl(second));

        page().cmdBack->click();
        m_main.loads().waitFor(fileUrl(first));
        page().cmdNext->click();
        m_main.loads().waitFor(fileUrl(second));
        page().cmdRefresh->click();
        m_main.loads().waitFor(fileUrl(second));
    }

    void backWithNoEarlierPageDoesNothing()
    {
        const QString only = writePage(QStringLiteral("only.html"));
        typeAddress(page(), only);
        m_main.loads().waitFor(fileUrl(only));
        page().cmdBack->click();
        page().cmdBreak->click();
        // Whatever back would load has had time to start.
        QTest::qWait(300);
        QVERIFY(!page().WB->Busy());
        QCOMPARE(page().WB->LocationURL(), fileUrl(only));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void copyTabOpensTheSameAddressInANewTab()
    {
        const QString shown = writePage(QStringLiteral("shown.html"));
        typeAddress(page(), shown);
        m_main.loads().waitFor(fileUrl(shown));
        page().cmdCopyTab->click();
        QVERIFY(PageUsed[1]);
        QCOMPARE(Pages[1]->TabPos, 1);
        QCOMPARE(m_main.tabs().TabIndex(), 1);
        LoadWatcher copy(*Pages[1]->WB);
        copy.waitFor(fileUrl(shown));
    }

    void copyTabOfABlankPageOpensBlank()
    {
        page().cmdCopyTab->click();
        QVERIFY(PageUsed[1]);
        LoadWatcher copy(*Pages[1]->WB);
        copy.waitFor(QString());
        QCOMPARE(Pages[1]->edAddr->text(), QString());
    }

    void anAddressThatNamesNothingIsAnError()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception, page().NavigateTo("a b c"));
        QCOMPARE(page().edAddr->text(), QStringLiteral("a b c"));
    }

    void anErrorInACommandIsShownAndTheProgramGoesOn()
    {
        Application::instance()->setTitle(QStringLiteral("Kelvro"));
        QString caption, text;
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            box->accept();
        });
        typeAddress(page(), QStringLiteral("a b c"));
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QVERIFY2(text.contains(QStringLiteral("a b c")), qPrintable(text));
        const QString after = writePage(QStringLiteral("after.html"));
        typeAddress(page(), after);
        m_main.loads().waitFor(fileUrl(after));
    }

    void theMessageHookSeesEventsFirst()
    {
        int keys = 0;
        const Application::MessageHook saved = Application::instance()->OnMessage;
        Application::instance()->OnMessage = {this, [&](QObject *receiver, QEvent *event, bool &handled) {
                                                  if (receiver == page().edAddr && event->type() == QEvent::KeyPress) {
                                                      ++keys;
                                                      handled = true;
                                                  }
                                              }};
        QTest::keyClicks(page().edAddr, QStringLiteral("xyz"));
        Application::instance()->OnMessage = saved;
        QCOMPARE(keys, 3);
        QCOMPARE(page().edAddr->text(), QString());
    }

    void showsStatusTexts()
    {
        page().ShowStatus("Loading \xc3\xa4");
        QCOMPARE(page().StatusBar->currentMessage(), QStringLiteral("Loading ä"));
        page().ShowStatus("");
        QCOMPARE(page().StatusBar->currentMessage(), QString());
    }

    void toolBarHintsAndPictures_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<int>("image");
        QTest::newRow("copy tab") << "cmdCopyTab" << "Copy tab" << 4;
        QTest::newRow("favorite") << "cmdFavorite" << "" << 5;
        QTest::newRow("stop") << "cmdBreak" << "Stop" << 3;
        QTest::newRow("back") << "cmdBack" << "Move backward" << 0;
        QTest::newRow("forward") << "cmdNext" << "Move forward" << 1;
        QTest::newRow("refresh") << "cmdRefresh" << "Refresh" << 2;
    }
    void toolBarHintsAndPictures()
    {
        QFETCH(QString, button);
        QFETCH(QString, hint);
        QFETCH(int, image);
        auto *tool = page().findChild<QToolButton *>(button);
        QVERIFY(tool);
        QCOMPARE(tool->toolTip(), hint);
        QCOMPARE(tool->width(), 23);
        const QIcon expected(QStringLiteral(":/page/%1").arg(image));
        QVERIFY(!expected.pixmap(16).isNull());
        QCOMPARE(tool->icon().pixmap(16).toImage(), expected.pixmap(16).toImage());
    }

    void toolBarOrder()
    {
        QStringList order;
        QList<QToolButton *> buttons = page().ToolBar->findChildren<QToolButton *>();
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (QToolButton *b : buttons)
            order << b->objectName();
        QCOMPARE(order, QStringList({"cmdCopyTab", "cmdFavorite", "cmdBreak", "cmdBack", "cmdNext", "cmdRefresh"}));
        // Separators of 8, 8, 8 and 3 pixels between them.
        QCOMPARE(page().cmdFavorite->x() - page().cmdCopyTab->x(), 23 + 8);
        QCOMPARE(page().cmdRefresh->x() - page().cmdNext->x(), 23 + 3);
    }
};

KELVRO_GUI_TEST_MAIN(TestPage)
#include "test_page.moc"
