/*
 * Lets the user pick the colours of pages and passes the stored pick to the engine. The widget's
 * load() and writeIfChanged() work on the store alone, comparing the selection with m_shown. The
 * static applyStoredChoice() needs no widget: it reads the store again and combines the value with
 * the darkness of the desktop's palette.
 */
#include "main/PageColoursChoice.h"

#include "browser/WebBrowser.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>

#include <exception>

namespace {

// Qt 6.4 reports no colour scheme of the desktop's: a dark desktop theme
// shows in the palette Qt takes from it.
bool desktopIsDark()
{
    // Lightness runs from 0 to 255, so a window colour of 40 counts as dark and one of 128 or more
    // as light.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

PageColours storedOrDesktop()
{
    try {
        return readPageColours();
    } catch (const std::exception &error) {
        qWarning("kelvro: the page colours setting cannot be read, pages follow the desktop: %s", error.what());
        return PageColours::Desktop;
    }
}

} // namespace

PageColoursChoice::PageColoursChoice(QWidget *parent) : QWidget(parent), cboPageColours(new QComboBox(this))
{
    setObjectName(QStringLiteral("pageColoursChoice"));
    cboPageColours->setObjectName(QStringLiteral("cboPageColours"));
    // The enum goes in as an int because load() looks it up and chosen() reads it back in that
    // form; all three casts must agree.
    cboPageColours->addItem(tr("Follow the desktop"), int(PageColours::Desktop));
    cboPageColours->addItem(tr("Light"), int(PageColours::Light));
    cboPageColours->addItem(tr("Dark"), int(PageColours::Dark));
    auto *label = new QLabel(tr("Page &colours:"), this);
    label->setBuddy(cboPageColours);
    auto *nextStart = new QLabel(tr("(a change takes effect at the next start)"), this);
    nextStart->setObjectName(QStringLiteral("lblPageColoursNextStart"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    layout->addWidget(cboPageColours);
    layout->addWidget(nextStart);
    layout->addStretch();
    load();
}

void PageColoursChoice::load()
{
    // After a failed read m_shown is Desktop, so leaving the selection alone writes nothing over
    // the unreadable value.
    m_shown = storedOrDesktop();
    cboPageColours->setCurrentIndex(cboPageColours->findData(int(m_shown)));
}

PageColours PageColoursChoice::chosen() const
{
    return PageColours(cboPageColours->currentData().toInt());
}

void PageColoursChoice::writeIfChanged()
{
    if (chosen() != m_shown)
        writePageColours(chosen());
}

void PageColoursChoice::applyStoredChoice()
{
    TWebBrowser::preferDarkPages(pagesShownDark(storedOrDesktop(), desktopIsDark()));
}
