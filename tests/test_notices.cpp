// Saying what happened: a refused sign-in asks again and says so, a page
// whose certificate the user let pass is marked as not secure for as long
// as it shows that host, and the Downloads window opens again once closed.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"
#include "ServiceTestSupport.h"
#include "browser/DownloadManager.h"
#include "browser/DownloadsWindow.h"
#include "browser/Profile.h"
#include "browser/SignInDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>

namespace {

// Drives the main window in this process against two local servers, one over http and one with a
// self-signed certificate, and checks what the user gets to see. A test first sets up the answer
// to the box it expects and then navigates, because the box comes up while the page loads. The
// callbacks fill in and close the box and copy its texts out; the comparisons come afterwards. The
// two constants are both what signIn() types and what the server compares with.
const QString User = QStringLiteral("staff");
const QString Password = QStringLiteral("s3cret-Pa55word");

// Fills in the box and accepts it, which ends it. It is called from within the answer to the box,
// so whatever a test wants to read from the dialog must be read before.
void signIn(SignInDialog &dialog, const QString &password)
{
    dialog.userName()->setText(User);
    dialog.password()->setText(password);
    dialog.accept();
}

} // namespace

// A fresh window with its first page is opened for each test and closed after it; the two servers
// are started once and stay up in between.
class TestNotices : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    LocalHttpServer m_server;
    SelfSignedHttpsServer m_tlsServer;

    // Looked up on each call, because the page in slot 0 is another one in the next test.
    TfrmPage &page() { return *Pages[0]; }

    [[nodiscard]] bool load(const QString &url)
    {
        page().NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url);
    }

    // Any base colour other than the application's own counts as the mark, so the test does not
    // depend on the tint chosen.
    bool markedNotSecure() { return page().edAddr->palette().color(QPalette::Base) != QPalette().color(QPalette::Base); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QVERIFY(m_tlsServer.start());
        // Basic sign-in sends user name, colon and password as one base64 text, so comparing the
        // whole header checks both at once. The handler takes a copy, as it runs long after this
        // function has returned.
        const QByteArray expected = "Basic " + (User + u':' + Password).toUtf8().toBase64();
        m_server.on("/secret", [expected](const auto &request, QTcpSocket *socket) {
            if (request.headers.value("authorization") == expected)
                LocalHttpServer::replyHtml(socket, "<title>inside</title>");
            else
                LocalHttpServer::reply(socket, "401 Unauthorized",
                                       "WWW-Authenticate: Basic realm=\"Staff area\"\r\nContent-Type: text/html\r\n",
                                       "<title>the server says no</title>");
        });
        m_server.add("/plain", {"<title>plain</title>"});
        // The attachment headers make the browser save this answer instead of showing it.
        m_server.on("/report.bin", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::reply(socket, "200 OK", attachmentHeaders("report.bin"), "the report");
        });
    }
    void init() { QVERIFY(m_main.openWithFirstPage()); }
    void cleanup() { m_main.close(); }

    // The wrong password: the box comes again, says the sign-in failed and
    // keeps the user name; the right one then lets the user in.
    void aRefusedSignInAsksAgainSayingSo()
    {
        QString firstMessage;
        const ModalAnswer<SignInDialog> wrong([&](SignInDialog &dialog) {
            firstMessage = dialog.message()->text();
            signIn(dialog, QStringLiteral("wrong"));
        });
        // Asked for by name, so that the messages compared below have a host name to show.
        const QString secret = m_server.url("/secret").replace("127.0.0.1", "signin.localhost");
        page().NavigateTo(secret.toUtf8());
        QVERIFY(wrong.wait());
        QString againMessage, keptUser, keptPassword;
        // Set up only after the first box was answered, so this one meets the second box.
        const ModalAnswer<SignInDialog> right([&](SignInDialog &dialog) {
            againMessage = dialog.message()->text();
            keptUser = dialog.userName()->text();
            keptPassword = dialog.password()->text();
            signIn(dialog, Password);
        });
        QVERIFY(right.wait());
        QVERIFY(m_main.loads().waitFor(secret));
        QTRY_COMPARE(page().windowTitle(), QStringLiteral("inside"));
        // Compared here and not in the callbacks: a failing check there would return before
        // signIn() and leave the box unanswered.
        QVERIFY2(!firstMessage.contains(QStringLiteral("failed")), qPrintable(firstMessage));
        QCOMPARE(againMessage, QStringLiteral("The sign-in failed: signin.localhost did not accept the user name and "
                                              "password given.\nsignin.localhost asks for a user name and password "
                                              "for \"Staff area\"."));
        QCOMPARE(keptUser, User);
        QCOMPARE(keptPassword, QString());
    }

    // While the warning is up the box shows the page behind it. After
    // "Continue anyway" the box is tinted and says why, the status bar says
    // so; another host takes the mark off, coming back puts it on again.
    void aPageWhoseCertificateWasLetPassIsMarked()
    {
        const QString plain = m_server.url("/plain");
        QVERIFY(load(plain));
        // The starting point: without it a box that is tinted from the beginning would pass for a
        // marked one.
        QVERIFY(!markedNotSecure());
        QString addressWhileAsked;
        // The address is read before the click, since the click closes the box and lets the load
        // go on.
        const ModalAnswer<QMessageBox> warning([&](QMessageBox &box) {
            addressWhileAsked = page().edAddr->text();
            for (QAbstractButton *button : box.buttons())
                if (button->text() == QStringLiteral("Continue anyway"))
                    button->click();
        });
        const QString secure = m_tlsServer.url("/private").replace("127.0.0.1", "localhost");
        page().NavigateTo(secure.toUtf8());
        QVERIFY(warning.wait());
        QVERIFY(m_main.loads().waitFor(secure));
        QCOMPARE(addressWhileAsked, plain);
        QCOMPARE(page().edAddr->text(), secure);
        QVERIFY(markedNotSecure());
        const QString why = page().edAddr->toolTip();
        // Only the start is compared; the reason that follows in brackets is left open.
        QVERIFY2(why.startsWith(QStringLiteral("Not secure: you let the certificate of localhost pass, and it is not trusted (")),
                 qPrintable(why));
        QCOMPARE(page().StatusBar->currentMessage(), QStringLiteral("Not secure: you let the certificate of localhost pass."));

        // The notice goes with the mark.
        QVERIFY(load(plain));
        QVERIFY(!markedNotSecure());
        QCOMPARE(page().edAddr->toolTip(), QString());
        QCOMPARE(page().StatusBar->currentMessage(), QString());

        // Stands ready for a box that must not come: the user has already let this host's
        // certificate pass. The changed query makes it another address on the same host, which
        // shows that the mark goes by host.
        const ModalAnswer<QDialog> noBox = refuseAnyBox();
        QVERIFY(load(secure + QStringLiteral("?again")));
        QVERIFY(markedNotSecure());
        QCOMPARE(page().edAddr->toolTip(), why);
        QVERIFY(!noBox.given());
    }

    // Closed, the window comes back from the History menu and from
    // Ctrl+Shift+Y, the download of this run still listed.
    void theDownloadsWindowOpensAgain()
    {
        QCOMPARE(frmMain->mnuHistoryDownloads->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Y")));
        QVERIFY(frmMain->mnuHistoryDownloads->isVisible());
        QVERIFY(frmMain->mnuHistory->actions().contains(frmMain->mnuHistoryDownloads));
        const QString target = QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation))
                                   .filePath(QStringLiteral("report.bin"));
        QDir().mkpath(QFileInfo(target).path());
        // A file left from an earlier run would satisfy the comparison of the bytes below.
        QFile::remove(target);
        const ModalAnswer<QFileDialog> saved([&](QFileDialog &dialog) {
            // This is the object name of the file name field in Qt's own file dialog; the system's
            // dialog has no such child.
            dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(target);
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the file dialog's own accept() still runs.
            static_cast<QDialog &>(dialog).accept();
        });
        page().NavigateTo(m_server.url("/report.bin").toUtf8());
        QVERIFY(saved.wait());
        DownloadsWindow *window = nullptr;
        // The pointer is fetched anew on each try, as there may be no window until the download
        // has begun; a null ends the condition before isVisible().
        QVERIFY(waitUntil([&] { return (window = DownloadManager::of(sharedProfile())->window()) && window->isVisible(); }));
        QTRY_COMPARE_WITH_TIMEOUT(readBytes(target), QByteArray("the report"), 30000);
        // Kept for comparison: reopening must neither lose a row nor add one.
        const qsizetype rows = window->rows().size();
        QVERIFY(rows >= 1);

        // First through the menu entry, then through the keys, each time from a closed window.
        for (const bool byKey : {false, true}) {
            window->close();
            QVERIFY(!window->isVisible());
            if (byKey) {
                // Shortcuts work in the active window only, so the main window has to be in front
                // before the keys are sent.
                frmMain->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(frmMain));
                QTest::keyClick(frmMain, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                frmMain->mnuHistoryDownloads->trigger();
            }
            QTRY_VERIFY(window->isVisible());
            // The same object must come back. Closing therefore may only hide it, and the pointer
            // stays good for the second round.
            QCOMPARE(DownloadManager::of(sharedProfile())->window(), window);
            QCOMPARE(window->rows().size(), rows);
            QCOMPARE(window->rows().first()->fileName(), QStringLiteral("report.bin"));
        }
    }
};

KELVRO_GUI_TEST_MAIN(TestNotices)
#include "test_notices.moc"
