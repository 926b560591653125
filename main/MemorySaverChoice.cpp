/*
 * Offers the discard times in a combo box whose entries carry their minutes as item data, with 0
 * for off. load() reads the stored time into m_shownMinutes and selects it, and writeIfChanged()
 * compares the selection with that value.
 */
#include "main/MemorySaverChoice.h"

#include "saver/MemorySaverRules.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const int OfferedMinutes[] = {5, 15, 60};

} // namespace

MemorySaverChoice::MemorySaverChoice(QWidget *parent) : QWidget(parent), cboDiscardAfter(new QComboBox(this))
{
    setObjectName(QStringLiteral("memorySaverChoice"));
    cboDiscardAfter->setObjectName(QStringLiteral("cboDiscardAfter"));
    auto *before = new QLabel(tr("Free the memory of pages not looked at for"), this);
    before->setBuddy(cboDiscardAfter);
    auto *after = new QLabel(tr("minutes"), this);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(before);
    layout->addWidget(cboDiscardAfter);
    layout->addWidget(after);
    layout->addStretch();
    load();
}

void MemorySaverChoice::load()
{
    m_shownMinutes = readDiscardAfterMinutes();
    cboDiscardAfter->clear();
    cboDiscardAfter->addItem(tr("off"), 0);
    for (int minutes : OfferedMinutes)
        cboDiscardAfter->addItem(QString::number(minutes), minutes);
    // With 30 stored, findData gives -1 and 30 is appended after 60. Without this the selection
    // would be empty and read back as 0, which is off.
    if (cboDiscardAfter->findData(m_shownMinutes) < 0)
        cboDiscardAfter->addItem(QString::number(m_shownMinutes), m_shownMinutes);
    cboDiscardAfter->setCurrentIndex(cboDiscardAfter->findData(m_shownMinutes));
}

int MemorySaverChoice::chosenMinutes() const
{
    return cboDiscardAfter->currentData().toInt();
}

void MemorySaverChoice::writeIfChanged()
{
    // m_shownMinutes stays as it was after a write, so load() must follow before the next
    // comparison.
    if (chosenMinutes() != m_shownMinutes)
        writeDiscardAfterMinutes(chosenMinutes());
}
