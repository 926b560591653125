#include "adblock/BlockingPolicy.h"

#include "adblock/FilterLists.h"
#include "platform/AnsiText.h"
#include "platform/Registry.h"

#include <QRunnable>
#include <QThreadPool>
#include <QUrl>

#include <cstdio>
#include <exception>

namespace adblock {

namespace {

const QString ProgramKey = QStringLiteral("Software\\Kelvro");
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
    if (!isEnabled())
        return false;
    const std::shared_ptr<const RequestMatcher> current = matcher();
    if (!current)
        return false;
    const QByteArray site = firstParty.host(QUrl::FullyEncoded).toLatin1().toLower();
    if (isAllowedSite(site))
        return false;
    return current->match(url.toEncoded(), site, type) == Verdict::Block;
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
    for (qsizetype start = 0; start >= 0;) {
        const QByteArrayView domain = host.sliced(start);
        if (allowed->contains(QByteArray::fromRawData(domain.data(), domain.size())))
            return true;
        const qsizetype dot = host.indexOf('.', start);
        start = dot < 0 ? -1 : dot + 1;
    }
    return false;
}

void BlockingPolicy::loadInBackground(const QStringList &paths, const QStringList &optionalPaths)
{
    QThreadPool::globalInstance()->start([this, paths, optionalPaths] {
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
    writeProgramValue(AllowedValue, hosts.join(' '));
}

QList<QByteArray> parseSiteList(QByteArrayView text)
{
    QList<QByteArray> hosts;
    QByteArray host;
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
    static bool started = false;
    if (started)
        return;
    started = true;
    BlockingPolicy &policy = BlockingPolicy::shared();
    policy.setEnabled(readBlockAds());
    policy.setAllowedSites(readAdsAllowedOn());
    policy.loadInBackground(packagedListPaths(), {userListPath(Registry::storePath())});
}

} // namespace adblock
