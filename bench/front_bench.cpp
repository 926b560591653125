// Bringing a covered tab forward: from the click on its tab until its page is
// on the screen. Each tab shows a page of a colour of its own; the time ends
// when the screen (read back from the display server, one pixel in the
// middle of the page) shows the chosen tab's colour. Between rounds the
// program sits still for a while, so that each covered page has given back
// what it draws with, as it would between a user's clicks.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/kelvro_front_bench [--rounds 30] [--tabs 10] [--still-ms 1500]
#include "BenchWindow.h"
#include "Options.h"
#include "TestSupport.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/TabControl.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

QColor colourOfTab(int tab)
{
    return QColor::fromHsv((tab * 37) % 360, 200, 230);
}

// A page filled with its tab's colour, titled after the tab.
QString writeColouredPage(const QString &folder, int tab)
{
    const QByteArray html = "<html><head><title>tab " + QByteArray::number(tab)
                            + "</title></head><body style='margin:0;background:" + colourOfTab(tab).name().toLatin1()
                            + "'><div style='height:3000px'></div></body></html>";
    const QString path = folder + QStringLiteral("/tab%1.html").arg(tab);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        qFatal("cannot write %s", qPrintable(path));
    return QUrl::fromLocalFile(path).toString();
}

// The pixel the display server shows in the middle of the page's view.
QColor shownInTheMiddleOf(const TfrmPage &page)
{
    const QPoint middle = page.WB->mapToGlobal(page.WB->rect().center());
    const QImage pixel = QGuiApplication::primaryScreen()->grabWindow(0, middle.x(), middle.y(), 1, 1).toImage();
    return pixel.isNull() ? QColor() : pixel.pixelColor(0, 0);
}

bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 && qAbs(a.blue() - b.blue()) <= 4;
}

} // namespace

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const int rounds = intOption(app.arguments(), QStringLiteral("--rounds"), 30);
    const int tabs = qBound(2, intOption(app.arguments(), QStringLiteral("--tabs"), 10), MaxPages);
    const int stillMs = intOption(app.arguments(), QStringLiteral("--still-ms"), 1500);

    QTemporaryDir folder;
    const HistoryLeftAsFound history;
    const MainWindow window = openLikeTheProgram();
    Pages[0]->NavigateTo(writeColouredPage(folder.path(), 0).toUtf8());
    for (int tab = 1; tab < tabs; ++tab)
        OpenPage(writeColouredPage(folder.path(), tab).toUtf8());
    const auto allLoaded = [&] {
        for (int tab = 0; tab < tabs; ++tab)
            if (Pages[tab]->windowTitle() != QStringLiteral("tab %1").arg(tab) || Pages[tab]->WB->Busy())
                return false;
        return true;
    };
    if (!waitUntil(allLoaded, 60000))
        qFatal("the pages did not load");
    // Each page drawn once, as the user saw each one open.
    for (int tab = 0; tab < tabs; ++tab) {
        Pages[tab]->BringToFront();
        if (!waitUntil([&] { return near(shownInTheMiddleOf(*Pages[tab]), colourOfTab(tab)); }, 10000))
            qFatal("tab %d was never drawn", tab);
    }

    QList<double> times;
    TTabControl &strip = *window->TabControl;
    for (int round = 0; round <= rounds; ++round) {
        // Never the tab in front; the one after it, then further on.
        const int tab = (strip.TabIndex() + 1 + round % (tabs - 1)) % tabs;
        TfrmPage &page = *PageOfTab(tab);
        QTest::qWait(stillMs);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.tabRect(tab).center());
        if (!waitUntil([&] { return near(shownInTheMiddleOf(page), colourOfTab(page.Slot)); }, 10000, 1))
            qFatal("tab %d did not come forward", tab);
        // The first round warms the engine up.
        if (round > 0)
            times.append(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    std::printf("tabs %d, rounds %d: click on a covered tab to its page on the screen, ms: median %.1f, "
                "min %.1f, max %.1f\n",
                tabs, rounds, times.at(times.size() / 2), times.first(), times.last());
    return 0;
}
