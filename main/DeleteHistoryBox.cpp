/*
 * Asks which browsing data to delete and, as a separate step, deletes it. The dialog only returns
 * a choice and removes nothing itself; the caller passes that choice on to the deleting function,
 * which runs one independent call for each checked part.
 */
#include "main/DeleteHistoryBox.h"

#include "app/mainModule.h"
#include "browser/Profile.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The box has no parent at first; the layout gives it to the dialog, which then owns it.
QCheckBox *addChoice(QVBoxLayout &layout, const QString &caption, bool checked)
{
    auto *box = new QCheckBox(caption);
    box->setChecked(checked);
    layout.addWidget(box);
    return box;
}

} // namespace

std::optional<BrowsingDataChoice> askWhatToDelete(QWidget *parent)
{
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Delete Browsing History"));
    auto *layout = new QVBoxLayout(&box);
    layout->addWidget(new QLabel(QStringLiteral("Kelvro will delete what is checked. It cannot be brought back.")));
    // A default-built choice supplies the initial ticks, so the defaults are kept in the struct
    // alone.
    const BrowsingDataChoice proposed;
    QCheckBox *addresses = addChoice(*layout, QStringLiteral("&Visited addresses and their suggestions"), proposed.addresses);
    QCheckBox *cache = addChoice(*layout, QStringLiteral("Cached &pages and pictures"), proposed.cache);
    QCheckBox *cookies = addChoice(*layout, QStringLiteral("&Cookies (sites will ask you to sign in again)"), proposed.cookies);
    QCheckBox *downloads = addChoice(*layout, QStringLiteral("The &list of downloads (the files stay)"), proposed.downloads);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    // The accept role makes a click on this button raise the accepted signal, which closes the box
    // as accepted.
    QPushButton *remove = buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::AcceptRole);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    const QList<QCheckBox *> all{addresses, cache, cookies, downloads};
    const auto enableDelete = [&] {
        remove->setEnabled(std::any_of(all.cbegin(), all.cend(), [](QCheckBox *c) { return c->isChecked(); }));
    };
    // These connections come after the initial ticks, so the button's state is first computed at
    // the first toggle. Until then it is enabled, which fits only because the defaults tick at
    // least one box.
    for (QCheckBox *choice : all)
        QObject::connect(choice, &QCheckBox::toggled, &box, enableDelete);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // The values follow the order of the struct's fields; as all are bool, a swapped pair would
    // still compile and delete the wrong data.
    return BrowsingDataChoice{addresses->isChecked(), cache->isChecked(), cookies->isChecked(), downloads->isChecked()};
}

void deleteBrowsingData(const BrowsingDataChoice &choice)
{
    if (choice.addresses)
        DeleteHistory();
    if (choice.cache)
        clearCache();
    if (choice.cookies)
        clearCookies();
    if (choice.downloads)
        clearDownloadList();
}
