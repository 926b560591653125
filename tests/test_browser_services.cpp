// What the browser control does by itself: sign-in, crashed pages, site
// permissions, certificate warnings, full screen and the engine's own
// dialogs.
#include "GuiTestMain.h"
#include "ModalAnswer.h"
#include "ServiceTestSupport.h"
#include "browser/SignInDialog.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <signal.h>

namespace {

// A browser control in a window of its own, and the title it last reported.
struct Browser {
    TWebBrowser control;
    QString title;

    // The title handler keeps a pointer to this object, so a Browser must stay where it was built.
    // The control is shown at once because the tests click in it and compare its windowHandle()
    // with the window a dialog is placed over.
    Browser()
    {
        control.OnTitleChange = [this](const QString &text) { title = text; };
        control.resize(640, 480);
        control.show();
    }
    // In the coordinates of documentWidget(), the widget the tests send their clicks to.
    QPoint centre() const { return control.documentWidget()->rect().center(); }
    QWebEnginePage *page() const { return control.findChild<QWebEnginePage *>(); }
    QWidget *stoppedPage() const { return control.findChild<QWidget *>(QStringLiteral("stoppedPage")); }
};

// Both sides use these: the server builds the header it expects from them, and signInAsStaff()
// types them into the dialog.
const QByteArray User = "staff";
const QByteArray Password = "s3cret-Pa55word";

void signInAsStaff(SignInDialog &dialog)
{
    dialog.userName()->setText(QString::fromLatin1(User));
    dialog.password()->setText(QString::fromLatin1(Password));
    dialog.accept();
}

// Answers the next box of the binding with the button captioned `text`, or
// by its default button when none is, recording the box's caption and text.
struct BoxAnswer {
    // Copied while the box is open and still readable after it has gone; they stay empty when no
    // box came.
    QString caption, text, defaultButton;
    // The window the box was placed over.
    QPointer<QWindow> over;
    // Declared last, so that it is built after the fields its handler writes to and destroyed
    // before them.
    ModalAnswer<QMessageBox> answer;

    // A null `buttonText` matches no captioned button, so BoxAnswer{QString()} takes whatever the
    // box does by default.
    explicit BoxAnswer(const QString &buttonText)
        : answer([this, buttonText](QMessageBox &box) {
              caption = box.windowTitle();
              text = box.text();
              defaultButton = box.defaultButton() ? box.defaultButton()->text() : QString();
              over = box.windowHandle()->transientParent();
              for (QAbstractButton *button : box.buttons())
                  if (button->text() == buttonText) {
                      // Returns after the first match, or the default button would be clicked as
                      // well.
                      button->click();
                      return;
                  }
              if (box.defaultButton())
                  box.defaultButton()->click();
          })
    {
    }
    bool asked() const { return answer.given(); }
};

// A page that fills the screen at a click and says so in its title. It is
// "ready" once painted: the newer engines drop input that comes before a
// page's first paint.
void replyFullScreenPage(const LocalHttpServer::Request &, QTcpSocket *socket)
{
    // A page may enter full screen only on a user's action, hence the onclick, and the div covers
    // the whole viewport so that a click at the centre hits it. A refused request puts its error
    // message in the title, where the failing comparison shows it. `buffered: true` also reports a
    // paint that came before the observer was made.
    LocalHttpServer::replyHtml(socket, "<body style='margin:0'><div id=d style='width:100vw;height:100vh;background:#246;"
                                       "color:#fff' onclick='d.requestFullscreen().catch(e => document.title = e.message)'>"
                                       "full screen</div><script>document.onfullscreenchange = () =>"
                                       " document.title = document.fullscreenElement ? 'full' : 'normal';"
                                       " new PerformanceObserver(() => document.title = 'ready')"
                                       ".observe({type: 'paint', buffered: true})</script></body>");
}

} // namespace

class TestBrowserServices : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    SelfSignedHttpsServer m_tlsServer;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        QVERIFY(m_tlsServer.start());
        // Basic authentication sends the base64 form of "staff:s3cret-Pa55word". The handler
        // captures the result by value because it is called long after this function has returned.
        const QByteArray expected = "Basic " + (User + ':' + Password).toBase64();
        // The 401 with its WWW-Authenticate header makes the engine ask for a sign-in. The page
        // sent with it is what the user sees after cancelling, so the title tells the two outcomes
        // apart.
        m_server.on("/secret", [expected](const auto &request, QTcpSocket *socket) {
            if (request.headers.value("authorization") == expected)
                LocalHttpServer::replyHtml(socket, "<title>inside</title>");
            else
                LocalHttpServer::reply(socket, "401 Unauthorized",
                                       "WWW-Authenticate: Basic realm=\"Staff area\"\r\n"
                                       "Content-Type: text/html\r\n",
                                       "<title>the server says no</title>");
        });
        // The title becomes the outcome of the request itself, "granted" or "denied".
        m_server.on("/notify", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(
                socket, "<script>Notification.requestPermission().then(p => document.title = p)</script>");
        });
        // Echoes the Host header, port included, so the title shows under which name the server
        // was reached.
        m_server.on("/titled", [](const auto &request, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<title>titled " + request.headers.value("host") + "</title>");
        });
        m_server.on("/full", replyFullScreenPage);
        // alert() holds the script until its box is closed, so the title "after" proves that the
        // box was answered.
        m_server.on("/alert", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<script>alert('Hello from the page'); document.title = 'after'</script>");
        });
        // The file input covers the whole page, so a click at the centre opens the chooser.
        m_server.on("/choose", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<body style='margin:0'><input type=file id=f"
                                               " style='width:100vw;height:100vh;display:block'>"
                                               "<script>f.onchange = () => document.title = 'chosen'</script>");
        });
    }

    // The engine's own: they appear, captioned as the engine captions them.
    void javaScriptDialogAndFileChooser()
    {
        Browser browser;
        // Armed before the load, since the page raises its alert while loading.
        const BoxAnswer alert(QStringLiteral("OK"));
        QVERIFY(loadAndWait(browser.control, m_server.url("/alert")));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("after"), 30000);
        QCOMPARE(alert.caption, QStringLiteral("Javascript Alert - ") + m_server.url("/alert"));
        QCOMPARE(alert.text, QStringLiteral("Hello from the page"));

        QVERIFY(loadAndWait(browser.control, m_server.url("/choose")));
        QString caption;
        const ModalAnswer<QFileDialog> chooser([&](QFileDialog &dialog) {
            caption = dialog.windowTitle();
            dialog.reject();
        });
        QTest::mouseClick(browser.control.documentWidget(), Qt::LeftButton, {}, browser.centre());
        // The click returns before the engine has opened its chooser, so the test has to wait for
        // it here.
        QVERIFY(chooser.wait());
        QCOMPARE(caption, QStringLiteral("Open"));
    }

    void signIn_data()
    {
        // Another host for each row: the engine keeps a sign-in for the
        // program's run.
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("signIn");
        QTest::addColumn<QString>("title");
        QTest::newRow("right user and password") << "127.0.0.1" << true << "inside";
        QTest::newRow("cancelled") << "localhost" << false << "the server says no";
    }
    void signIn()
    {
        QFETCH(QString, host);
        QFETCH(bool, signIn);
        QFETCH(QString, title);
        Browser browser;
        QString caption, message;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QPointer<QWindow> over;
        // The handler only records what it sees. QCOMPARE leaves the function it stands in, which
        // here would be the handler and not the test, so the checks come after the load.
        const ModalAnswer<SignInDialog> signInBox([&](SignInDialog &dialog) {
            caption = dialog.windowTitle();
            over = dialog.windowHandle()->transientParent();
            message = dialog.message()->text();
            echo = dialog.password()->echoMode();
            if (!signIn) {
                dialog.reject();
                return;
            }
            signInAsStaff(dialog);
        });
        // The load cannot finish before the sign-in is answered, so the next line can check
        // without waiting.
        QVERIFY(loadAndWait(browser.control, QString(m_server.url("/secret")).replace("127.0.0.1", host)));
        QVERIFY(signInBox.given());
        QTRY_COMPARE(browser.title, title);
        QCOMPARE(caption, QStringLiteral("Sign in"));
        QCOMPARE(message, host + QStringLiteral(" asks for a user name and password for \"Staff area\"."));
        QCOMPARE(echo, QLineEdit::Password);
        QCOMPARE(over, browser.control.windowHandle());
    }

    // Nothing the program wrote after a sign-in holds the password.
    void thePasswordIsWrittenNowhere()
    {
        {
            // This block destroys the browser before the search starts, so that files written
            // while it closes are searched too.
            Browser browser;
            // A host of its own, as the engine asks once per host and run.
            const ModalAnswer<SignInDialog> signInBox(signInAsStaff);
            const QString secret = QString(m_server.url("/secret")).replace("127.0.0.1", "staff.localhost");
            QVERIFY(loadAndWait(browser.control, secret));
            QVERIFY(signInBox.given());
            QTRY_COMPARE(browser.title, QStringLiteral("inside"));
        }
        // The request header carries the password in this form, which a search for the plain text
        // would miss.
        const QByteArray encoded = (User + ':' + Password).toBase64();
        // QDir::Hidden takes in dot files and what lies below dot directories, where settings and
        // caches are commonly kept.
        QDirIterator files(qEnvironmentVariable("HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int looked = 0;
        while (files.hasNext()) {
            const QByteArray bytes = readBytes(files.next());
            ++looked;
            QVERIFY2(!bytes.contains(Password) && !bytes.contains(encoded), qPrintable(files.filePath()));
        }
        // With no files found, the loop would pass without having checked anything.
        QVERIFY(looked > 0);
    }

    void aKilledPageOffersReload()
    {
        Browser stopped, other;
        QVERIFY(loadAndWait(stopped.control, m_server.url("/titled")));
        // Loaded from another host so that the engine gives it a render process of its own; the
        // pid check below makes sure of that, or the kill would take down both pages.
        QVERIFY(loadAndWait(other.control, QString(m_server.url("/titled")).replace("127.0.0.1", "localhost")));
        const qint64 pid = stopped.page()->renderProcessPid();
        // The pid must be above 0: kill() with 0 would signal the test's own process group.
        QVERIFY(pid > 0 && pid != other.page()->renderProcessPid());
        QVERIFY(!stopped.stoppedPage()->isVisible());

        // SIGKILL cannot be caught, so the process ends as in a real crash. The engine reports it
        // some time later, hence the wait for the message.
        QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
        QTRY_VERIFY_WITH_TIMEOUT(stopped.stoppedPage()->isVisible(), 30000);
        const QString message = stopped.stoppedPage()->findChild<QLabel *>()->text();
        QVERIFY2(message.startsWith(QStringLiteral("The process showing this page")), qPrintable(message));
        // Covered and uncovered, as a tab in the background: still the message.
        stopped.control.setCovered(true);
        stopped.control.setCovered(false);
        QVERIFY(stopped.stoppedPage()->isVisible());
        // Uncovering must not bring back the view of the dead page in place of the message.
        QVERIFY(!stopped.control.findChild<QWebEngineView *>()->isVisible());

        // The other browser still works, even on the host whose process was killed. Its title was
        // "titled localhost:" and the port until now, so the new title can only come from this
        // load.
        QVERIFY(loadAndWait(other.control, m_server.url("/titled") + QStringLiteral("?again")));
        QTRY_COMPARE(other.title, QStringLiteral("titled 127.0.0.1:%1").arg(QUrl(m_server.url("/")).port()));

        bool reloaded = false;
        // Set before the click so that no report is missed. Each report overwrites the flag, which
        // is true only when the latest one reached its maximum. The handler refers to a local
        // variable and is therefore removed once the wait is over.
        stopped.control.OnProgressChange = [&reloaded](int progress, int progressMax) { reloaded = progress == progressMax; };
        stopped.stoppedPage()->findChild<QPushButton *>(QStringLiteral("reloadButton"))->click();
        // The message goes at the click itself, before the new load has finished.
        QVERIFY(!stopped.stoppedPage()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(reloaded, 30000);
        stopped.control.OnProgressChange = nullptr;
        QCOMPARE(stopped.control.LocationURL(), m_server.url("/titled"));
        QVERIFY(stopped.page()->renderProcessPid() != pid);
    }

    void permissions()
    {
        Browser browser;
        const BoxAnswer denied{QString()}; // closed by its default
        QVERIFY(loadAndWait(browser.control, m_server.url("/notify")));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("denied"), 30000);
        QCOMPARE(denied.caption, QStringLiteral("Permission"));
        // url("") is the server's address without a path, as the question names the site and not
        // the page.
        QCOMPARE(denied.text, m_server.url("") + QStringLiteral(" wants to show notifications."));
        QCOMPARE(denied.defaultButton, QStringLiteral("Deny"));
        QCOMPARE(denied.over, browser.control.windowHandle());

        // The same server under another name counts as another site, so the "Deny" given above
        // does not cover it.
        const QString otherSite = QString(m_server.url("/notify")).replace("127.0.0.1", "localhost");
        const BoxAnswer allowed(QStringLiteral("Allow"));
        QVERIFY(loadAndWait(browser.control, otherSite));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("granted"), 30000);
        QVERIFY(allowed.asked());

        // Both answers hold without asking again.
        const BoxAnswer again(QStringLiteral("Allow"));
        browser.title.clear();
        QVERIFY(loadAndWait(browser.control, m_server.url("/notify")));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("denied"), 30000);
        browser.title.clear();
        QVERIFY(loadAndWait(browser.control, otherSite));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("granted"), 30000);
        QVERIFY(!again.asked());
        QApplication::processEvents();
    }

    void fullScreen()
    {
        Browser browser;
        QVERIFY(loadAndWait(browser.control, m_server.url("/full")));
        QTRY_COMPARE(browser.title, QStringLiteral("ready"));
        // The first round leaves full screen by the user's key and the second by the page's own
        // script. The second also shows that full screen can be entered again after it was left.
        for (const bool byEscape : {true, false}) {
            QTest::mouseClick(browser.control.documentWidget(), Qt::LeftButton, {}, browser.centre());
            QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("full"), 30000);
            // The page fills a window other than the control's. The QPointer turns null when that
            // window is deleted, which is how the end of the round is recognised.
            QPointer<QWidget> screen = QApplication::activeWindow();
            QVERIFY(screen);
            QVERIFY(screen != browser.control.window());
            QVERIFY(browser.control.window()->isVisible());
            QVERIFY(screen->isFullScreen());
            // The key goes to the widget that has the focus, as a real one would, or to the window
            // itself when none has it.
            if (byEscape)
                QTest::keyClick(screen->focusWidget() ? screen->focusWidget() : screen.data(), Qt::Key_Escape);
            else
                browser.page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
            QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("normal"), 30000);
            QTRY_VERIFY(screen.isNull());
            // Afterwards the page must belong to the control's own view again, not to one that
            // went with the full screen window.
            QCOMPARE(QWebEngineView::forPage(browser.page()), browser.control.findChild<QWebEngineView *>());
        }
    }

    // A question a page raises while it fills the screen comes over the page,
    // not over the window behind it, which would come in front with it.
    void aQuestionInFullScreenIsAskedOverIt()
    {
        // A site of its own, which no other test has signed in to.
        LocalHttpServer site;
        QVERIFY(site.listen());
        site.on("/full", replyFullScreenPage);
        // Refuses every request, so the sign-in question comes whatever was answered elsewhere.
        site.on("/secret", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::reply(socket, "401 Unauthorized", "WWW-Authenticate: Basic realm=\"Staff area\"\r\n", {});
        });
        Browser browser;
        QVERIFY(loadAndWait(browser.control, site.url("/full")));
        QTRY_COMPARE(browser.title, QStringLiteral("ready"));
        QTest::mouseClick(browser.control.documentWidget(), Qt::LeftButton, {}, browser.centre());
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("full"), 30000);
        QPointer<QWidget> screen = QApplication::activeWindow();
        QVERIFY(screen && screen != browser.control.window());
        QPointer<QWindow> over;
        const ModalAnswer<SignInDialog> asked([&](SignInDialog &dialog) {
            over = dialog.windowHandle()->transientParent();
            dialog.reject();
        });
        // The page stays in full screen while its script makes the request. Cancelling the
        // question hands the 401 to the script, so "answer 401" shows that the request ended and
        // did not hang.
        browser.page()->runJavaScript(QStringLiteral("fetch('/secret').then(r => document.title = 'answer ' + r.status)"));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("answer 401"), 30000);
        QVERIFY(asked.given());
        QCOMPARE(over, screen->windowHandle());
        browser.page()->runJavaScript(QStringLiteral("document.exitFullscreen()"));
        QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 30000);
    }

    // Only "Continue anyway" is kept, for its host and certificate: "Go back"
    // shows the engine's error page and the next visit asks again; the same
    // host with another certificate asks anew. 127.0.0.1 is refused,
    // localhost let through.
    void certificateWarnings()
    {
        SelfSignedHttpsServer otherTlsServer;
        QVERIFY(otherTlsServer.start());

        Browser browser;
        // With an ordinary page shown first, the LocationURL() check below can tell the refused
        // address from a page merely left in place.
        QVERIFY(loadAndWait(browser.control, m_server.url("/titled")));
        const QString refused = m_tlsServer.url("/private");
        for (int visit = 1; visit <= 2; ++visit) {
            // A new answer for each visit, so the second visit passes only if the question really
            // came again.
            const BoxAnswer goBack{QString()}; // its default
            browser.title.clear();
            QVERIFY(loadAndWait(browser.control, refused));
            QTRY_VERIFY2_WITH_TIMEOUT(goBack.asked(), qPrintable(QStringLiteral("visit %1").arg(visit)), 30000);
            QCOMPARE(goBack.caption, QStringLiteral("Security warning"));
            QVERIFY2(goBack.text.startsWith(QStringLiteral("The connection to 127.0.0.1 is not secure: ")),
                     qPrintable(goBack.text));
            QCOMPARE(goBack.defaultButton, QStringLiteral("Go back"));
            // The engine's error page, where the user was going.
            QCOMPARE(browser.control.LocationURL(), refused);
            // Waits for the error page's title first: an empty title would also differ from
            // "private page" and prove nothing.
            QTRY_VERIFY(!browser.title.isEmpty());
            QVERIFY(browser.title != QStringLiteral("private page"));
        }

        const QString allowed = QString(refused).replace("127.0.0.1", "localhost");
        const BoxAnswer proceed(QStringLiteral("Continue anyway"));
        QVERIFY(loadAndWait(browser.control, allowed));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("private page"), 30000);
        QVERIFY(proceed.asked());

        // Must stay unused for the next load. The changed query shows that the choice holds for
        // other addresses on the host, not just the one it was made for.
        const BoxAnswer again(QStringLiteral("Continue anyway"));
        browser.title.clear();
        QVERIFY(loadAndWait(browser.control, allowed + QStringLiteral("?again")));
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("private page"), 30000);
        QVERIFY(!again.asked());

        // Chosen last: the box left armed above answers it.
        const QString otherCertificateSite = otherTlsServer.url("/private").replace("127.0.0.1", "localhost");
        // The title is already "private page" from the load before, so without clearing it the
        // comparison below would pass at once.
        browser.title.clear();
        QVERIFY(loadAndWait(browser.control, otherCertificateSite));
        QTRY_VERIFY_WITH_TIMEOUT(again.asked(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(browser.title, QStringLiteral("private page"), 30000);

        // A refused connection must end before any request is sent. The servers did receive
        // requests for localhost, so only those whose Host header starts with "127." are counted.
        for (const SelfSignedHttpsServer *server : {&m_tlsServer, &otherTlsServer})
            QCOMPARE(std::count_if(server->requests().begin(), server->requests().end(),
                                   [](const auto &request) { return request.headers.value("host").startsWith("127."); }),
                     0);
    }
};

// Q_OBJECT in a .cpp file needs the code moc generates for it, which the include after this line
// brings in.
KELVRO_GUI_TEST_MAIN(TestBrowserServices)
#include "test_browser_services.moc"
