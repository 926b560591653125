// The program as a user starts it on one page, telling what its tabs show
// and asking for real clicks: the child process test_new_window_clicks runs.
//
//   new_window_probe ADDRESS [STEP]
//
// Whenever the tabs change, the probe prints "tabs: " and each tab's
// title in tab order, joined by " | ", the current tab marked "*" and a
// tab still loading "~". A page whose title begins with "click" asks to be
// clicked: while it is the current tab the probe prints "click X Y", the
// screen point in the middle of its document, again every 2 s until the
// title changes. A box the pages raise (a script's alert, the print
// dialog) is printed as "box CLASS" and closed as with Escape.
//
// STEP acts once the second tab is loading:
//   close-opener   closes the first tab and prints "closed";
//   close-opened   closes the second tab instead, once the first is
//                  loading too, and prints "closed";
//   bring-opener   asks for a click on the first tab's label.
//
// "quit" on standard input closes the main window; the probe's exit code
// is the program's.
#include "app/Startup.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QMdiSubWindow>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

const int ClickAgainMs = 2000;

void say(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    std::fflush(stdout);
}

void askForClickAt(QWidget *widget, QPoint at)
{
    const QPoint onScreen = widget->mapToGlobal(at);
    say(QStringLiteral("click %1 %2").arg(onScreen.x()).arg(onScreen.y()));
}

// The open pages in tab order.
QList<TfrmPage *> pagesInTabOrder()
{
    QList<TfrmPage *> pages(frmMain->TabControl->count(), nullptr);
    for (int slot = 0; slot < MaxPages; ++slot)
        if (PageUsed[slot] && Pages[slot]->TabPos < pages.size())
            pages[Pages[slot]->TabPos] = Pages[slot];
    pages.removeAll(nullptr);
    return pages;
}

QString tabsLine(const QList<TfrmPage *> &pages)
{
    QStringList tabs;
    for (const TfrmPage *page : pages)
        tabs.append(QString(page->TabPos == frmMain->TabControl->TabIndex() ? QStringLiteral("*") : QString())
                    + (page->WB->Busy() ? QStringLiteral("~") : QString()) + page->windowTitle());
    return QStringLiteral("tabs: ") + tabs.join(QStringLiteral(" | "));
}

class Probe : public QObject {
public:
    explicit Probe(QString step) : m_step(std::move(step)), m_input(STDIN_FILENO, QSocketNotifier::Read)
    {
        connect(&m_poll, &QTimer::timeout, this, &Probe::look);
        m_poll.start(20);
        connect(&m_input, &QSocketNotifier::activated, this, [this] {
            char buffer[64];
            const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
            if (got <= 0 || QByteArray(buffer, int(got)).contains("quit")) {
                m_input.setEnabled(false);
                if (frmMain)
                    frmMain->close();
            }
        });
    }

private:
    void look()
    {
        if (!frmMain || !frmMain->isVisible())
            return;
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            say(QStringLiteral("box ") + QString::fromLatin1(box->metaObject()->className()));
            box->reject();
            return;
        }
        const QList<TfrmPage *> pages = pagesInTabOrder();
        const QString line = tabsLine(pages);
        if (line != m_lastLine)
            say(m_lastLine = line);
        askForClicks(pages);
        if (!m_stepDone && pages.size() == 2 && pages[1]->WB->Busy())
            takeStep(pages);
    }

    void askForClicks(const QList<TfrmPage *> &pages)
    {
        const auto current = std::find_if(pages.cbegin(), pages.cend(), [](const TfrmPage *page) {
            return page->TabPos == frmMain->TabControl->TabIndex();
        });
        if (current == pages.cend() || !(*current)->windowTitle().startsWith(QStringLiteral("click")))
            return;
        QWidget *document = (*current)->WB->documentWidget();
        const bool asked = m_clickAskedOf == *current && m_clickAskedFor == (*current)->windowTitle()
                           && !m_clickAskedAt.hasExpired();
        if (asked || !document->isVisible() || !frmMain->isActiveWindow())
            return;
        m_clickAskedOf = *current;
        m_clickAskedFor = (*current)->windowTitle();
        m_clickAskedAt.setRemainingTime(ClickAgainMs);
        askForClickAt(document, document->rect().center());
    }

    void takeStep(const QList<TfrmPage *> &pages)
    {
        if (m_step == QStringLiteral("close-opener")) {
            m_stepDone = true;
            pages[0]->frameWindow()->close();
            say(QStringLiteral("closed"));
        } else if (m_step == QStringLiteral("close-opened") && pages[0]->WB->Busy()) {
            m_stepDone = true;
            pages[1]->frameWindow()->close();
            say(QStringLiteral("closed"));
        } else if (m_step == QStringLiteral("bring-opener")
                   && pages[1]->TabPos == frmMain->TabControl->TabIndex()) {
            m_stepDone = true;
            askForClickAt(frmMain->TabControl, frmMain->TabControl->tabRect(pages[0]->TabPos).center());
        }
    }

    QString m_step;
    bool m_stepDone = false;
    QSocketNotifier m_input;
    QTimer m_poll;
    QString m_lastLine;
    const TfrmPage *m_clickAskedOf = nullptr;
    QString m_clickAskedFor;
    QDeadlineTimer m_clickAskedAt;
};

} // namespace

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: new_window_probe ADDRESS [STEP]\n");
        return 2;
    }
    Probe probe(arguments.value(2));
    return runKelvro(app, claimProgram({arguments[1]}, QDir::currentPath()));
}
