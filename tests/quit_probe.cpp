// The program as a user starts it, told to open one kind of window and then
// to end while that window is open: the child process test_quit runs.
//
//   quit_probe KIND WAY [ADDRESS]
//
// KIND is a key of windowKinds() below; WAY is "quit" (File > Quit),
// "close" (the main window's close, as its close box asks) or "signal"
// (nothing: the test sends the process a signal to end it). The probe
// prints "open KIND" once the window is up and "asked" when it answered the
// running-downloads question with "Quit". A window that does not come
// within 30 s ends the probe with code 3; once the end is asked for,
// the probe does nothing more to end the program.
#include "TestSupport.h"
#include "app/Startup.h"
#include "app/mainModule.h"
#include "browser/DownloadManager.h"
#include "browser/DownloadsWindow.h"
#include "browser/Profile.h"
#include "browser/SignInDialog.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "main/frmSettings.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

const int WindowTimeoutMs = 30000;

struct WindowKind {
    // Starts what opens the window, given the page and the address.
    std::function<void(TfrmPage &page, const QByteArray &address)> open;
    // Whether the window is up; may act on the way there (the page's own
    // steps before its window opens).
    std::function<bool(TfrmPage &page)> isOpen;
    // A download still runs: quitting asks first.
    bool asksBeforeQuitting = false;
};

QMessageBox *modalBoxCaptioned(const QString &captionStart)
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    return box && box->windowTitle().startsWith(captionStart) ? box : nullptr;
}

void navigate(TfrmPage &page, const QByteArray &address)
{
    page.NavigateTo(address);
}

// The save dialog takes a name of this run's own in the download folder.
void saveInDownloadFolder()
{
    auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    if (!dialog)
        return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    const QString name = QStringLiteral("saved-%1.bin").arg(QCoreApplication::applicationPid());
    dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(QDir(folder).filePath(name));
    static_cast<QDialog *>(dialog)->accept();
}

bool downloadsWindowShows(bool running)
{
    saveInDownloadFolder();
    const DownloadsWindow *window = DownloadManager::of(sharedProfile())->window();
    if (!window || !window->isVisible() || window->rows().isEmpty())
        return false;
    const QString status = window->rows().constFirst()->statusText();
    return running ? status.contains(QStringLiteral(" of ")) : status.startsWith(QStringLiteral("Done"));
}

bool fullScreenWindowShows(TfrmPage &page)
{
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isFullScreen())
            return true;
    // The page asks for the whole screen when its document is clicked.
    if (page.windowTitle() == QStringLiteral("ready")) {
        QWidget *document = page.WB->documentWidget();
        QTest::mouseClick(document, Qt::LeftButton, {}, document->rect().center());
    }
    return false;
}

QMap<QString, WindowKind> windowKinds()
{
    return {
        {QStringLiteral("downloads"), {navigate, [](TfrmPage &) { return downloadsWindowShows(false); }}},
        {QStringLiteral("running-download"), {navigate, [](TfrmPage &) { return downloadsWindowShows(true); }, true}},
        {QStringLiteral("settings"),
         {[](TfrmPage &, const QByteArray &) { frmMain->mnuToolSSettings->trigger(); },
          [](TfrmPage &) {
              const auto *settings = frmMain->findChild<TfrmSettings *>();
              return settings && settings->isVisible();
          }}},
        {QStringLiteral("sign-in"),
         {navigate, [](TfrmPage &) { return qobject_cast<SignInDialog *>(QApplication::activeModalWidget()); }}},
        {QStringLiteral("certificate"),
         {navigate, [](TfrmPage &) { return modalBoxCaptioned(QStringLiteral("Security warning")); }}},
        {QStringLiteral("permission"),
         {navigate, [](TfrmPage &) { return modalBoxCaptioned(QStringLiteral("Permission")); }}},
        {QStringLiteral("script-dialog"),
         {navigate, [](TfrmPage &) { return modalBoxCaptioned(QStringLiteral("Javascript Alert")); }}},
        {QStringLiteral("full-screen"), {navigate, fullScreenWindowShows}},
        {QStringLiteral("developer-tools"),
         {[](TfrmPage &page, const QByteArray &) { page.WB->showDeveloperTools(); },
          [](TfrmPage &page) {
              const auto *tools = page.WB->findChild<QWidget *>(QStringLiteral("devToolsWindow"));
              return tools && tools->isVisible();
          }}},
        // A page that stores a cookie and an item and titles itself with
        // what it found stored before.
        {QStringLiteral("storage"),
         {navigate, [](TfrmPage &page) { return page.windowTitle().startsWith(QStringLiteral("stored:")); }}},
    };
}

void say(const QByteArray &line)
{
    std::fprintf(stdout, "%s\n", line.constData());
    std::fflush(stdout);
}

void askToEnd(const QString &way)
{
    if (way == QStringLiteral("signal"))
        return;
    if (way == QStringLiteral("close"))
        frmMain->windowHandle()->close();
    else
        frmMain->mnuFileQuit->trigger();
}

// Drives the program from a timer, which also fires inside the loops of
// the boxes it opens.
class Probe : public QObject {
public:
    Probe(const QString &kindName, WindowKind kind, QString way, QByteArray address)
        : m_kindName(kindName), m_kind(std::move(kind)), m_way(std::move(way)), m_address(std::move(address))
    {
        connect(&m_poll, &QTimer::timeout, this, &Probe::step);
        m_poll.start(20);
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "the %s window did not open in time\n", qPrintable(m_kindName));
            QCoreApplication::exit(3);
        });
        m_deadline.start(WindowTimeoutMs);
    }

private:
    void step()
    {
        TfrmPage *page = PageUsed[0] ? Pages[0] : nullptr;
        if (!page || !frmMain || !frmMain->isVisible())
            return;
        if (!m_opening) {
            m_opening = true;
            m_kind.open(*page, m_address);
            return;
        }
        if (!m_endAsked) {
            if (!m_kind.isOpen(*page))
                return;
            m_deadline.stop();
            say("open " + m_kindName.toUtf8());
            say("title " + page->windowTitle().toUtf8());
            m_endAsked = true;
            if (!m_kind.asksBeforeQuitting)
                m_poll.stop();
            // From the loop, not from here: a timer does not fire again
            // while its own handler runs, and the question's loop needs it.
            QTimer::singleShot(0, this, [this] { askToEnd(m_way); });
            return;
        }
        if (QMessageBox *box = modalBoxCaptioned(QStringLiteral("Kelvro"))) {
            m_poll.stop();
            say("asked");
            for (QAbstractButton *button : box->buttons())
                if (button->text() == QStringLiteral("Quit"))
                    button->click();
        }
    }

    QString m_kindName;
    WindowKind m_kind;
    QString m_way;
    QByteArray m_address;
    QTimer m_poll;
    QTimer m_deadline;
    bool m_opening = false;
    bool m_endAsked = false;
};

} // namespace

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QMap<QString, WindowKind> kinds = windowKinds();
    if (arguments.size() < 3 || !kinds.contains(arguments[1])) {
        std::fprintf(stderr, "usage: quit_probe KIND WAY [ADDRESS]; KIND one of: %s\n",
                     qPrintable(kinds.keys().join(QStringLiteral(", "))));
        return 2;
    }
    Probe probe(arguments[1], kinds.value(arguments[1]), arguments[2], arguments.value(3).toUtf8());
    return runKelvro(app, claimProgram({}, QDir::currentPath()));
}
