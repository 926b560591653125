#pragma once

#include "adblock/NetworkFilter.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QUrl;

namespace adblock {

class PublicSuffixes;

// What the lists say of one request.
enum class Verdict {
    Pass,  // no filter blocks it
    Block, // a filter blocks it and no exception lets it through
    Allow, // a filter blocks it but an exception lets it through
};

// The network filters of some lists, indexed for matching one request at a
// time. Immutable once built, so that any number of threads may ask it at
// once; a change of a list means a new matcher.
//
// Each filter is filed under one token (a run of letters, digits and "%")
// its pattern holds whole, the one fewest other filters hold; a request
// looks only at the filters filed under the tokens its address holds, and
// at the few filters that have no such token.
class RequestMatcher {
public:
    // What building read, for the line on standard error and the tests.
    struct Summary {
        int networkFilters = 0;
        int hidingFilters = 0;
        int cancelled = 0;
        int skipped = 0;
        QMap<QByteArray, int> skippedBy; // the option or form not understood
    };

    // The lists' texts, each a whole list; later lists add to earlier ones.
    explicit RequestMatcher(const QList<QByteArray> &lists);
    RequestMatcher(const QList<QByteArray> &lists, const PublicSuffixes &suffixes);
    RequestMatcher(const RequestMatcher &) = delete;
    RequestMatcher &operator=(const RequestMatcher &) = delete;

    // A request for `url` (as the engine encodes it) made by a page of the
    // host `firstPartyHost` (empty when no page made it).
    Verdict match(QByteArrayView url, QByteArrayView firstPartyHost, ResourceType type) const;
    Verdict match(const QUrl &url, const QUrl &firstParty, ResourceType type) const;

    const Summary &summary() const { return m_summary; }
    // The heap the matcher holds, in bytes, near enough.
    std::size_t memoryUsed() const;

private:
    struct Filter {
        std::uint32_t patternStart;
        std::uint32_t patternLength;
        std::int32_t domainsStart;  // into m_domainHashes; -1 when none
        std::uint16_t includedCount;
        std::uint16_t excludedCount;
        TypeMask types;
        std::uint8_t parties;
        std::uint8_t flags;
        std::int32_t regexIndex; // into m_regexes; -1 when none
    };

    // One group of filters (the important ones, the others, the
    // exceptions) with the index that finds them by token.
    struct Group {
        std::vector<std::uint32_t> slotTokens; // open addressing; 0 is free
        std::vector<std::uint32_t> slotStarts; // into ids, with the next slot's end
        std::vector<std::uint32_t> slotEnds;
        std::vector<std::uint32_t> ids;
        std::vector<std::uint32_t> untokened;
    };

    struct Request;

    void build(const QList<QByteArray> &lists);
    std::uint32_t addFilter(const NetworkFilter &filter);
    void index(Group &group, const std::vector<std::uint32_t> &members);
    bool anyMatches(const Group &group, const Request &request) const;
    bool matches(const Filter &filter, const Request &request) const;
    bool domainsAllow(const Filter &filter, const Request &request) const;
    bool patternMatches(const Filter &filter, const Request &request) const;

    const PublicSuffixes &m_suffixes;
    std::vector<Filter> m_filters;
    std::string m_patterns;
    std::vector<std::uint64_t> m_domainHashes;
    std::vector<QRegularExpression> m_regexes;
    std::vector<std::string> m_regexLiterals; // what each address it matches holds
    Group m_important;
    Group m_blocking;
    Group m_exceptions;
    Summary m_summary;
};

} // namespace adblock
