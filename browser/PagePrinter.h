#pragma once

#include <QObject>

#include <memory>

class QPrinter;
class QWebEngineView;

// Prints the page its view shows: the platform's print dialog, then the
// printer chosen, or a PDF file for "Print to file (PDF)". The engine prints
// one page at a time, so the whole program does: a request while a print
// is asked for or under way is refused with a word.
class PagePrinter : public QObject {
    Q_OBJECT
public:
    PagePrinter(QWebEngineView *view, QObject *parent);
    ~PagePrinter() override;

    // Asks at the next pass of the event loop, outside whatever handler
    // (a key, the page's own script) requested it.
    void request();
    // Whether any page's print is being asked for or under way.
    static bool isPrinting();
    // Whether this page's print is being asked for or under way.
    bool isPrintingThis() const;

signals:
    // The request was turned away, in words for the user.
    void refused(const QString &why);
    // Where the PDF file went, or why it could not be written.
    void notice(const QString &text);

private:
    void askAndPrint();
    void printTo(QPrinter &printer);
    void finish(bool success, const QString &where);

    QWebEngineView *m_view;
    // Lives until the engine is done with it.
    std::unique_ptr<QPrinter> m_printer;
};
