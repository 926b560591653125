#pragma once

#include <QLabel>

class QStatusBar;
class TWebBrowser;

// The status bar's count of the requests the ad blocker kept from the page:
// shown when a load ends, so that it does not flicker with every request
// while the page loads; the bar's hint follows the count at once. Empty
// while nothing was blocked.
class BlockedCount : public QLabel {
    Q_OBJECT
public:
    BlockedCount(TWebBrowser *browser, QStatusBar *bar);

    void loadEnded();

private:
    void countChanged(int count);

    TWebBrowser *m_browser;
    QStatusBar *m_bar;
};
