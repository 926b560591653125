// The shared profile: what a site keeps outlasts the program, and it is
// kept under the user's folders.
#include "GuiTestMain.h"
#include "ServiceTestSupport.h"
#include "browser/Profile.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The test program runs itself again as "the program started anew": it
// loads one address in a browser control and ends.
const char LoadOnceVariable[] = "KELVRO_TEST_LOAD_ONCE";

int loadOnce(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    bool loaded = false;
    {
        TWebBrowser browser;
        browser.show();
        loaded = loadAndWait(browser, qEnvironmentVariable(LoadOnceVariable));
    }
    // As the program ends: the engine writes the cookies as the profile goes.
    closeSharedProfile();
    return loaded ? 0 : 2;
}

} // namespace

class TestProfile : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;

    [[nodiscard]] bool runProgramOnce(const QByteArray &path)
    {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The child inherits the rest of the environment, the folders of the profile included, so
        // two runs in a row share one profile.
        environment.insert(QString::fromLatin1(LoadOnceVariable), m_server.url(path));
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath());
        // The server that answers the child lives in this process, so the wait must keep the event
        // loop running; a blocking waitForFinished() would leave the child without a reply.
        return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)
               && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.on("/set", [](const auto &, QTcpSocket *socket) {
            // Max-Age makes the cookie a lasting one, here for a day; a session cookie would end
            // with the first child.
            LocalHttpServer::replyHtml(socket, "<title>set</title>", "Set-Cookie: kept=yes; Max-Age=86400; Path=/\r\n");
        });
        m_server.on("/check", [](const auto &, QTcpSocket *socket) {
            LocalHttpServer::replyHtml(socket, "<title>check</title>");
        });
    }

    void cookiesSurviveARestart()
    {
        QVERIFY(runProgramOnce("/set"));
        QVERIFY(runProgramOnce("/check"));
        QCOMPARE(m_server.lastHeaders("/check").value("cookie"), QByteArray("kept=yes"));
    }

    void keptUnderTheUsersFolders()
    {
        QVERIFY(runProgramOnce("/set"));
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Kelvro/profile");
        const QString cache = qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/Kelvro/profile");
        QVERIFY2(QDir(data).exists(QStringLiteral("Cookies")), qPrintable(data));
        QVERIFY2(QDir(cache).exists(), qPrintable(cache));
        QVERIFY(!QDir(QCoreApplication::applicationDirPath()).exists(QStringLiteral("QtWebEngine")));
    }
};

int main(int argc, char **argv)
{
    // Decided before TestHome is made: a fresh home in the child would give it an empty profile.
    if (qEnvironmentVariableIsSet(LoadOnceVariable))
        return loadOnce(argc, argv); // the folders are the parent's, from its environment
    TestHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    TestProfile test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_profile.moc"
