#pragma once

#include <QWebEngineUrlRequestInterceptor>

namespace adblock {
class BlockingPolicy;
}

// Asks the blocking policy about every request of one page and blocks
// what it says; counts what it blocked since the page's last navigation.
// The page's main document itself is never blocked: the user asked for it.
class AdBlockInterceptor : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    AdBlockInterceptor(const adblock::BlockingPolicy &policy, QObject *parent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
    int blockedCount() const { return m_blocked; }

signals:
    void blockedCountChanged(int count);

private:
    void setBlockedCount(int count);

    const adblock::BlockingPolicy &m_policy;
    int m_blocked = 0;
};
