#include "browser/PagePrinter.h"

#include "browser/DownloadNames.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// The one print of the program, from its dialog to the engine's answer.
const PagePrinter *printing = nullptr;

// "Print to file" proposes the page's title as the name, in the user's
// download folder, under a name no file has yet.
QString proposedPdfPath(const QWebEnginePage &page)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QString name = page.title().trimmed();
    if (name.isEmpty() || name == page.url().toString())
        name = page.url().fileName();
    if (name.isEmpty())
        name = QStringLiteral("page");
    return freeDownloadPath(folder, name + QStringLiteral(".pdf"),
                            [](const QString &path) { return QFileInfo::exists(path); });
}

// A printer that names a file makes the dialog choose "Print to file", so
// the file is named only where no printer is installed; elsewhere the
// dialog proposes the page's name itself once the user picks the file.
void prepare(QPrinter &printer, const QWebEnginePage &page)
{
    const QString path = proposedPdfPath(page);
    printer.setDocName(QFileInfo(path).completeBaseName());
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        printer.setOutputFileName(path);
    }
}

// A path under the user's home as they write it: "~/Downloads/Page.pdf".
QString shownPath(const QString &path)
{
    const QString home = QDir::homePath();
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(home + u'/') ? u'~' + clean.mid(home.size()) : clean;
}

// Why a PDF file could not be written where the user wanted it: the engine
// says only that it failed.
QString whyNotWritten(const QString &path)
{
    const QFileInfo folder(QFileInfo(path).absolutePath());
    const QString name = shownPath(folder.filePath());
    if (!folder.exists())
        return PagePrinter::tr("the folder %1 does not exist").arg(name);
    if (!folder.isDir())
        return PagePrinter::tr("%1 is not a folder").arg(name);
    if (!folder.isWritable())
        return PagePrinter::tr("the folder %1 may not be written").arg(name);
    const QStorageInfo disk(folder.filePath());
    if (disk.isValid() && disk.bytesAvailable() == 0)
        return PagePrinter::tr("the disk holding %1 is full").arg(name);
    return PagePrinter::tr("the file could not be written");
}

} // namespace

PagePrinter::PagePrinter(QWebEngineView *view, QObject *parent) : QObject(parent), m_view(view)
{
    connect(view, &QWebEngineView::printFinished, this, [this](bool success) { finish(success, QString()); });
    connect(view, &QWebEngineView::pdfPrintingFinished, this,
            [this](const QString &path, bool success) { finish(success, path); });
}

PagePrinter::~PagePrinter()
{
    if (printing == this)
        printing = nullptr;
}

void PagePrinter::request()
{
    QTimer::singleShot(0, this, &PagePrinter::askAndPrint);
}

bool PagePrinter::isPrinting()
{
    return printing != nullptr;
}

bool PagePrinter::isPrintingThis() const
{
    return printing == this;
}

void PagePrinter::askAndPrint()
{
    if (printing) {
        emit refused(printing == this ? tr("This page is being printed already.")
                                      : tr("Another page is being printed; print this one when it is done."));
        return;
    }
    printing = this;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    prepare(*m_printer, *m_view->page());
    QPrintDialog dialog(m_printer.get(), m_view->window());
    dialog.setWindowTitle(tr("Print"));
    if (dialog.exec() != QDialog::Accepted) {
        printing = nullptr;
        m_printer.reset();
        return;
    }
    printTo(*m_printer);
}

// The engine writes a PDF file itself, with the page's text as text; a
// printer gets the pages drawn.
void PagePrinter::printTo(QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        m_view->printToPdf(printer.outputFileName(), printer.pageLayout(), printer.pageRanges());
        return;
    }
    m_view->print(&printer);
}

void PagePrinter::finish(bool success, const QString &where)
{
    if (printing != this)
        return;
    printing = nullptr;
    const QString printerName = m_printer ? m_printer->printerName() : QString();
    m_printer.reset();
    if (success) {
        if (!where.isEmpty())
            emit notice(tr("Saved as %1").arg(shownPath(where)));
        return;
    }
    if (where.isEmpty()) {
        QMessageBox::warning(m_view->window(), tr("Print"), tr("The page could not be printed on %1.").arg(printerName));
        return;
    }
    const QString failure = tr("The page could not be printed to the file %1: %2.").arg(shownPath(where), whyNotWritten(where));
    emit notice(failure);
    QMessageBox::warning(m_view->window(), tr("Print"), failure);
}
