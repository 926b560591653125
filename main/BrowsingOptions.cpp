/*
 * Adds a search address field and a pop-up check box to a window's layout, fills them from the
 * store and writes back what differs from the values loaded. loadFromStore() sets those values, so
 * it has to run before writeChanges().
 */
#include "main/BrowsingOptions.h"

#include "browser/WebBrowser.h"
#include "store/PopupSetting.h"
#include "platform/AnsiText.h"
#include "search/SearchAddress.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

BrowsingOptions::BrowsingOptions(QWidget &window, QBoxLayout &layout, int index)
    : edSearchAddress(new QLineEdit(&window)), chkBlockPopups(new QCheckBox(&window))
{
    auto *label = new QLabel(QStringLiteral("&Search address (%s stands for the words typed):"), &window);
    label->setObjectName(QStringLiteral("lblSearchAddress"));
    label->setBuddy(edSearchAddress);
    edSearchAddress->setObjectName(QStringLiteral("edSearchAddress"));
    edSearchAddress->setPlaceholderText(QString::fromLatin1(DefaultSearchAddress));
    chkBlockPopups->setObjectName(QStringLiteral("chkBlockPopups"));
    chkBlockPopups->setText(QStringLiteral("Block &pop-up windows"));
    // With index 3 the three widgets land at 3, 4 and 5, and what stood at 3 moves to 6. The index
    // must not be negative: insertWidget() takes -1 as the end, which would part the label from
    // its field.
    layout.insertWidget(index, label);
    layout.insertWidget(index + 1, edSearchAddress);
    layout.insertWidget(index + 2, chkBlockPopups);
}

// The default search address shows as the empty field's hint, so that
// clearing the field gives the default back.
void BrowsingOptions::loadFromStore()
{
    const QByteArray search = readSearchAddress();
    m_searchShown = search == DefaultSearchAddress ? QByteArray() : search;
    m_blockShown = readBlockPopups();
    edSearchAddress->setText(fromAnsi(m_searchShown));
    chkBlockPopups->setChecked(m_blockShown);
}

void BrowsingOptions::writeChanges()
{
    const QByteArray search = toAnsi(edSearchAddress->text().trimmed());
    // With the default stored, both sides are empty for an untouched field, so nothing is written.
    if (search != m_searchShown)
        writeSearchAddress(search);
    if (chkBlockPopups->isChecked() != m_blockShown) {
        writeBlockPopups(chkBlockPopups->isChecked());
        TWebBrowser::setPopupWindowsBlocked(chkBlockPopups->isChecked());
    }
}
