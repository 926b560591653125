// How often the main window is drawn while a typed address loads: from the
// Enter key until the document's load event has set its title. One drawing
// is one update pass of the frame's window (every widget painted in it, the
// browser's picture composed in). Prints the median count and which widgets
// painted how often in the median round.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/kelvro_repaint_bench [--rounds 9] [--tabs 1]
#include "BenchWindow.h"
#include "app/mainModule.h"
#include "browser/WebBrowser.h"
#include "main/frmMain.h"
#include "page/frmPage.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMap>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Counts the frame window's update passes and the paints of its widgets.
class DrawingCounter : public QObject {
public:
    explicit DrawingCounter(QWidget &frame) : m_frame(frame) {}

    void start()
    {
        passes = 0;
        passesWithOwnWidgets = 0;
        paints.clear();
        m_paintedInPass = false;
        m_ownWidgetsInPass = false;
        counting = true;
        m_clock.start();
    }

    int passes = 0;
    // Passes in which one of the program's own widgets painted, not only
    // the engine's picture.
    int passesWithOwnWidgets = 0;
    QMap<QString, int> paints;
    bool counting = false;

protected:
    // Requests for a pass may be held back and merged, so a pass counts once
    // something is painted in it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!counting)
            return false;
        if (watched == &m_frame && event->type() == QEvent::UpdateRequest) {
            m_paintedInPass = false;
            m_ownWidgetsInPass = false;
        }
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            if (!m_paintedInPass) {
                m_paintedInPass = true;
                ++passes;
            }
            const bool engine = watched->inherits("QQuickWidget");
            if (!engine && !m_ownWidgetsInPass) {
                m_ownWidgetsInPass = true;
                ++passesWithOwnWidgets;
            }
            const QString name = watched->objectName().isEmpty() ? QString::fromLatin1(watched->metaObject()->className())
                                                                 : watched->objectName();
            ++paints[name];
            if (qEnvironmentVariableIsSet("KELVRO_BENCH_TRACE"))
                std::fprintf(stderr, "TRACE %lld pass %d %s\n", (long long)m_clock.elapsed(), passes, qPrintable(name));
        }
        return false;
    }

private:
    QWidget &m_frame;
    bool m_paintedInPass = false;
    bool m_ownWidgetsInPass = false;
    QElapsedTimer m_clock;
};

// A page like the harness's small one: a title, some text, four pictures,
// and the title changed again by the load event, once the pictures are in.
QString writeSmallPage(const QString &folder)
{
    QByteArray html = "<html><head><title>small</title></head><body><h1>Small page</h1><p>";
    html += QByteArray("Some text to lay out. ").repeated(40);
    html += "</p>";
    for (int i = 0; i < 4; ++i) {
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 80, 200, 220));
        const QString name = QStringLiteral("picture%1.png").arg(i);
        picture.save(folder + u'/' + name);
        html += "<img src='" + name.toUtf8() + "'>";
    }
    html += "<script>addEventListener('load', () => { document.title = 'small:loaded' + location.search; });</script></body></html>";
    const QString path = folder + QStringLiteral("/small.html");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size())
        qFatal("cannot write %s", qPrintable(path));
    return QUrl::fromLocalFile(path).toString();
}

} // namespace

int main(int argc, char **argv)
{
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const int rounds = argument(app.arguments(), QStringLiteral("--rounds"), 9);
    const int tabs = argument(app.arguments(), QStringLiteral("--tabs"), 1);

    QTemporaryDir folder;
    const QString page = writeSmallPage(folder.path());

    TfrmMain window;
    openLikeTheProgram(window);
    for (int i = 1; i < tabs; ++i)
        OpenPage(QByteArray());
    QTest::qWait(1000);

    DrawingCounter counter(window);
    app.installEventFilter(&counter);
    struct Round {
        int passes;
        int passesWithOwnWidgets;
        QMap<QString, int> paints;
    };
    QList<Round> done;
    for (int round = 0; round < rounds + 1; ++round) {
        TfrmPage &front = *CurrentPage();
        const QString address = page + QStringLiteral("?round=%1").arg(round);
        front.edAddr->setFocus();
        front.edAddr->selectAll();
        QTest::keyClicks(front.edAddr, address);
        QTest::qWait(300);
        counter.start();
        QTest::keyClick(front.edAddr, Qt::Key_Return);
        const QString loaded = QStringLiteral("small:loaded?round=%1").arg(round);
        if (!QTest::qWaitFor([&] { return front.windowTitle() == loaded; }, 20000))
            qFatal("the page did not load");
        counter.counting = false;
        // The first round warms the engine up.
        if (round > 0)
            done.append({counter.passes, counter.passesWithOwnWidgets, counter.paints});
        QTest::qWait(300);
    }
    std::sort(done.begin(), done.end(), [](const Round &a, const Round &b) {
        return a.passesWithOwnWidgets < b.passesWithOwnWidgets;
    });
    const Round &median = done.at(done.size() / 2);
    std::printf("tabs %d, rounds %d, between Enter and the loaded title (median round): frame drawn %d times, "
                "%d of them with the program's own widgets (min %d, max %d)\n",
                tabs, rounds, median.passes, median.passesWithOwnWidgets, done.first().passesWithOwnWidgets,
                done.last().passesWithOwnWidgets);
    std::printf("paints in the median round:");
    for (auto it = median.paints.cbegin(); it != median.paints.cend(); ++it)
        std::printf(" %s=%d", qPrintable(it.key()), it.value());
    std::printf("\n");
    frmMain = nullptr;
    return 0;
}
