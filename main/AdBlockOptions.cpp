/*
 * The group box remembers the values it loaded and, when asked to write, compares the controls
 * with them, so only a changed setting reaches the store and the running BlockingPolicy.
 * loadFromStore() has to come before writeChanges(), which has nothing else to compare with.
 */
#include "main/AdBlockOptions.h"

#include "adblock/BlockingPolicy.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace adblock;

AdBlockOptions::AdBlockOptions(QWidget *parent)
    : QGroupBox(QStringLiteral("Ads and trackers"), parent),
      chkBlockAds(new QCheckBox(QStringLiteral("Block &ads and trackers"), this)),
      edAllowedSites(new QLineEdit(this))
{
    setObjectName(QStringLiteral("grpAdBlock"));
    chkBlockAds->setObjectName(QStringLiteral("chkBlockAds"));
    edAllowedSites->setObjectName(QStringLiteral("edAllowedSites"));
    edAllowedSites->setPlaceholderText(QStringLiteral("example.com example.org"));
    auto *label = new QLabel(QStringLiteral("Sites allo&wed ads (their hosts, separated by spaces):"), this);
    label->setObjectName(QStringLiteral("lblAllowedSites"));
    label->setBuddy(edAllowedSites);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(chkBlockAds);
    layout->addWidget(label);
    layout->addWidget(edAllowedSites);
}

void AdBlockOptions::loadFromStore()
{
    m_blockShown = readBlockAds();
    m_allowedShown = readAdsAllowedOn();
    chkBlockAds->setChecked(m_blockShown);
    edAllowedSites->setText(QString::fromLatin1(m_allowedShown.join(' ')));
}

void AdBlockOptions::writeChanges()
{
    // Compared as a parsed list rather than as text, so an edit that yields the same sites writes
    // nothing.
    const QList<QByteArray> allowed = parseSiteList(edAllowedSites->text().toUtf8());
    if (chkBlockAds->isChecked() != m_blockShown) {
        // The store comes first: if writing throws, the policy in use keeps its state and the
        // allowed sites below are not reached.
        writeBlockAds(chkBlockAds->isChecked());
        BlockingPolicy::shared().setEnabled(chkBlockAds->isChecked());
        if (chkBlockAds->isChecked())
            readListsOnce();
    }
    if (allowed != m_allowedShown) {
        writeAdsAllowedOn(allowed);
        BlockingPolicy::shared().setAllowedSites(allowed);
    }
}
