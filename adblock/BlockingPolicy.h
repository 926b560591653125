#pragma once

#include "adblock/NetworkFilter.h"
#include "adblock/RequestMatcher.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <memory>

class QUrl;

namespace adblock {

// What decides a request: the current matcher, whether blocking is on and
// the sites the user lets have everything. Any thread may ask while another
// changes it: each part is an immutable value swapped in whole, so a
// request is judged by one matcher from start to end, and the matcher it
// holds lives until that judgement is done.
class BlockingPolicy {
public:
    BlockingPolicy() = default;
    BlockingPolicy(const BlockingPolicy &) = delete;
    BlockingPolicy &operator=(const BlockingPolicy &) = delete;

    // The program's one policy, which every page asks.
    static BlockingPolicy &shared();

    // Whether the request is not to be made: blocking is on, the page's
    // site is not allowed, and the matcher blocks it. While the lists are
    // being read the first requests wait for them, but never longer than
    // ListsWaitMs after the reading began, all waits together; without a
    // matcher nothing is blocked.
    bool blocks(const QUrl &url, const QUrl &firstParty, ResourceType type) const;
    static constexpr int ListsWaitMs = 1000;

    std::shared_ptr<const RequestMatcher> matcher() const { return m_matcher.load(); }
    void setMatcher(std::shared_ptr<const RequestMatcher> matcher);

    bool isEnabled() const { return m_enabled.load(); }
    // Whether a request may be blocked at all, now or once the lists are
    // read: blocking is on and there are lists, or they are expected.
    bool isActive() const;
    // The lists are on their way (see loadInBackground): requests wait for
    // them from now on.
    void expectLists();
    void setEnabled(bool enabled) { m_enabled.store(enabled); }

    // Hosts in lower case; a site allowed covers the hosts below it too.
    void setAllowedSites(const QList<QByteArray> &hosts);
    bool isAllowedSite(QByteArrayView host) const;

    // Reads the lists on a worker thread and sets the matcher they make;
    // what could not be read, and what the matcher skipped, go to standard
    // error once. Returns at once.
    void loadInBackground(const QStringList &paths, const QStringList &optionalPaths);

private:
    std::shared_ptr<const RequestMatcher> readMatcher() const;

    std::atomic<std::shared_ptr<const RequestMatcher>> m_matcher;
    // While the lists are read: until when a request may wait for them.
    mutable QMutex m_readingLock;
    mutable QWaitCondition m_matcherSet;
    QDeadlineTimer m_readingDeadline;
    bool m_reading = false;
    std::atomic<bool> m_enabled{true};
    std::atomic<std::shared_ptr<const QSet<QByteArray>>> m_allowed{std::make_shared<const QSet<QByteArray>>()};
};

// The user's settings under Software\Kelvro: "blockAds" (yes or no; a
// missing value means yes) and "adsAllowedOn", the allowed sites'
// hosts separated by spaces.
bool readBlockAds();
void writeBlockAds(bool on);
QList<QByteArray> readAdsAllowedOn();
void writeAdsAllowedOn(const QList<QByteArray> &hosts);
// The hosts of a text as the user types it: separated by spaces, commas or
// semicolons, in lower case, each once.
QList<QByteArray> parseSiteList(QByteArrayView text);

// Sets the shared policy from the store and, when blocking is on, has the
// lists read (see readListsOnce) once the message loop runs.
void startBlocking();
// Starts reading the packaged lists and the user's own into the shared
// policy, the first time it is called; a program that never blocks never
// holds them.
void readListsOnce();

} // namespace adblock
