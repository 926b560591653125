// A PDF document shows in the page with the engine's own viewer; only a
// download the user asks for is saved.
#include "GuiTestMain.h"
#include "ModalAnswer.h"
#include "ServiceTestSupport.h"
#include "browser/DownloadManager.h"
#include "browser/DownloadsWindow.h"
#include "browser/Profile.h"

#include <QFileDialog>

namespace {

// A one-page PDF file titled `title`, its cross-reference table counted out.
QByteArray smallPdf(const QByteArray &title)
{
    // Object n is entry n - 1 of this list, and the references such as "5 0 R" and the trailer's
    // /Root and /Info count on that order. The title goes in unescaped, so it must hold no
    // backslash or unbalanced parenthesis.
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length 44 >>\nstream\nBT /F1 24 Tf 40 100 Td (Small PDF) Tj ET\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Title (" + title + ") >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is added: the header is 9 bytes, so object 1
        // starts at 9 and, being 49 bytes long, puts object 2 at 58.
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    // Entry 0 heads the list of free objects, hence a count of 7 for six objects. Each entry must
    // be exactly 20 bytes, which the ten padded digits and the blank before the line break give.
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

qsizetype downloadsListed()
{
    const DownloadsWindow *window = DownloadManager::of(sharedProfile())->window();
    // No window counts as no downloads.
    return window ? window->rows().size() : 0;
}

} // namespace

class TestPdf : public QObject {
    Q_OBJECT
    LocalHttpServer m_server;

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.listen());
        m_server.add("/small.pdf", {smallPdf("Small document"), "application/pdf"});
        // The link fills the whole view, so a click at the centre is sure to hit it.
        m_server.add("/link", {"<body style='margin:0'><a download href='/small.pdf' style='display:block;"
                               "width:100vw;height:100vh'>save</a></body>"});
    }

    void aPdfShowsInThePage()
    {
        TWebBrowser browser;
        QString title;
        browser.OnTitleChange = [&title](const QString &text) { title = text; };
        browser.resize(640, 480);
        browser.show();
        const ModalAnswer<QDialog> box = refuseAnyBox();
        // The profile is shared, so the list is compared with its length before the load, not with
        // zero.
        const qsizetype listed = downloadsListed();
        QVERIFY(loadAndWait(browser, m_server.url("/small.pdf")));
        QTRY_COMPARE_WITH_TIMEOUT(title, QStringLiteral("Small document"), 30000);
        QCOMPARE(browser.LocationURL(), m_server.url("/small.pdf"));
        // Nothing signals that a box or download will not come, so a late one gets half a second
        // to appear.
        QTest::qWait(500);
        QVERIFY(!box.given());
        QCOMPARE(downloadsListed(), listed);
    }

    // A link marked for download asks where to save, PDF or not.
    void aDownloadOfAPdfIsStillSaved()
    {
        TWebBrowser browser;
        browser.resize(640, 480);
        browser.show();
        QVERIFY(loadAndWait(browser, m_server.url("/link")));
        QString proposed;
        const ModalAnswer<QFileDialog> saveAs([&](QFileDialog &dialog) {
            proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
            // Refusing the dialog ends the test at the proposed name, with no file chosen.
            dialog.reject();
        });
        QTest::mouseClick(browser.documentWidget(), Qt::LeftButton, {}, browser.documentWidget()->rect().center());
        QVERIFY(saveAs.wait());
        QCOMPARE(proposed, QStringLiteral("small.pdf"));
    }
};

KELVRO_GUI_TEST_MAIN(TestPdf)
#include "test_pdf.moc"
