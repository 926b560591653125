#pragma once

#include "main/BrowsingOptions.h"
#include "ui_frmSettings.h"

#include <QByteArray>
#include <QDialog>

#include <memory>

class AdBlockOptions;
class MemorySaverChoice;
class PageColoursChoice;

// The browser's settings window, "Internet Options": a window of its own
// over the frame and not modal, editing the inline-pictures setting, the
// favorites folder and what a start opens in the current user's store, and
// deleting the browsing history. OK and Apply write what the user changed;
// Cancel, Escape and closing write nothing.
class TfrmSettings : public QDialog, public Ui::frmSettings {
    Q_OBJECT
public:
    explicit TfrmSettings(QWidget *owner);

signals:
    // The store now holds what the window shows.
    void settingsWritten();

private:
    void loadFromStore();
    // False, with the reason shown, when the store could not be written.
    bool writeChanges();

    void buttonsClicked(QAbstractButton *button);
    void cmdChooseFavoritesClick();
    void cmdDeleteHistoryClick();

    // What the store held when the window last read it: only a setting the
    // user changed is written, so a value the window merely shows (a missing
    // one shows as off) stays as it was.
    bool m_picturesShown = false;
    QByteArray m_favoritesShown;
    bool m_lastPagesShown = false;
    AdBlockOptions *m_adBlock;
    MemorySaverChoice *m_memorySaver;
    PageColoursChoice *m_pageColours;

public:
    // The search address and pop-up windows.
    std::unique_ptr<BrowsingOptions> browsingOptions;
};
