/*
 * Finds the site a host belongs to by the rules of the public suffix list. addRules sorts the
 * rules into three sets, for plain, wildcard and exception rules; siteOf walks a host from the
 * left, label by label, and asks those sets about each remaining suffix. The lookups write
 * nothing, so threads can share one object without a lock.
 */
#include "adblock/PublicSuffixes.h"

#include <QFile>

namespace adblock {

namespace {

// Wraps the bytes without a copy, for lookups only: a key stored in a set would dangle once the
// text is gone.
QByteArray lookupKey(QByteArrayView text)
{
    return QByteArray::fromRawData(text.data(), text.size());
}

// Addresses have no registered domain. A leading "[" marks IPv6; digits and dots alone count as
// IPv4, without a check of the ranges.
bool isAddress(QByteArrayView host)
{
    if (host.startsWith('['))
        return true;
    for (char c : host)
        if (c != '.' && (c < '0' || c > '9'))
            return false;
    return true;
}

} // namespace

PublicSuffixes::PublicSuffixes(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        addRules(file.readAll());
}

PublicSuffixes PublicSuffixes::fromText(QByteArrayView text)
{
    PublicSuffixes suffixes;
    suffixes.addRules(text);
    return suffixes;
}

QString PublicSuffixes::systemListPath()
{
    return QStringLiteral("/usr/share/publicsuffix/public_suffix_list.dat");
}

const PublicSuffixes &PublicSuffixes::system()
{
    static const PublicSuffixes suffixes(systemListPath());
    return suffixes;
}

void PublicSuffixes::addRules(QByteArrayView text)
{
    for (QByteArrayView line : QByteArray::fromRawData(text.data(), text.size()).split('\n')) {
        line = line.trimmed();
        // Has to come before the test for comments, which would skip this marker, as it starts
        // with "//" too.
        if (line.startsWith("// ===BEGIN PRIVATE DOMAINS==="))
            break;
        if (line.isEmpty() || line.startsWith("//"))
            continue;
        // A rule ends at the first white space.
        for (qsizetype i = 0; i < line.size(); ++i)
            if (line[i] == ' ' || line[i] == '\t') {
                line.truncate(i);
                break;
            }
        const QByteArray rule = line.toByteArray().toLower();
        if (rule.startsWith("*."))
            m_wildcards.insert(rule.mid(2));
        else if (rule.startsWith('!'))
            m_exceptions.insert(rule.mid(1));
        else
            m_rules.insert(rule);
    }
}

bool PublicSuffixes::isRule(QByteArrayView suffix) const
{
    if (m_rules.contains(lookupKey(suffix)))
        return true;
    // For "foo.ck" the part after the first dot, "ck", is in the wildcard set, so "foo.ck" is
    // itself a public suffix.
    const qsizetype dot = suffix.indexOf('.');
    return dot >= 0 && m_wildcards.contains(lookupKey(suffix.sliced(dot + 1)));
}

// The result is a view into `host` and is valid no longer than the bytes behind it.
QByteArrayView PublicSuffixes::siteOf(QByteArrayView host) const
{
    if (host.endsWith('.'))
        host.chop(1);
    if (host.isEmpty() || isAddress(host))
        return host;
    // The longest matching rule is the first one met from the left; the
    // registered domain is one label more than it.
    qsizetype previousLabel = -1;
    for (qsizetype start = 0;;) {
        const QByteArrayView suffix = host.sliced(start);
        if (m_exceptions.contains(lookupKey(suffix)))
            return suffix;
        // For "news.bbc.co.uk" the walk tries the whole host, "bbc.co.uk" and "co.uk"; the last is
        // a rule, and previousLabel is then 5, where "bbc.co.uk" starts. A host that is a rule
        // itself still has -1 here and comes back whole.
        if (isRule(suffix))
            return previousLabel < 0 ? host : host.sliced(previousLabel);
        const qsizetype dot = host.indexOf('.', start);
        if (dot < 0)
            // Unlisted: the last label is the public suffix.
            return previousLabel < 0 ? host : host.sliced(previousLabel);
        previousLabel = start;
        start = dot + 1;
    }
}

} // namespace adblock
