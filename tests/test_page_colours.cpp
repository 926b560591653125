// The page colours setting: what the store holds, and what a page's
// `prefers-color-scheme` answers in a program started under each choice.
#include "GuiTestMain.h"
#include "ServiceTestSupport.h"
#include "main/PageColoursChoice.h"
#include "main/frmSettings.h"
#include "pagecolours/PageColours.h"
#include "platform/Registry.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>

namespace {

// The test program runs itself again as "the program started anew": it
// takes the stored choice as the program does, loads one address in a
// browser control and prints the page's title.
const char ShowTitleVariable[] = "KELVRO_TEST_SHOW_TITLE";
// The title starts as "loading" and the script replaces it with "dark" or "light", so the printed
// title tells a script that never ran from either real answer.
const QByteArray SchemePage = "<html><head><title>loading</title></head><body><script>"
                              "document.title = matchMedia('(prefers-color-scheme: dark)').matches"
                              " ? 'dark' : 'light';</script></body></html>";

// The child's half of titleInProgramStartedAnew(). A load that fails ends with code 2, which the
// parent reports as "the program failed: 2".
int showTitle(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    // Applied before the browser is made, so the page is loaded with the choice already in place.
    PageColoursChoice::applyStoredChoice();
    TWebBrowser browser;
    QString title;
    browser.OnTitleChange = [&title](const QString &text) { title = text; };
    browser.show();
    if (!loadAndWait(browser, qEnvironmentVariable(ShowTitleVariable)))
        return 2;
    // The script titles the page as it loads; a page not yet titled prints
    // "loading".
    QTest::qWait(0);
    // The parent compares the whole trimmed output with "title: dark" or "title: light", so
    // nothing else may be written to standard output here.
    std::printf("title: %s\n", qPrintable(title));
    return 0;
}

// Stores the bytes as given, without going through writePageColours(), so that a test can store
// odd spellings and unknown words.
void writeStored(const QByteArray &value)
{
    Registry registry;
    registry.OpenKey(QStringLiteral("Software\\Kelvro"), true);
    registry.WriteString(QStringLiteral("pageColours"), value);
}

} // namespace

class TestPageColours : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;

    // Gives back either the child's output or a failure text; the caller's QCOMPARE then shows the
    // reason as the actual value.
    QByteArray titleInProgramStartedAnew()
    {
        QProcess program;
        // Starts from a copy of the parent's environment, through which the child finds the same
        // store.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // This variable makes main() take the showTitle() path. Without it the child would run the
        // tests itself and start further children.
        environment.insert(QString::fromLatin1(ShowTitleVariable), m_server.url("/scheme"));
        program.setProcessEnvironment(environment);
        // Errors go straight to the parent's error output, which keeps them out of the text that
        // is compared.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath());
        // The test's server answers while the program runs.
        if (!QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning; }, 60000)
            || program.exitCode() != 0)
            return "the program failed: " + QByteArray::number(program.exitCode());
        return program.readAllStandardOutput().trimmed();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.add("/scheme", {SchemePage});
    }

    // Case does not matter ("DARK" reads as Dark), and an empty or unknown value such as "sepia"
    // falls back to Desktop.
    void readsTheStoredChoice_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<PageColours>("colours");
        QTest::newRow("dark") << QByteArray("dark") << PageColours::Dark;
        QTest::newRow("Light") << QByteArray("Light") << PageColours::Light;
        QTest::newRow("DARK") << QByteArray("DARK") << PageColours::Dark;
        QTest::newRow("desktop") << QByteArray("desktop") << PageColours::Desktop;
        QTest::newRow("empty") << QByteArray() << PageColours::Desktop;
        QTest::newRow("unknown") << QByteArray("sepia") << PageColours::Desktop;
    }
    void readsTheStoredChoice()
    {
        QFETCH(QByteArray, stored);
        QFETCH(PageColours, colours);
        writeStored(stored);
        QCOMPARE(readPageColours(), colours);
    }

    // The second argument says whether the desktop is dark. It decides only under Desktop; Dark
    // and Light each hold against the opposite desktop.
    void darkUnderTheChoiceAndTheDesktop()
    {
        QVERIFY(pagesShownDark(PageColours::Dark, false));
        QVERIFY(pagesShownDark(PageColours::Desktop, true));
        QVERIFY(!pagesShownDark(PageColours::Desktop, false));
        QVERIFY(!pagesShownDark(PageColours::Light, true));
    }

    // The test's desktop (Qt's own palette) is light.
    void aPageSeesTheChoiceAtTheNextStart_data()
    {
        QTest::addColumn<PageColours>("colours");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("desktop") << PageColours::Desktop << QByteArray("title: light");
        QTest::newRow("light") << PageColours::Light << QByteArray("title: light");
        // Only this row differs from what the light desktop gives by itself, so it is the one that
        // proves the choice reaches the page.
        QTest::newRow("dark") << PageColours::Dark << QByteArray("title: dark");
    }
    void aPageSeesTheChoiceAtTheNextStart()
    {
        QFETCH(PageColours, colours);
        QFETCH(QByteArray, title);
        writePageColours(colours);
        QCOMPARE(titleInProgramStartedAnew(), title);
    }

    void theSettingsWindowWritesTheChoice()
    {
        // Starts from another value, so that the Dark read at the end can only have come from the
        // window.
        writePageColours(PageColours::Desktop);
        TfrmSettings settings(nullptr);
        auto *choice = settings.findChild<QComboBox *>(QStringLiteral("cboPageColours"));
        QVERIFY(choice);
        QVERIFY(settings.findChild<QLabel *>(QStringLiteral("lblPageColoursNextStart")));
        choice->setCurrentIndex(choice->findText(QStringLiteral("Dark")));
        settings.buttons->button(QDialogButtonBox::Apply)->click();
        QCOMPARE(readPageColours(), PageColours::Dark);
    }
};

int main(int argc, char **argv)
{
    // Decided before anything else is set up, as the child needs neither a home of its own nor the
    // tests.
    if (qEnvironmentVariableIsSet(ShowTitleVariable))
        return showTitle(argc, argv); // the store is the parent's, from its environment
    TestHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    TestPageColours test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_page_colours.moc"
