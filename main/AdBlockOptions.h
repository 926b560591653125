#pragma once

#include <QByteArray>
#include <QGroupBox>
#include <QList>

class QCheckBox;
class QLineEdit;

// The settings window's part for ad blocking: "Block ads and trackers" and
// the sites that get everything they ask for. Made in code beside the
// window's layout; what it writes takes effect with the next request.
class AdBlockOptions : public QGroupBox {
    Q_OBJECT
public:
    explicit AdBlockOptions(QWidget *parent);

    void loadFromStore();
    // Writes what the user changed; throws Error when the store cannot be
    // written.
    void writeChanges();

private:
    QCheckBox *chkBlockAds;
    QLineEdit *edAllowedSites;
    bool m_blockShown = true;
    QList<QByteArray> m_allowedShown;
};
