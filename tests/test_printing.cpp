// Printing: Ctrl+P in the document and the page's own window.print() open
// the print dialog; with no printer installed it prints to a PDF file that
// holds the page's text. Cancel prints nothing, and a request while a print
// runs is refused with a word.
#include "GuiTestMain.h"
#include "MainWindowFixture.h"
#include "ModalAnswer.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>

namespace {

const QByteArray TextPage = "<html><head><title>Printed page</title></head><body>"
                            "<p>Kelvro prints this sentence.</p></body></html>";
// Prints itself once its script runs.
const QByteArray SelfPrinting = "<html><head><title>Self printing</title></head><body>"
                                "<p>The page asked for this print.</p>"
                                "<script>setTimeout(function () { window.print(); }, 0);</script></body></html>";

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

// The text of a PDF file, from poppler's pdftotext.
QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext failed: %1)").arg(QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

void press(QPrintDialog &dialog, QDialogButtonBox::StandardButton which)
{
    for (QDialogButtonBox *buttons : dialog.findChildren<QDialogButtonBox *>())
        if (QPushButton *button = buttons->button(which)) {
            button->click();
            return;
        }
    qWarning("the print dialog has no such button");
}

// Rejects any print dialog but `first` that comes while `first` is open,
// and says whether one came.
std::shared_ptr<bool> rejectAnotherPrintDialog(QPrintDialog *first)
{
    auto came = std::make_shared<bool>(false);
    auto *poll = new QTimer(first);
    QObject::connect(poll, &QTimer::timeout, poll, [first, came] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (dialog && dialog != first) {
            *came = true;
            dialog->reject();
        }
    });
    poll->start(10);
    return came;
}

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
    MainWindowFixture m_main;
    QTemporaryDir m_folder;

    TfrmPage &page() const { return *m_main.activePage(); }
    QWidget *document() const { return page().WB->documentWidget(); }

    [[nodiscard]] bool load(const QString &name, const QByteArray &html)
    {
        writeBytes(m_folder.filePath(name), html);
        const QString url = fileUrl(m_folder.filePath(name));
        page().NavigateTo(url.toUtf8());
        return m_main.loads().waitFor(url);
    }

    // Without a window manager no window is active once a dialog is gone;
    // the main window is made active again as a window manager would.
    [[nodiscard]] bool pressCtrlP()
    {
        frmMain->activateWindow();
        if (!QTest::qWaitForWindowActive(frmMain))
            return false;
        document()->setFocus();
        if (!waitUntil([&] { return QApplication::focusWidget() == document(); }))
            return false;
        QTest::keyClick(document(), Qt::Key_P, Qt::ControlModifier);
        return true;
    }

    // The PDF file the print wrote, once the engine is done with it.
    [[nodiscard]] static bool printed(const QString &path)
    {
        const bool done = waitUntil([&] { return QFileInfo(path).size() > 0 && !TWebBrowser::isPrinting(); },
                                    30000);
        if (!done)
            qWarning("no PDF file at %s", qPrintable(path));
        return done;
    }

    static QStringList downloaded() { return QDir(downloads()).entryList(QDir::Files); }

private slots:
    void init()
    {
        QDir(downloads()).removeRecursively();
        QVERIFY(QDir().mkpath(downloads()));
        QVERIFY(m_main.openWithFirstPage());
    }
    void cleanup() { m_main.close(); }

    // The dialog proposes the page's title as the file's name, in the
    // download folder.
    void ctrlPPrintsThePageToAPdfFile()
    {
        QVERIFY(load("text.html", TextPage));
        QString proposed;
        const ModalAnswer<QPrintDialog> answered([&](QPrintDialog &dialog) {
            proposed = dialog.printer()->outputFileName();
            press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(pressCtrlP());
        QVERIFY(answered.wait(15000));
        QCOMPARE(proposed, QDir(downloads()).filePath("Printed page.pdf"));
        QVERIFY(printed(proposed));
        QCOMPARE(pdfText(proposed), QStringLiteral("Kelvro prints this sentence."));
        QTRY_COMPARE(page().StatusBar->currentMessage(), QStringLiteral("Saved as ~/Downloads/Printed page.pdf"));
    }

    // The folder chosen is gone by the time the engine writes: the box
    // and the status bar say why.
    void aFailedPrintToAFileSaysWhy()
    {
        QVERIFY(load("text.html", TextPage));
        const QString folder = m_folder.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        const ModalAnswer<QPrintDialog> answered([&](QPrintDialog &dialog) {
            // Typed into the dialog's file box, which it takes on OK.
            if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
                file->setText(folder + QStringLiteral("/Printed page.pdf"));
            press(dialog, QDialogButtonBox::Ok);
            QDir(folder).removeRecursively();
        });
        QString failure;
        const ModalAnswer<QMessageBox> box([&](QMessageBox &shown) {
            failure = shown.text();
            shown.accept();
        });
        QVERIFY(pressCtrlP());
        QVERIFY(answered.wait(15000));
        QVERIFY(box.wait());
        const QString expected = QStringLiteral("The page could not be printed to the file %1/Printed page.pdf: the "
                                                "folder %1 does not exist.")
                                     .arg(folder);
        QCOMPARE(failure, expected);
        QCOMPARE(page().StatusBar->currentMessage(), expected);
    }

    // A second print of the same page takes a free name.
    void thePagesOwnPrintOpensTheDialogToo()
    {
        writeBytes(QDir(downloads()).filePath("Self printing.pdf"), "an earlier print");
        QString proposed;
        const ModalAnswer<QPrintDialog> answered([&](QPrintDialog &dialog) {
            proposed = dialog.printer()->outputFileName();
            press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(load("self.html", SelfPrinting));
        QVERIFY(answered.wait(15000));
        QCOMPARE(proposed, QDir(downloads()).filePath("Self printing (1).pdf"));
        QVERIFY(printed(proposed));
        QCOMPARE(pdfText(proposed), QStringLiteral("The page asked for this print."));
        QCOMPARE(readBytes(QDir(downloads()).filePath("Self printing.pdf")), QByteArray("an earlier print"));
    }

    void cancelPrintsNothing()
    {
        QVERIFY(load("text.html", TextPage));
        const ModalAnswer<QPrintDialog> cancelled([](QPrintDialog &dialog) {
            press(dialog, QDialogButtonBox::Cancel);
        });
        QVERIFY(pressCtrlP());
        QVERIFY(cancelled.wait(15000));
        QVERIFY(waitUntil([] { return !TWebBrowser::isPrinting(); }));
        // The next request is free to print: the cancelled one holds nothing.
        const ModalAnswer<QPrintDialog> printedAfter([](QPrintDialog &dialog) {
            press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(pressCtrlP());
        QVERIFY(printedAfter.wait(15000));
        QVERIFY(printed(QDir(downloads()).filePath("Printed page.pdf")));
        QCOMPARE(downloaded(), QStringList{"Printed page.pdf"});
    }

    // While the dialog is open, another request of the page is turned away
    // with a word in the status bar: no second dialog, one file.
    void aSecondRequestWhilePrintingIsRefused()
    {
        QVERIFY(load("text.html", TextPage));
        bool refusedInTime = false;
        QString refusal;
        std::shared_ptr<bool> second;
        const ModalAnswer<QPrintDialog> first([&](QPrintDialog &dialog) {
            second = rejectAnotherPrintDialog(&dialog);
            page().WB->runDocumentCommand(BrowserCommand::Print);
            refusedInTime = waitUntil([&] { return !page().StatusBar->currentMessage().isEmpty(); });
            refusal = page().StatusBar->currentMessage();
            press(dialog, QDialogButtonBox::Ok);
        });
        QVERIFY(pressCtrlP());
        QVERIFY(first.wait(15000));
        QVERIFY(refusedInTime);
        QCOMPARE(refusal, QStringLiteral("This page is being printed already."));
        QVERIFY(printed(QDir(downloads()).filePath("Printed page.pdf")));
        QVERIFY(second && !*second);
        QCOMPARE(downloaded(), QStringList{"Printed page.pdf"});
    }
};

KELVRO_GUI_TEST_MAIN(TestPrinting)
#include "test_printing.moc"
