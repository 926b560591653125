/*
 * Builds a modal dialog on the stack, runs it and turns its fields into the result. The widgets
 * are made without a parent; adding them to the layout hands them to the dialog, which deletes
 * them on return.
 */
#include "main/AddFavoriteBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int MaxNameLength = 255;
}

std::optional<FavoriteChoice> askForFavorite(QWidget *parent, const QString &proposedName,
                                             const QStringList &folderCaptions)
{
    QDialog box(parent);
    box.setWindowTitle(QStringLiteral("Add to Favorites"));
    auto *name = new QLineEdit(proposedName);
    // Cuts a longer proposed name to the limit; done before selecting, because a cut drops the
    // selection.
    name->setMaxLength(MaxNameLength);
    name->selectAll();
    auto *folder = new QComboBox;
    folder->addItems(folderCaptions);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &box, &QDialog::reject);
    auto *layout = new QFormLayout(&box);
    layout->addRow(QStringLiteral("&Name:"), name);
    layout->addRow(QStringLiteral("Create &in:"), folder);
    layout->addRow(buttons);
    box.setMinimumWidth(360);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    // The name may be empty, and the index is -1 when there were no captions.
    return FavoriteChoice{name->text(), folder->currentIndex()};
}
