// What the keyboard routing costs: keystrokes typed into a <textarea> with
// the page's routine as the message hook and with the slot empty, the two
// alternating key by key in one run; and one event for a control outside
// the browser, through notify(), with and without the routine. Prints
// Markdown tables of medians.
//
//   xvfb-run -a build/bench/kelvro_typing_bench [--keys 200]
#include "MainWindowFixture.h"
#include "Options.h"
#include "TestSupport.h"
#include "browser/WebBrowser.h"
#include "platform/Application.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

struct Keystroke {
    double handedOverMs; // the key's events delivered, on the user-interface thread
    double typedMs;      // until the text area holds the key
};

// One key at a time, as a person types: the text area shows its length as
// the document's title, so the key has arrived when the title says so.
Keystroke typeOneKey(TfrmPage &page, char key, int &typedSoFar)
{
    const QString expected = QString::number(++typedSoFar);
    QEventLoop arrived;
    const auto connection = QObject::connect(&page, &QWidget::windowTitleChanged, &arrived, [&](const QString &title) {
        if (title == expected)
            arrived.quit();
    });
    QTimer::singleShot(30000, &arrived, [] { qFatal("the text area did not take the key"); });
    QElapsedTimer clock;
    clock.start();
    QTest::keyClick(page.WB->documentWidget(), key);
    const double handedOver = clock.nsecsElapsed() / 1e6;
    if (page.windowTitle() != expected)
        arrived.exec();
    QObject::disconnect(connection);
    return {handedOver, clock.nsecsElapsed() / 1e6};
}

double nsPerEvent(QObject *receiver, int events)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < events; ++i) {
        QEvent event(QEvent::User);
        QCoreApplication::sendEvent(receiver, &event);
    }
    return double(clock.nsecsElapsed()) / events;
}

} // namespace

int main(int argc, char **argv)
{
    TestHome home;
    TWebBrowser::prepareProcess();
    Application app(argc, argv);
    const int keys = intOption(app.arguments(), QStringLiteral("--keys"), 200);

    MainWindowFixture main;
    if (!main.openWithFirstPage())
        qFatal("the main window did not come up");
    TfrmPage &page = *Pages[0];

    const QString path = home.path() + QStringLiteral("/typing.html");
    writeBytes(path, "<html><head><title>-</title></head><body style='margin:0'>"
                     "<textarea style='width:600px;height:400px' onfocus='document.title=this.value.length'"
                     " oninput='document.title=this.value.length'></textarea></body></html>");
    page.NavigateTo(path.toUtf8());
    if (!main.loads().waitFor(fileUrl(path)))
        qFatal("the page did not load");
    page.WB->documentWidget()->setFocus();
    if (!waitUntil(
            [&] {
                QTest::mouseClick(page.WB->documentWidget(), Qt::LeftButton, {}, {100, 100});
                return waitUntil([&] { return page.windowTitle() == QStringLiteral("0"); }, 500);
            },
            30000))
        qFatal("the text area took no focus");

    Application &application = *Application::instance();
    const Application::MessageHook routine = application.OnMessage;
    if (!routine.runsOn(&page))
        qFatal("the page's routine is not the hook");

    // The two ways alternate key by key, so that whatever else changes
    // during the run falls on both alike.
    int typed = 0;
    for (int i = 0; i < 20; ++i)
        typeOneKey(page, 'w', typed);
    QList<double> withHandedOver, withTyped, withoutHandedOver, withoutTyped;
    for (int i = 0; i < keys; ++i) {
        const char key = char('a' + i % 26);
        application.OnMessage = routine;
        const Keystroke with = typeOneKey(page, key, typed);
        application.OnMessage = {};
        const Keystroke without = typeOneKey(page, key, typed);
        withHandedOver << with.handedOverMs;
        withTyped << with.typedMs;
        withoutHandedOver << without.handedOverMs;
        withoutTyped << without.typedMs;
    }

    const int events = 200000;
    application.OnMessage = routine;
    const double otherWith = nsPerEvent(page.edAddr, events);
    application.OnMessage = {};
    const double otherWithout = nsPerEvent(page.edAddr, events);
    application.OnMessage = routine;

    std::printf("%d keystrokes each way, medians\n\n", keys);
    std::printf("| hook | keystroke handed over (ms) | keystroke until in the text area (ms) |\n|---|---:|---:|\n");
    std::printf("| page's routine | %.3f | %.2f |\n", median(withHandedOver), median(withTyped));
    std::printf("| none | %.3f | %.2f |\n\n", median(withoutHandedOver), median(withoutTyped));
    std::printf("| hook | one event for the address box (ns) |\n|---|---:|\n");
    std::printf("| page's routine | %.0f |\n| none | %.0f |\n", otherWith, otherWithout);
    main.close();
    return 0;
}
