// The history window over a large history: opening it, and each keystroke
// in its search box as the user types a word, including the list's layout
// and paint.
//
//   QT_QPA_PLATFORM=offscreen build/bench/kelvro_history_window_bench [--sizes 100000,1000000] [--rounds 7]
#include "Median.h"
#include "Options.h"
#include "app/mainModule.h"
#include "main/HistoryWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <cstdio>

namespace {

// Entries of about 55 bytes, as in the history benchmark; one in 10,000
// has a word of its own, written with capitals.
HistoryList makeHistory(int size)
{
    QList<QByteArray> entries;
    entries.reserve(size);
    for (int i = 0; i < size; ++i)
        entries.append("https://www.site" + QByteArray::number(i % 5000) + ".example/"
                       + (i % 10000 == 0 ? "Kelvro" : "articles") + "/" + QByteArray::number(i) + "/page.html");
    return HistoryList(entries);
}

void settle(HistoryWindow &window)
{
    QCoreApplication::sendPostedEvents();
    window.repaint();
    window.list()->viewport()->repaint();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QList<int> sizes = intListOption(app.arguments(), QStringLiteral("--sizes"), {100000, 1000000});
    const int rounds = intOption(app.arguments(), QStringLiteral("--rounds"), 7);
    const QString word = QStringLiteral("kelvro");
    std::printf("%10s %10s %12s %s\n", "entries", "open ms", "clear ms", "keystroke ms (typing \"kelvro\")");
    for (const int size : sizes) {
        History = makeHistory(size);
        const double openMs = medianMs(rounds, [] {
            HistoryWindow window(nullptr);
            window.show();
            settle(window);
        });
        HistoryWindow window(nullptr);
        window.show();
        settle(window);
        QList<double> keystrokes;
        for (qsizetype letter = 0; letter < word.size(); ++letter) {
            keystrokes.append(medianMs(
                rounds, [&] { window.searchBox()->setText(word.left(letter)); settle(window); },
                [&] {
                    QTest::keyClick(window.searchBox(), word.at(letter).toLatin1());
                    settle(window);
                }));
        }
        const double clearMs = medianMs(
            rounds, [&] { window.searchBox()->setText(word); settle(window); },
            [&] {
                window.searchBox()->clear();
                settle(window);
            });
        std::printf("%10d %10.1f %12.1f", size, openMs, clearMs);
        for (const double ms : keystrokes)
            std::printf(" %6.1f", ms);
        std::printf("   (%lld found)\n", qlonglong(window.model().rowCount()));
    }
    return 0;
}
