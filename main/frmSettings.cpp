/*
 * Shows the stored settings for editing and writes back those that differ from what was shown.
 * loadFromStore() fills the controls and keeps the values read in the m_...Shown members;
 * writeChanges() compares against them, writes, then loads again. Parts of the window are
 * delegated to browsingOptions and three inserted widgets, which are loaded and written along with
 * the rest. OK and Apply share writeChanges(), while deleting the history bypasses it.
 */
#include "main/frmSettings.h"

#include "store/LastPages.h"
#include "app/mainModule.h"
#include "main/AdBlockOptions.h"
#include "store/BrowserSettings.h"
#include "main/DeleteHistoryBox.h"
#include "main/MemorySaverChoice.h"
#include "main/PageColoursChoice.h"
#include "platform/AnsiText.h"
#include "platform/Application.h"

#include <QFileDialog>
#include <QPushButton>

#include <exception>

// As a dialog of the frame the window opens centred over it, stays above
// it, and takes Escape for Cancel.
TfrmSettings::TfrmSettings(QWidget *owner) : QDialog(owner)
{
    setupUi(this);
    browsingOptions = std::make_unique<BrowsingOptions>(*this, *settingsLayout, settingsLayout->indexOf(settingsSpacer));
    m_memorySaver = new MemorySaverChoice(this);
    // The index is looked up anew for each insertion, since every one pushes grpBrowsingHistory
    // down a place. The three widgets therefore stand above it in the order they are inserted
    // here.
    settingsLayout->insertWidget(settingsLayout->indexOf(grpBrowsingHistory), m_memorySaver);
    // Closing destroys the window, so a pointer kept to it elsewhere has to notice that, as a
    // QPointer does.
    setAttribute(Qt::WA_DeleteOnClose);
    m_adBlock = new AdBlockOptions(this);
    settingsLayout->insertWidget(settingsLayout->indexOf(grpBrowsingHistory), m_adBlock);
    m_pageColours = new PageColoursChoice(this);
    settingsLayout->insertWidget(settingsLayout->indexOf(grpBrowsingHistory), m_pageColours);
    connect(buttons, &QDialogButtonBox::clicked, this, &TfrmSettings::buttonsClicked);
    connect(cmdChooseFavorites, &QToolButton::clicked, this, &TfrmSettings::cmdChooseFavoritesClick);
    connect(cmdDeleteHistory, &QPushButton::clicked, this, &TfrmSettings::cmdDeleteHistoryClick);
    loadFromStore();
}

void TfrmSettings::loadFromStore()
{
    m_picturesShown = inlinePicturesOn(readInlinePictures());
    m_favoritesShown = readFavoritesFolder();
    m_lastPagesShown = readReopenLastPages();
    chkShowPictures->setChecked(m_picturesShown);
    edFavorites->setText(fromAnsi(m_favoritesShown));
    (m_lastPagesShown ? optStartLastPages : optStartBlank)->setChecked(true);
    browsingOptions->loadFromStore();
    m_adBlock->loadFromStore();
    m_memorySaver->load();
    m_pageColours->load();
}

bool TfrmSettings::writeChanges()
{
    // Converted before comparing, so that both sides are in the byte form the store returned.
    const QByteArray favorites = toAnsi(edFavorites->text());
    try {
        // Every value lives in one file, so a store that cannot be written
        // fails at the first write, before anything changed.
        if (chkShowPictures->isChecked() != m_picturesShown)
            writeInlinePictures(chkShowPictures->isChecked());
        if (favorites != m_favoritesShown)
            writeFavoritesFolder(favorites);
        if (optStartLastPages->isChecked() != m_lastPagesShown) {
            // The write comes first: if it throws, SetReopenLastPages is not reached and the
            // running program keeps its former setting.
            writeReopenLastPages(optStartLastPages->isChecked());
            SetReopenLastPages(optStartLastPages->isChecked());
        }
        browsingOptions->writeChanges();
        m_adBlock->writeChanges();
        m_memorySaver->writeIfChanged();
        m_pageColours->writeIfChanged();
    } catch (const std::exception &error) {
        Application::instance()->showError(
            QStringLiteral("The settings could not be saved.\n%1").arg(QString::fromUtf8(error.what())));
        // The reload is skipped here, so the user's entries stay in the controls and another try
        // still sees them as changed.
        return false;
    }
    // Makes the values just written the new basis for comparison, so a second Apply without
    // further edits finds the pictures, favorites and start settings unchanged.
    loadFromStore();
    emit settingsWritten();
    return true;
}

void TfrmSettings::buttonsClicked(QAbstractButton *button)
{
    switch (buttons->standardButton(button)) {
    case QDialogButtonBox::Ok:
        // After a failure the window stays open for the user to correct the entries or cancel.
        if (writeChanges())
            close();
        break;
    case QDialogButtonBox::Apply:
        writeChanges();
        break;
    default:
        close();
        break;
    }
}

void TfrmSettings::cmdChooseFavoritesClick()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Favorites folder"), edFavorites->text());
    // A cancelled folder dialog returns an empty string and leaves the field alone. A chosen
    // folder only fills the field; OK or Apply stores it.
    if (!folder.isEmpty())
        edFavorites->setText(folder);
}

// Deleting is done at once, not with OK: the box asked already.
void TfrmSettings::cmdDeleteHistoryClick()
{
    if (const std::optional<BrowsingDataChoice> choice = askWhatToDelete(this))
        deleteBrowsingData(*choice);
}
