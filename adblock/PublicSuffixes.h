#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>

namespace adblock {

// The public suffixes ("com", "co.uk", "*.ck") of the list Debian's
// publicsuffix package installs, for telling a site's own requests from
// other sites': two hosts are the same site when they share the domain
// registered under a public suffix. Only the ICANN section counts, not the
// private domains below it. Immutable once read.
class PublicSuffixes {
public:
    // Reads the list from `path`; a list that cannot be read leaves every
    // host's last label as its public suffix.
    explicit PublicSuffixes(const QString &path);
    // The rules given as the list's text.
    static PublicSuffixes fromText(QByteArrayView text);

    // The system's list, read once, on first use, by whichever thread
    // needs it first.
    static const PublicSuffixes &system();
    static QString systemListPath();

    bool isLoaded() const { return !m_rules.isEmpty(); }

    // The registered domain of a host in lower case ("news.bbc.co.uk" ->
    // "bbc.co.uk"); the host itself when it has none (an address, a public
    // suffix, a single label).
    QByteArrayView siteOf(QByteArrayView host) const;

private:
    PublicSuffixes() = default;
    void addRules(QByteArrayView text);
    bool isRule(QByteArrayView suffix) const;

    QSet<QByteArray> m_rules;      // "co.uk"
    QSet<QByteArray> m_wildcards;  // "ck" for "*.ck"
    QSet<QByteArray> m_exceptions; // "www.ck" for "!www.ck"
};

} // namespace adblock
