/*
 * Feeds one count to two places: the browser's signal updates the bar's hint and can only hide the
 * label, while loadEnded alone sets its text and shows it.
 */
#include "page/BlockedCount.h"

#include "browser/WebBrowser.h"

#include <QStatusBar>

namespace {

QString countText(int count)
{
    return count == 1 ? QStringLiteral("1 request blocked") : QStringLiteral("%1 requests blocked").arg(count);
}

} // namespace

BlockedCount::BlockedCount(TWebBrowser *browser, QStatusBar *bar) : m_browser(browser), m_bar(bar)
{
    setObjectName(QStringLiteral("lblBlocked"));
    setToolTip(QStringLiteral("Ads and trackers the page asked for and did not get"));
    bar->addPermanentWidget(this);
    // A child not hidden explicitly would appear with the bar, before any load has ended.
    hide();
    connect(browser, &TWebBrowser::blockedRequestsChanged, this, &BlockedCount::countChanged);
}

void BlockedCount::loadEnded()
{
    const int count = m_browser->blockedRequests();
    setText(countText(count));
    setVisible(count > 0);
}

void BlockedCount::countChanged(int count)
{
    m_bar->setToolTip(count > 0 ? countText(count) + QStringLiteral(" on this page") : QString());
    // A rise from 3 to 4 leaves a visible label reading 3 until loadEnded.
    if (count == 0)
        hide();
}
