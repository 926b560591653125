/*
 * Decides whether a request is blocked and keeps the user's switch and allowed sites in the
 * registry store. At start, startBlocking copies both settings into the shared policy and marks
 * the lists as expected; once the event loop runs, readListsOnce has a pool thread build the
 * matcher and publish it through setMatcher. The enabled flag, the matcher and the allowed sites
 * are separate atomics, so a judgement takes no lock once a matcher is there. The mutex and the
 * wait condition serve only the wait for the lists.
 */
#include "adblock/BlockingPolicy.h"

#include "adblock/FilterLists.h"
#include "platform/AnsiText.h"
#include "platform/Registry.h"
#include "store/ProgramKey.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace adblock {

namespace {

const QString BlockAdsValue = QStringLiteral("blockAds");
const QString AllowedValue = QStringLiteral("adsAllowedOn");

QByteArray readProgramValue(const QString &name)
{
    Registry registry;
    registry.OpenKey(ProgramKey, false);
    return registry.ReadString(name);
}

void writeProgramValue(const QString &name, const QByteArray &value)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(name, value);
}

void complain(const QString &line)
{
    std::fprintf(stderr, "kelvro: %s\n", qPrintable(line));
}

} // namespace

BlockingPolicy &BlockingPolicy::shared()
{
    static BlockingPolicy policy;
    return policy;
}

bool BlockingPolicy::blocks(const QUrl &url, const QUrl &firstParty, ResourceType type) const
{
    // Tested before the matcher is fetched, so that with blocking off no request waits for the
    // lists.
    if (!isEnabled())
        return false;
    const std::shared_ptr<const RequestMatcher> current = readMatcher();
    if (!current)
        return false;
    // The encoded host is ASCII, so Latin-1 loses nothing. An empty first party gives an empty
    // site, which isAllowedSite refuses.
    const QByteArray site = firstParty.host(QUrl::FullyEncoded).toLatin1().toLower();
    if (isAllowedSite(site))
        return false;
    return current->match(url.toEncoded(), site, type) == Verdict::Block;
}

void BlockingPolicy::setMatcher(std::shared_ptr<const RequestMatcher> matcher)
{
    // The matcher is stored before m_reading is cleared, so a thread that finds the reading over
    // also finds the matcher. The lock keeps the wake from falling between a waiter's test of the
    // flag and its wait.
    m_matcher.store(std::move(matcher));
    const QMutexLocker lock(&m_readingLock);
    m_reading = false;
    m_matcherSet.wakeAll();
}

std::shared_ptr<const RequestMatcher> BlockingPolicy::readMatcher() const
{
    if (std::shared_ptr<const RequestMatcher> current = matcher())
        return current;
    QMutexLocker lock(&m_readingLock);
    // A wake leads back to the test of m_reading, which covers spurious wakes; a false result
    // means the deadline has passed. The deadline is a point in time shared by the waiters: a
    // request that comes 700 ms after expectLists waits at most 300 ms.
    while (m_reading && m_matcherSet.wait(&m_readingLock, m_readingDeadline)) {
    }
    return matcher();
}

bool BlockingPolicy::isActive() const
{
    if (!isEnabled())
        return false;
    if (matcher())
        return true;
    const QMutexLocker lock(&m_readingLock);
    return m_reading;
}

// Another call moves the deadline: startBlocking calls this first, and loadInBackground again when
// it queues the reading, so the time counts anew from there.
void BlockingPolicy::expectLists()
{
    const QMutexLocker lock(&m_readingLock);
    m_reading = true;
    m_readingDeadline = QDeadlineTimer(ListsWaitMs);
}

void BlockingPolicy::setAllowedSites(const QList<QByteArray> &hosts)
{
    QSet<QByteArray> allowed;
    for (const QByteArray &host : hosts)
        allowed.insert(host.toLower());
    m_allowed.store(std::make_shared<const QSet<QByteArray>>(std::move(allowed)));
}

bool BlockingPolicy::isAllowedSite(QByteArrayView host) const
{
    const std::shared_ptr<const QSet<QByteArray>> allowed = m_allowed.load();
    if (host.isEmpty() || allowed->isEmpty())
        return false;
    // Tries the host and then each domain above it: "a.example.com" looks up itself, "example.com"
    // and "com". Whole labels are compared, so allowing "example.com" does not cover
    // "notexample.com".
    for (qsizetype start = 0; start >= 0;) {
        const QByteArrayView domain = host.sliced(start);
        if (allowed->contains(QByteArray::fromRawData(domain.data(), domain.size())))
            return true;
        const qsizetype dot = host.indexOf('.', start);
        start = dot < 0 ? -1 : dot + 1;
    }
    return false;
}

// The pool goes with the application object, after the reading in
// progress.
void BlockingPolicy::loadInBackground(const QStringList &paths, const QStringList &optionalPaths)
{
    // Made once, on the first call; the application object must exist by then for the pool to have
    // an owner.
    static QThreadPool *const readers = [] {
        return new QThreadPool(QCoreApplication::instance());
    }();
    // Must come before the job is queued: a quick job could otherwise call setMatcher first, and
    // m_reading would stay set with the matcher already in.
    expectLists();
    // The job holds its own copies of the path lists but only a pointer to the policy, which
    // therefore has to outlive the job.
    readers->start([this, paths, optionalPaths] {
        const LoadedMatcher loaded = loadMatcher(paths, optionalPaths);
        for (const QString &problem : loaded.problems)
            complain(problem);
        if (const QString skipped = skippedFiltersLine(loaded.matcher->summary()); !skipped.isEmpty())
            complain(skipped);
        setMatcher(loaded.matcher);
    });
}

// Anything but "no" means on, so that a hand edit never leaves the user
// without blocking by accident; a value of another type too.
bool readBlockAds()
{
    try {
        return !ansiLowersTo(readProgramValue(BlockAdsValue), "no");
    } catch (const std::exception &) {
        return true;
    }
}

void writeBlockAds(bool on)
{
    writeProgramValue(BlockAdsValue, on ? "yes" : "no");
}

QList<QByteArray> readAdsAllowedOn()
{
    try {
        return parseSiteList(readProgramValue(AllowedValue));
    } catch (const std::exception &) {
        return {};
    }
}

void writeAdsAllowedOn(const QList<QByteArray> &hosts)
{
    // A space is one of the separators parseSiteList splits at, so lower-case hosts, each given
    // once, read back as they were written.
    writeProgramValue(AllowedValue, hosts.join(' '));
}

QList<QByteArray> parseSiteList(QByteArrayView text)
{
    QList<QByteArray> hosts;
    QByteArray host;
    // Runs one step past the end, where a made-up space closes the last host. "A.com, b.com;a.com"
    // gives "a.com" and "b.com", in the order of first mention.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (c == ' ' || c == ',' || c == ';' || c == '\t' || c == '\n' || c == '\r') {
            if (!host.isEmpty() && !hosts.contains(host))
                hosts.append(host);
            host.clear();
        } else {
            host += c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
        }
    }
    return hosts;
}

void startBlocking()
{
    BlockingPolicy &policy = BlockingPolicy::shared();
    policy.setEnabled(readBlockAds());
    policy.setAllowedSites(readAdsAllowedOn());
    // Read once the start is through and the message loop runs, so that
    // the first window never waits for the lists.
    if (policy.isEnabled()) {
        // Set before the timer fires, so that requests made in between wait for the lists instead
        // of passing unjudged.
        policy.expectLists();
        QTimer::singleShot(0, &readListsOnce);
    }
}

void readListsOnce()
{
    // A plain flag without a lock: the calls have to come from one thread.
    static bool started = false;
    if (started)
        return;
    started = true;
    // The user's list goes in as optional, so its absence is not reported, while that of a
    // packaged list is.
    BlockingPolicy::shared().loadInBackground(packagedListPaths(), {userListPath(Registry::storePath())});
}

} // namespace adblock
