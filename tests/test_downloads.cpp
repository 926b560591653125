// Downloads: the save dialog, the "Downloads" window, what is left on disk
// when a download ends early, and quitting while one runs.
#include "GuiTestMain.h"
#include "ModalAnswer.h"
#include "ServiceTestSupport.h"
#include "browser/DownloadManager.h"
#include "browser/DownloadNames.h"
#include "browser/DownloadsWindow.h"
#include "browser/Profile.h"
#include "main/frmMain.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// 307200 bytes. The slow download sends a quarter of that, 76800, so its progress stays above zero
// and short of the end.
const qsizetype FileSize = 300 * 1024;

// Random content means a file that is cut short, shifted or mixed up won't compare equal to what
// was served.
QByteArray randomBytes(qsizetype size)
{
    // The buffer starts with undefined content, which is fine only because the loop writes every
    // byte before the return.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Types the path into the dialog's name box, as a user would; selectFile
// leaves the box alone once it has the focus, which comes at its own time.
void saveAs(QFileDialog &dialog, const QString &path)
{
    // This finds the name box by its object name inside Qt's own widget dialog. A native system
    // dialog has no such child, and the null result would be dereferenced here.
    dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
    // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the file
    // dialog's own accept() still runs.
    static_cast<QDialog &>(dialog).accept();
}

} // namespace

// The tests share one server, one view and the shared profile's downloads window. Rows therefore
// pile up from test to test, and each test compares the row count with the one it noted before
// starting. The newest download is read from the first row. Only the download folder starts
// afresh, in init().
class TestDownloads : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;
    // Made once per run: the server sends these bytes and the tests compare the saved files with
    // them.
    QByteArray m_file = randomBytes(FileSize);
    // The sockets of unfinished replies. An entry turns null by itself if its socket is destroyed
    // earlier.
    QList<QPointer<QTcpSocket>> m_heldBack;
    std::unique_ptr<TWebBrowser> m_browser;
    QString m_folder;

    DownloadsWindow *window() const { return DownloadManager::of(sharedProfile())->window(); }
    // No window counts as no rows, so this can be asked before the first download.
    qsizetype rowCount() const { return window() ? window()->rows().size() : 0; }
    // Hidden files are listed too, so a leftover partial file can't go unnoticed. Each call reads
    // the disk again, which lets the retrying checks see changes; a missing folder gives an empty
    // list.
    QStringList filesInFolder() const { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden); }

    // Returns before the save dialog appears, so the ModalAnswer for it has to exist before this
    // is called.
    void startDownload(const QByteArray &path) { m_browser->Navigate(m_server.url(path)); }

    // Starts the slow download, saves it under `name` and waits until its
    // first bytes are in.
    [[nodiscard]] bool startHeldBackDownload(const QString &name)
    {
        const qsizetype rowsBefore = rowCount();
        const ModalAnswer<QFileDialog> saved([this, name](QFileDialog &dialog) {
            saveAs(dialog, QDir(m_folder).filePath(name));
        });
        startDownload("/slow.bin");
        // The row count is checked first, because until the new row is there first() would be an
        // older download, whose progress may already be above zero.
        return saved.wait()
               && waitUntil([&] { return rowCount() > rowsBefore && window()->rows().first()->progressBar()->value() > 0; },
                            30000);
    }

private slots:
    void initTestCase()
    {
        m_folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
        QVERIFY(m_server.listen());
        m_server.on("/report.bin", [this](const auto &, QTcpSocket *socket) {
            LocalHttpServer::reply(socket, "200 OK", attachmentHeaders("report.bin"), m_file);
        });
        // Only the first part goes out; the rest never comes.
        m_server.on("/slow.bin", [this](const auto &, QTcpSocket *socket) {
            // The header promises 307200 bytes and 76800 follow, so the download stays running
            // until it is cancelled.
            socket->write("HTTP/1.1 200 OK\r\n" + attachmentHeaders("slow.bin") + "Content-Length: "
                          + QByteArray::number(FileSize) + "\r\n\r\n" + m_file.left(FileSize / 4));
            m_heldBack.append(socket);
        });
        m_browser = std::make_unique<TWebBrowser>();
        m_browser->resize(400, 300);
        m_browser->show();
        QVERIFY(loadAndWait(*m_browser, QString()));
    }

    void cleanupTestCase()
    {
        m_browser.reset();
        // Sockets that are already gone have become null and are skipped.
        for (const auto &socket : std::as_const(m_heldBack))
            if (socket)
                socket->abort();
    }

    // Runs before each test and each data row. It removes the folder itself, not just its files,
    // so a test that needs a file there first has to create the folder.
    void init() { QDir(m_folder).removeRecursively(); }

    void proposedNames_data()
    {
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("free") << QStringList() << "a.pdf" << "a.pdf";
        QTest::newRow("taken") << QStringList{"a.pdf"} << "a.pdf" << "a (1).pdf";
        QTest::newRow("taken twice") << QStringList{"a.pdf", "a (1).pdf"} << "a.pdf" << "a (2).pdf";
        // The number goes before the whole double ending, not just before ".gz".
        QTest::newRow("packed archive") << QStringList{"x.tar.gz"} << "x.tar.gz" << "x (1).tar.gz";
        QTest::newRow("no ending") << QStringList{"README"} << "README" << "README (1)";
        // A leading dot doesn't start an ending, so the number goes last.
        QTest::newRow("dot file") << QStringList{".profile"} << ".profile" << ".profile (1)";
        QTest::newRow("folders are dropped") << QStringList() << "../../etc/passwd" << "passwd";
        QTest::newRow("no name") << QStringList() << "" << "download";
        QTest::newRow("parent only") << QStringList() << ".." << "download";
    }
    void proposedNames()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, name);
        QFETCH(QString, proposed);
        // The lambda gets full paths and answers from the listed names, so the row's files needn't
        // exist on disk.
        const QString path = freeDownloadPath(QStringLiteral("/dl"), name,
                                              [&](const QString &p) { return existing.contains(QFileInfo(p).fileName()); });
        QCOMPARE(path, QStringLiteral("/dl/") + proposed);
    }

    void savedWholeUnderTheChosenName()
    {
        const QString target = QDir(m_folder).filePath(QStringLiteral("chosen.bin"));
        QString proposed;
        QString caption;
        const ModalAnswer<QFileDialog> saved([&](QFileDialog &dialog) {
            // Read before saveAs() types over the name. value(0) gives an empty string if nothing
            // is selected.
            proposed = dialog.selectedFiles().value(0);
            caption = dialog.windowTitle();
            saveAs(dialog, target);
        });
        const qsizetype rowsBefore = rowCount();
        startDownload("/report.bin");
        QVERIFY(saved.wait());
        QCOMPARE(caption, QStringLiteral("Save As"));
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), rowsBefore + 1, 30000);
        QCOMPARE(proposed, QDir(m_folder).filePath(QStringLiteral("report.bin")));
        QVERIFY(window()->isVisible());
        QCOMPARE(window()->windowTitle(), QStringLiteral("Downloads"));
        // Over the window the download came from.
        QCOMPARE(window()->windowHandle()->transientParent(), m_browser->windowHandle());
        DownloadRow *row = window()->rows().first();
        QCOMPARE(row->fileName(), QStringLiteral("chosen.bin"));
        QTRY_VERIFY_WITH_TIMEOUT(row->statusText().startsWith(QStringLiteral("Done")), 30000);
        QCOMPARE(readBytes(target), m_file);
        // Comparing the whole listing also shows that no temporary file stays beside the finished
        // one.
        QCOMPARE(filesInFolder(), QStringList{QStringLiteral("chosen.bin")});
        QVERIFY(row->openButton()->isVisible());
        QVERIFY(row->showFolderButton()->isVisible());
        QVERIFY(!row->cancelButton()->isVisible());
    }

    void anExistingNameIsNotOverwritten()
    {
        // init() has removed the folder, and the file can't be written without it.
        QDir().mkpath(m_folder);
        const QString existing = QDir(m_folder).filePath(QStringLiteral("report.bin"));
        writeBytes(existing, "keep me");
        // Saved as proposed.
        const ModalAnswer<QFileDialog> saved([](QFileDialog &dialog) { static_cast<QDialog &>(dialog).accept(); });
        const qsizetype rowsBefore = rowCount();
        startDownload("/report.bin");
        QVERIFY(saved.wait());
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), rowsBefore + 1, 30000);
        DownloadRow *row = window()->rows().first();
        QCOMPARE(row->fileName(), QStringLiteral("report (1).bin"));
        QTRY_VERIFY_WITH_TIMEOUT(row->statusText().startsWith(QStringLiteral("Done")), 30000);
        QCOMPARE(readBytes(existing), QByteArray("keep me"));
        QCOMPARE(readBytes(QDir(m_folder).filePath(QStringLiteral("report (1).bin"))), m_file);
    }

    void aRefusedSaveDialogStartsNothing()
    {
        const ModalAnswer<QFileDialog> refused([](QFileDialog &dialog) { dialog.reject(); });
        const qsizetype rowsBefore = rowCount();
        const qsizetype requestsBefore = m_server.requests().size();
        startDownload("/report.bin");
        QVERIFY(refused.wait());
        // Another page load afterwards proves the engine went on without it.
        QVERIFY(loadAndWait(*m_browser, QString()));
        QCOMPARE(rowCount(), rowsBefore);
        // The one request is the download's own: the server is asked before the dialog opens, and
        // the empty page loaded afterwards doesn't reach it.
        QCOMPARE(m_server.requests().size(), requestsBefore + 1);
        QCOMPARE(filesInFolder(), QStringList());
    }

    void aCancelledDownloadLeavesNoFile()
    {
        QVERIFY(startHeldBackDownload(QStringLiteral("part.bin")));
        DownloadRow *row = window()->rows().first();
        QVERIFY(row->cancelButton()->isVisible());
        QVERIFY(!row->openButton()->isVisible());
        QVERIFY(row->statusText().contains(QStringLiteral(" of ")));
        QCOMPARE(DownloadManager::of(sharedProfile())->runningCount(), 1);
        row->cancelButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(row->statusText(), QStringLiteral("Cancelled"), 30000);
        // The file may go a little after the status changes, so this check retries.
        QTRY_COMPARE(filesInFolder(), QStringList());
        QCOMPARE(DownloadManager::of(sharedProfile())->runningCount(), 0);
    }

    // Clearing the list takes the ended downloads off it; their files stay,
    // and a download still running stays listed.
    void clearingTheListKeepsWhatRunsAndEveryFile()
    {
        const QString finished = QDir(m_folder).filePath(QStringLiteral("finished.bin"));
        const ModalAnswer<QFileDialog> saved([&](QFileDialog &dialog) { saveAs(dialog, finished); });
        const qsizetype rowsBefore = rowCount();
        startDownload("/report.bin");
        QTRY_COMPARE_WITH_TIMEOUT(rowCount(), rowsBefore + 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(window()->rows().first()->statusText().startsWith(QStringLiteral("Done")), 30000);
        QVERIFY(startHeldBackDownload(QStringLiteral("running.bin")));

        clearDownloadList();
        // Rows left by earlier tests go as well, so exactly the running one remains.
        QCOMPARE(rowCount(), 1);
        QCOMPARE(window()->rows().first()->fileName(), QStringLiteral("running.bin"));
        QCOMPARE(readBytes(finished), m_file);
        // The next test expects to close its window without a question, so nothing may still be
        // running when this one ends.
        window()->rows().first()->cancelButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(DownloadManager::of(sharedProfile())->runningCount(), 0, 30000);
    }

    void quittingWithADownloadRunningAsksFirst()
    {
        TfrmMain mainWindow;
        mainWindow.show();
        QVERIFY(mainWindow.close()); // nothing running: no question

        // The accepted close() hid the window, so it is shown again for the second attempt.
        mainWindow.show();
        QVERIFY(startHeldBackDownload(QStringLiteral("running.bin")));
        QString question, caption, defaultButton;
        {
            // The block ends this answer before the next one is set up, so the two can't both
            // apply to one box.
            const ModalAnswer<QMessageBox> keep([&](QMessageBox &box) {
                question = box.text();
                caption = box.windowTitle();
                defaultButton = box.defaultButton()->text();
                box.defaultButton()->click();
            });
            QVERIFY(!mainWindow.close());
            // close() comes back only once the question is answered, so there is nothing to wait
            // for.
            QVERIFY(keep.given());
        }
        QCOMPARE(question, QStringLiteral("A download is still running. Quit and cancel it?"));
        QCOMPARE(caption, QStringLiteral("Kelvro"));
        QCOMPARE(defaultButton, QStringLiteral("Keep downloading"));
        QVERIFY(mainWindow.isVisible());
        QCOMPARE(DownloadManager::of(sharedProfile())->runningCount(), 1);

        // Relies on the quitting button being the first in the box's list; the default button is
        // the one that keeps downloading.
        const ModalAnswer<QMessageBox> quit([](QMessageBox &box) { box.buttons().constFirst()->click(); });
        QVERIFY(mainWindow.close());
        QVERIFY(quit.given());
        // Checked without retrying: the partial file has to be gone by the time close() returns,
        // while the row's status may follow later.
        QCOMPARE(filesInFolder(), QStringList());
        QTRY_COMPARE(window()->rows().first()->statusText(), QStringLiteral("Cancelled"));
    }
};

KELVRO_GUI_TEST_MAIN(TestDownloads)
#include "test_downloads.moc"
