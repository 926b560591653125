// The captions the window system really shows: read from the X server, where
// a suffix that Qt adds below QWindow::title() would show.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "main/frmSettings.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>

namespace {

// The window's name as a window manager reads it, or a text saying why not.
QString x11Title(const QWidget &window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window.winId()), QStringLiteral("_NET_WM_NAME")});
    if (!xprop.waitForFinished(10000) || xprop.exitCode() != 0)
        return QStringLiteral("<xprop failed>");
    // _NET_WM_NAME(UTF8_STRING) = "the title"
    const QString line = QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
    const qsizetype start = line.indexOf(QStringLiteral(" = \""));
    if (start < 0 || !line.endsWith(u'"'))
        return QStringLiteral("<no name: %1>").arg(line);
    return line.mid(start + 4, line.size() - start - 5).replace(QStringLiteral("\\\""), QStringLiteral("\""));
}

// For a modal dialog, whose own event loop must go on: waits a while for the
// expected name and returns the last one read.
QString x11TitleOnceSettled(const QWidget &window, const QString &expected)
{
    QString title = x11Title(window);
    for (int attempt = 0; attempt < 100 && title != expected; ++attempt) {
        QTest::qWait(20);
        title = x11Title(window);
    }
    return title;
}

} // namespace

class TestCaptions : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;

private slots:
    void init()
    {
        Application::instance()->setTitle(QStringLiteral("Kelvro"));
        QVERIFY(m_main.openWithFirstPage());
    }
    void cleanup() { m_main.close(); }

    void frameCarriesTheMaximisedPagesTitle()
    {
        QTRY_COMPARE(x11Title(*frmMain), QStringLiteral("Kelvro"));
        Pages[0]->WBTitleChange(QStringLiteral("A captioned page"));
        QTRY_COMPARE(x11Title(*frmMain), QStringLiteral("Kelvro - [A captioned page]"));
        Pages[0]->WBTitleChange(QStringLiteral("Renamed"));
        QTRY_COMPARE(x11Title(*frmMain), QStringLiteral("Kelvro - [Renamed]"));
        // A new page opens maximised too, still without a title.
        OpenPage(QByteArray());
        QTRY_COMPARE(x11Title(*frmMain), QStringLiteral("Kelvro"));
        Pages[1]->frameWindow()->showNormal();
        Pages[1]->WBTitleChange(QStringLiteral("Not maximised"));
        QTRY_COMPARE(x11Title(*frmMain), QStringLiteral("Kelvro"));
    }

    void dialogsAndTheSettingsWindowShowTheirOwnCaptions()
    {
        QString inputBox, about, error;
        const ModalAnswer<QInputDialog> renamed([&](QInputDialog &box) {
            inputBox = x11TitleOnceSettled(box, QStringLiteral("Kelvro"));
            box.reject();
        });
        frmMain->HoverTab = 0;
        frmMain->tabMenuRename->trigger();
        QVERIFY(renamed.given());
        QCOMPARE(inputBox, QStringLiteral("Kelvro"));

        const ModalAnswer<QMessageBox> shown([&](QMessageBox &box) {
            about = x11TitleOnceSettled(box, QStringLiteral("Kelvro"));
            box.accept();
        });
        frmMain->mnuHelpAbout->trigger();
        QVERIFY(shown.given());
        QCOMPARE(about, QStringLiteral("Kelvro"));

        const ModalAnswer<QMessageBox> reported([&](QMessageBox &box) {
            error = x11TitleOnceSettled(box, QStringLiteral("Kelvro"));
            box.accept();
        });
        Application::instance()->showError(QStringLiteral("Something went wrong"));
        QVERIFY(reported.given());
        QCOMPARE(error, QStringLiteral("Kelvro"));

        frmMain->mnuToolSSettings->trigger();
        auto *settings = frmMain->findChild<TfrmSettings *>();
        QVERIFY(settings);
        QTRY_COMPARE(x11Title(*settings), QStringLiteral("Internet Options"));
        settings->close();
    }
};

KELVRO_GUI_TEST_MAIN(TestCaptions)
#include "test_captions.moc"
