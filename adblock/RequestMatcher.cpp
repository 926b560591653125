/*
 * Matches requests against network filters through an index of tokens, so that a request is tested
 * against a fraction of them. build parses the lists, drops cancelled and repeated lines, packs
 * the filters into shared arrays and files each under one token in one of three groups. match
 * prepares the address, its host, party and tokens, then asks the important group, the blocking
 * one and, only if that blocks, the exceptions. Matching writes only to its own Request, so once
 * the constructor is done threads can match side by side without a lock.
 */
#include "adblock/RequestMatcher.h"

#include "adblock/PublicSuffixes.h"

#include <QHash>
#include <QSet>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <bit>

namespace adblock {

namespace {

// Powers of two, since addFilter joins them with "|" into one field and the tests pick them out
// with "&".
enum FilterFlag : std::uint8_t {
    Exception = 1,
    Important = 2,
    MatchCase = 4,
    HostAnchor = 8,
    StartAnchor = 16,
    EndAnchor = 32,
    Regex = 64,
};

constexpr std::size_t npos = std::string_view::npos;

// Expects lower case. None of these characters is a separator by isSeparator, so a "^" beside a
// token in a pattern is a boundary in the address too; wholeTokens relies on that.
bool isTokenChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '%';
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// FNV-1a over the lower-case letters; never 0, which marks a free slot.
std::uint32_t tokenHash(std::string_view token)
{
    // Two tokens with the same hash merely share a slot. The filter is still checked in full, so a
    // clash costs time and not a wrong verdict.
    std::uint32_t hash = 2166136261u;
    for (char c : token)
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 16777619u;
    return hash ? hash : 1;
}

// The 64-bit FNV-1a. Domains are kept and compared by this hash alone, never by their text, so the
// width is what makes a wrong match improbable.
std::uint64_t domainHash(std::string_view domain)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : domain)
        hash = (hash ^ static_cast<unsigned char>(lower(c))) * 1099511628211ull;
    return hash;
}

std::string_view view(QByteArrayView bytes)
{
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

// The tokens a pattern holds whole: a run of token characters counts when
// the address must have a token boundary on both its sides, which a
// wildcard or an open end of the pattern does not promise.
QVarLengthArray<std::string_view, 16> wholeTokens(std::string_view pattern, bool openStart, bool openEnd)
{
    QVarLengthArray<std::string_view, 16> tokens;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (!isTokenChar(lower(pattern[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < pattern.size() && isTokenChar(lower(pattern[end])))
            ++end;
        // In "/banner/img" with both ends open, "banner" stands between slashes and counts, while
        // "img" does not: the address may read "/banner/img2", whose token is "img2". Filing the
        // filter under "img" would miss that address.
        const bool leftBounded = i == 0 ? !openStart : pattern[i - 1] != '*';
        const bool rightBounded = end == pattern.size() ? !openEnd : pattern[end] != '*';
        if (leftBounded && rightBounded)
            tokens.append(pattern.substr(i, end - i));
        i = end;
    }
    return tokens;
}

// A text every address a regular expression matches must hold, for a cheap
// test before the expression runs: the longest run of plain characters
// outside groups and classes, with a quantified last character dropped.
// Empty when the expression has alternatives at its top or no such run.
std::string requiredLiteral(std::string_view expression, bool matchCase)
{
    std::string longest, run;
    int depth = 0;
    auto endRun = [&] {
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    };
    for (std::size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == '|' && depth == 0)
            return {};
        if (c == '\\' && i + 1 < expression.size()) {
            const char escaped = expression[++i];
            // A letter or digit after a backslash has a special meaning and ends the run; an
            // escaped sign such as "\." stands for itself and joins it.
            const bool isClass = (escaped >= 'a' && escaped <= 'z') || (escaped >= 'A' && escaped <= 'Z')
                                 || (escaped >= '0' && escaped <= '9');
            if (isClass || depth > 0)
                endRun();
            else
                run += escaped;
        } else if (c == '[') {
            endRun();
            // Skips to the "]" that closes the class. A backslash takes the next character with
            // it, so "[\]a]" does not end at its first "]".
            for (++i; i < expression.size() && expression[i] != ']'; ++i)
                if (expression[i] == '\\')
                    ++i;
        } else if (c == '(') {
            endRun();
            // Nothing inside a group is collected, as the group may be optional or hold
            // alternatives.
            ++depth;
        } else if (c == ')') {
            depth = std::max(0, depth - 1);
        } else if (c == '*' || c == '?' || c == '{') {
            if (!run.empty())
                run.pop_back();
            endRun();
        } else if (c == '.' || c == '^' || c == '$' || c == '+' || depth > 0) {
            // A "+" ends the run but leaves the character before it in place, since that must
            // occur at least once: "ads+x" gives "ads".
            endRun();
        } else {
            // The case follows the text patternMatches searches: the address as it came for
            // match-case, the lowered one otherwise.
            run += matchCase ? c : lower(c);
        }
    }
    endRun();
    // A shorter run is dropped; the empty result turns the test in patternMatches off, and the
    // expression runs on each address that reaches it.
    return longest.size() >= 3 ? longest : std::string();
}

// Where `segment` (literal characters and "^") ends when it is laid at
// `at`, or npos.
std::size_t segmentEnd(std::string_view segment, std::string_view url, std::size_t at)
{
    std::size_t p = at;
    for (char c : segment) {
        if (c == '^') {
            if (p == url.size())
                continue; // "^" matches the end of the address
            if (!isSeparator(url[p]))
                return npos;
            ++p;
        } else {
            // A literal cannot follow a "^" that has matched the end of the address: "com^x" laid
            // at the "com" that ends "example.com" fails here.
            if (p >= url.size() || url[p] != c)
                return npos;
            ++p;
        }
    }
    return p;
}

// The leftmost place at or after `from` where `segment` fits: its start
// and end, or npos as the start.
std::pair<std::size_t, std::size_t> findSegment(std::string_view segment, std::string_view url, std::size_t from)
{
    const std::string_view literal = segment.substr(0, segment.find('^'));
    // The segment is empty or starts with "^", so there is no text to search for and the positions
    // are tried one by one. The end of the address is among them, as both forms can fit there.
    if (literal.empty()) {
        for (std::size_t at = from; at <= url.size(); ++at)
            if (const std::size_t end = segmentEnd(segment, url, at); end != npos)
                return {at, end};
        return {npos, npos};
    }
    // Searches for the text before the first "^" and checks the whole segment at each hit. The
    // next search starts one character on, so that overlapping hits are not missed.
    for (std::size_t at = url.find(literal, from); at != npos; at = url.find(literal, at + 1))
        if (const std::size_t end = segmentEnd(segment, url, at); end != npos)
            return {at, end};
    return {npos, npos};
}

// Whether `segment` can end exactly at the end of the address, starting at
// or after `from`. Only its trailing "^"s may match the end itself.
bool fitsAtEnd(std::string_view segment, std::string_view url, std::size_t from)
{
    // A trailing "^" may take a character or the end itself, so the length to lay down varies:
    // "com^" takes 4 characters at the end of "example.com/" and 3 at the end of "example.com".
    // For a segment of "^" alone, npos + 1 wraps to 0, and the whole of it counts as trailing.
    const std::size_t trailing = segment.size() - (segment.find_last_not_of('^') + 1);
    const std::size_t longest = segment.size();
    const std::size_t shortest = longest - trailing;
    if (url.size() < shortest)
        return false;
    for (std::size_t consumed = shortest; consumed <= longest && consumed <= url.size(); ++consumed) {
        const std::size_t at = url.size() - consumed;
        // The start must not lie before `from`, or the segment would overlap what earlier segments
        // have matched.
        if (at >= from && segmentEnd(segment, url, at) == url.size())
            return true;
    }
    return false;
}

// The part of a pattern after its first segment, against the address from
// `from` on: each further segment where it first fits, the last one at the
// end when the pattern is anchored there.
bool restMatches(std::string_view rest, std::string_view url, std::size_t from, bool endAnchor)
{
    // No backtracking is needed: the earliest fit of a segment leaves the longest remainder, so
    // where that fails a later fit would fail too. For "a*b*c" on "xaybzc" the rest is "b*c" from
    // 2: "b" fits at 3, and "c" is then found from 4 on, at 5.
    for (;;) {
        const std::size_t star = rest.find('*');
        const std::string_view segment = rest.substr(0, star);
        // A pattern that ends in "*" leaves an empty last segment here, which fits with or without
        // the end anchor.
        if (star == npos)
            return endAnchor ? fitsAtEnd(segment, url, from) : findSegment(segment, url, from).first != npos;
        const auto [start, end] = findSegment(segment, url, from);
        if (start == npos)
            return false;
        from = end;
        rest = rest.substr(star + 1);
    }
}

} // namespace

// What match works out once for a request, so that testing a filter needs no further parsing. The
// views point into the caller's address and a local buffer of match, so a Request must not outlive
// that call.
struct RequestMatcher::Request {
    std::string_view url;
    std::string_view lowerUrl;
    std::size_t hostStart = 0;
    std::size_t hostEnd = 0;
    TypeMask type = 0;
    std::uint8_t party = FirstParty;
    // The first party's host and every domain above it.
    QVarLengthArray<std::uint64_t, 8> firstPartyDomains;
    QVarLengthArray<std::uint32_t, 64> tokens;
};

RequestMatcher::RequestMatcher(const QList<QByteArray> &lists) : RequestMatcher(lists, PublicSuffixes::system()) {}

RequestMatcher::RequestMatcher(const QList<QByteArray> &lists, const PublicSuffixes &suffixes) : m_suffixes(suffixes)
{
    build(lists);
}

void RequestMatcher::build(const QList<QByteArray> &lists)
{
    // Held back until all the lists are read, since a $badfilter line may come after the filter it
    // cancels or stand in another list.
    QList<std::pair<QByteArray, NetworkFilter>> network;
    QSet<QByteArray> cancelled;
    for (const QByteArray &list : lists) {
        for (QByteArrayView line : QByteArray::fromRawData(list.data(), list.size()).split('\n')) {
            ParsedLine parsed = parseFilterLine(line);
            switch (parsed.kind) {
            case LineKind::Nothing:
                break;
            case LineKind::Network:
                // The trimmed line is the filter's identity, both for cancelling and for finding
                // repeats; two spellings of the same filter count as two.
                network.append({line.trimmed().toByteArray(), std::move(parsed.filter)});
                break;
            case LineKind::ElementHiding:
                ++m_summary.hidingFilters;
                break;
            case LineKind::Cancel:
                cancelled.insert(parsed.cancelled);
                break;
            case LineKind::Unsupported:
                ++m_summary.skipped;
                ++m_summary.skippedBy[parsed.unsupported];
                break;
            }
        }
    }

    QSet<QByteArray> seen;
    std::vector<std::uint32_t> important, blocking, exceptions;
    for (const auto &[line, filter] : std::as_const(network)) {
        if (cancelled.contains(line)) {
            ++m_summary.cancelled;
            continue;
        }
        // The two lists share some filters; one copy decides alike.
        if (seen.contains(line))
            continue;
        seen.insert(line);
        // Each filter lands in exactly one group; the exception flag is tested before `important`.
        const std::uint32_t id = addFilter(filter);
        (filter.exception ? exceptions : filter.important ? important : blocking).push_back(id);
    }
    m_summary.networkFilters = static_cast<int>(m_filters.size());
    index(m_important, important);
    index(m_blocking, blocking);
    index(m_exceptions, exceptions);
    // Building adds nothing to these arrays from here on, so their spare capacity can go.
    m_filters.shrink_to_fit();
    m_patterns.shrink_to_fit();
    m_domainHashes.shrink_to_fit();
}

// Returns the filter's position in m_filters, by which the groups refer to it. A filter stores
// offsets into the shared arrays and not pointers, because those arrays still grow, and may move,
// while filters are added.
std::uint32_t RequestMatcher::addFilter(const NetworkFilter &filter)
{
    Filter compiled{};
    compiled.patternStart = static_cast<std::uint32_t>(m_patterns.size());
    compiled.patternLength = static_cast<std::uint32_t>(filter.pattern.size());
    m_patterns.append(filter.pattern.constData(), filter.pattern.size());
    compiled.types = filter.types;
    compiled.parties = filter.parties;
    compiled.flags = (filter.exception ? Exception : 0) | (filter.important ? Important : 0)
                     | (filter.matchCase ? MatchCase : 0) | (filter.hostAnchor ? HostAnchor : 0)
                     | (filter.startAnchor ? StartAnchor : 0) | (filter.endAnchor ? EndAnchor : 0)
                     | (filter.regex ? Regex : 0);
    // -1 means no limit to sites and lets domainsAllow return at once.
    compiled.domainsStart = -1;
    if (!filter.domains.isEmpty() || !filter.excludedDomains.isEmpty()) {
        compiled.domainsStart = static_cast<std::int32_t>(m_domainHashes.size());
        // The included domains go first and the excluded ones right after, each part sorted by
        // itself for the binary search in domainsAllow. With two included and one excluded from
        // position 10 on, the parts are 10 to 11 and 12.
        for (const QList<QByteArray> *domains : {&filter.domains, &filter.excludedDomains}) {
            const auto first = m_domainHashes.size();
            for (const QByteArray &domain : *domains)
                m_domainHashes.push_back(domainHash(view(domain)));
            std::sort(m_domainHashes.begin() + first, m_domainHashes.end());
        }
        compiled.includedCount = static_cast<std::uint16_t>(filter.domains.size());
        compiled.excludedCount = static_cast<std::uint16_t>(filter.excludedDomains.size());
    }
    compiled.regexIndex = -1;
    if (filter.regex) {
        compiled.regexIndex = static_cast<std::int32_t>(m_regexes.size());
        QRegularExpression expression(QString::fromLatin1(filter.pattern),
                                      filter.matchCase ? QRegularExpression::NoPatternOption
                                                       : QRegularExpression::CaseInsensitiveOption);
        // Has the expression compiled now, while the matcher is built, instead of during the first
        // request that needs it.
        expression.optimize();
        m_regexes.push_back(std::move(expression));
        // Grows in step with m_regexes, so that regexIndex serves both.
        m_regexLiterals.push_back(requiredLiteral(view(filter.pattern), filter.matchCase));
    }
    m_filters.push_back(compiled);
    return static_cast<std::uint32_t>(m_filters.size() - 1);
}

void RequestMatcher::index(Group &group, const std::vector<std::uint32_t> &members)
{
    // The tokens a filter may be filed under. A regular expression offers none and ends up among
    // the untokened filters. A host or start anchor closes the start of a pattern, since no token
    // character can stand right before such a place in an address.
    auto candidates = [this](const Filter &filter) {
        if (filter.flags & Regex)
            return QVarLengthArray<std::string_view, 16>();
        const std::string_view pattern(m_patterns.data() + filter.patternStart, filter.patternLength);
        return wholeTokens(pattern, !(filter.flags & (HostAnchor | StartAnchor)), !(filter.flags & EndAnchor));
    };
    QHash<std::uint32_t, int> frequency;
    for (std::uint32_t id : members)
        for (std::string_view token : candidates(m_filters[id]))
            ++frequency[tokenHash(token)];

    // Each filter under its rarest token; a longer token breaks a tie.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> filed; // token, id
    for (std::uint32_t id : members) {
        std::uint32_t best = 0;
        int bestCount = 0;
        std::size_t bestLength = 0;
        for (std::string_view token : candidates(m_filters[id])) {
            const std::uint32_t hash = tokenHash(token);
            const int count = frequency.value(hash);
            // If "com" occurs 900 times in the group and "ads" and "example" 40 times each,
            // "||ads.example.com^" is filed under "example": 40 is the lowest count, and it is
            // longer than "ads". One token is enough, because an address the filter matches must
            // hold each of its whole tokens.
            if (!best || count < bestCount || (count == bestCount && token.size() > bestLength)) {
                best = hash;
                bestCount = count;
                bestLength = token.size();
            }
        }
        if (best)
            filed.emplace_back(best, id);
        else
            group.untokened.push_back(id);
    }
    // Brings equal tokens together, which both the count of distinct ones and the filling of the
    // slots below depend on.
    std::sort(filed.begin(), filed.end());

    std::size_t distinct = 0;
    for (std::size_t i = 0; i < filed.size(); ++i)
        distinct += i == 0 || filed[i].first != filed[i - 1].first;
    // At least twice as many slots as tokens, so free ones remain and each probe comes to an end;
    // a power of two lets a mask replace the remainder. 100 tokens give bit_ceil(200) = 256 slots,
    // and none give 16.
    const std::size_t slotCount = std::bit_ceil(std::max<std::size_t>(2 * distinct, 16));
    group.slotTokens.assign(slotCount, 0);
    group.slotStarts.assign(slotCount, 0);
    group.slotEnds.assign(slotCount, 0);
    group.ids.reserve(filed.size());
    for (std::size_t i = 0; i < filed.size();) {
        const std::uint32_t token = filed[i].first;
        std::size_t slot = token & (slotCount - 1);
        // A taken slot sends the token on to the next, around the end if need be. anyMatches has
        // to probe in the same way to find it.
        while (group.slotTokens[slot])
            slot = (slot + 1) & (slotCount - 1);
        group.slotTokens[slot] = token;
        group.slotStarts[slot] = static_cast<std::uint32_t>(group.ids.size());
        // The ids under one token lie side by side, from slotStarts up to but not including
        // slotEnds.
        for (; i < filed.size() && filed[i].first == token; ++i)
            group.ids.push_back(filed[i].second);
        group.slotEnds[slot] = static_cast<std::uint32_t>(group.ids.size());
    }
}

Verdict RequestMatcher::match(const QUrl &url, const QUrl &firstParty, ResourceType type) const
{
    // Both byte arrays are temporaries that last until the other overload returns, which keeps no
    // view of them.
    return match(url.toEncoded(), firstParty.host(QUrl::FullyEncoded).toLatin1(), type);
}

Verdict RequestMatcher::match(QByteArrayView url, QByteArrayView firstPartyHost, ResourceType type) const
{
    Request request;
    request.url = view(url);
    QVarLengthArray<char, 512> lowered(url.size());
    // Changes only ASCII letters and keeps the length, so positions found in the lowered address
    // hold for the original as well.
    std::transform(url.begin(), url.end(), lowered.begin(), lower);
    request.lowerUrl = std::string_view(lowered.data(), lowered.size());
    request.type = static_cast<TypeMask>(type);

    // The host: after "://" and any "user@", up to the port or the path.
    const std::string_view text = request.lowerUrl;
    // An address without "://" keeps an empty host at position 0.
    if (const std::size_t scheme = text.find("://"); scheme != npos) {
        const std::size_t authority = scheme + 3;
        // npos is the largest value of its type, so min turns "not found" into the end of the
        // text.
        const std::size_t authorityEnd = std::min(text.find_first_of("/?#", authority), text.size());
        // Searched only within the authority, as a path may hold an "@" too.
        const std::size_t at = text.substr(authority, authorityEnd - authority).rfind('@');
        request.hostStart = at == npos ? authority : authority + at + 1;
        const std::string_view hostAndPort = text.substr(request.hostStart, authorityEnd - request.hostStart);
        // A bracketed IPv6 host has colons of its own, so it ends after its "]": for "[::1]:80"
        // that is 4 + 1 = 5. Otherwise the last colon starts the port.
        const std::size_t colon = hostAndPort.starts_with('[') ? hostAndPort.find(']') + 1 : hostAndPort.rfind(':');
        request.hostEnd = request.hostStart + std::min(colon, hostAndPort.size());
    }
    const QByteArrayView host(text.data() + request.hostStart, qsizetype(request.hostEnd - request.hostStart));

    QVarLengthArray<char, 128> firstPartyLowered(firstPartyHost.size());
    std::transform(firstPartyHost.begin(), firstPartyHost.end(), firstPartyLowered.begin(), lower);
    const QByteArrayView firstParty(firstPartyLowered.data(), firstPartyLowered.size());
    // Without a page host the request counts as first party and has no domains, so filters limited
    // to certain sites do not apply to it.
    if (!firstParty.isEmpty()) {
        if (m_suffixes.siteOf(host) != m_suffixes.siteOf(firstParty))
            request.party = ThirdParty;
        // "m.example.com" stores the hashes of itself, "example.com" and "com", so one equal hash
        // is enough for a filter's domain to cover the hosts below it.
        for (qsizetype start = 0; start >= 0;) {
            request.firstPartyDomains.append(domainHash(view(firstParty.sliced(start))));
            const qsizetype dot = firstParty.indexOf('.', start);
            start = dot < 0 ? -1 : dot + 1;
        }
    }

    // Must cut tokens by the same isTokenChar as wholeTokens; if the two differed, filters could
    // be filed under tokens that their addresses never yield.
    for (std::size_t i = 0; i < text.size();) {
        if (!isTokenChar(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && isTokenChar(text[end]))
            ++end;
        request.tokens.append(tokenHash(text.substr(i, end - i)));
        i = end;
    }

    // Returns before the exceptions are asked, which is how an important filter beats them.
    if (anyMatches(m_important, request))
        return Verdict::Block;
    if (!anyMatches(m_blocking, request))
        return Verdict::Pass;
    // Allow means that an exception overrode a blocking filter; Pass, above, that no filter
    // blocked in the first place.
    return anyMatches(m_exceptions, request) ? Verdict::Allow : Verdict::Block;
}

bool RequestMatcher::anyMatches(const Group &group, const Request &request) const
{
    // These cannot be ruled out by a token, so each request tests them until one matches.
    for (std::uint32_t id : group.untokened)
        if (matches(m_filters[id], request))
            return true;
    // index gives even an empty group 16 slots, so the size is never 0 and the mask is valid.
    const std::size_t mask = group.slotTokens.size() - 1;
    for (std::uint32_t token : request.tokens) {
        // A free slot, marked 0, ends the probe: the token is not filed in this group.
        for (std::size_t slot = token & mask; group.slotTokens[slot]; slot = (slot + 1) & mask) {
            if (group.slotTokens[slot] != token)
                continue;
            for (std::uint32_t i = group.slotStarts[slot]; i < group.slotEnds[slot]; ++i)
                if (matches(m_filters[group.ids[i]], request))
                    return true;
            // A token has a single slot, so there is nothing more to look for.
            break;
        }
    }
    return false;
}

// The tests run from the cheapest to the dearest: two masks, then the domain hashes, and the text
// last.
bool RequestMatcher::matches(const Filter &filter, const Request &request) const
{
    return (filter.types & request.type) && (filter.parties & request.party) && domainsAllow(filter, request)
           && patternMatches(filter, request);
}

bool RequestMatcher::domainsAllow(const Filter &filter, const Request &request) const
{
    if (filter.domainsStart < 0)
        return true;
    const auto included = m_domainHashes.begin() + filter.domainsStart;
    const auto excluded = included + filter.includedCount;
    const auto end = excluded + filter.excludedCount;
    bool inIncluded = false;
    for (std::uint64_t domain : request.firstPartyDomains) {
        if (std::binary_search(excluded, end, domain))
            return false;
        inIncluded = inIncluded || std::binary_search(included, excluded, domain);
    }
    // A filter with exclusions only applies on all other sites.
    return filter.includedCount == 0 || inIncluded;
}

bool RequestMatcher::patternMatches(const Filter &filter, const Request &request) const
{
    // Patterns without match-case were lowered when parsed, so they need the lowered address.
    const std::string_view url = filter.flags & MatchCase ? request.url : request.lowerUrl;
    if (filter.flags & Regex) {
        if (const std::string &literal = m_regexLiterals[filter.regexIndex];
            !literal.empty() && url.find(literal) == npos)
            return false;
        // Gets the address as it came, since the expression's own option deals with the case.
        return m_regexes[filter.regexIndex]
            .match(QString::fromLatin1(request.url.data(), qsizetype(request.url.size())))
            .hasMatch();
    }

    const std::string_view pattern(m_patterns.data() + filter.patternStart, filter.patternLength);
    const bool endAnchor = filter.flags & EndAnchor;
    const std::size_t star = pattern.find('*');
    const std::string_view first = pattern.substr(0, star);
    const std::string_view rest = star == npos ? std::string_view() : pattern.substr(star + 1);
    // Lays the first segment at exactly `at`; only what follows a "*" may then float. Without a
    // "*" the end anchor demands that the segment reach the end of the address.
    auto fromFirst = [&](std::size_t at) {
        const std::size_t end = segmentEnd(first, url, at);
        if (end == npos)
            return false;
        if (star == npos)
            return !endAnchor || end == url.size();
        return restMatches(rest, url, end, endAnchor);
    };

    if (filter.flags & HostAnchor) {
        if (fromFirst(request.hostStart))
            return true;
        // Also tries the place after each dot inside the host, so "||example.com^" fits the host
        // "ads.example.com" but not "notexample.com". Dots in the path lie beyond hostEnd and are
        // not tried.
        for (std::size_t dot = request.hostStart; dot < request.hostEnd; ++dot)
            if (url[dot] == '.' && fromFirst(dot + 1))
                return true;
        return false;
    }
    if (filter.flags & StartAnchor)
        return fromFirst(0);
    // The leftmost fit would be the wrong one here: for "ad|" on "x/ad/ad" it lies at 2, and only
    // the one at the end counts.
    if (star == npos && endAnchor)
        return fitsAtEnd(first, url, 0);
    // Elsewhere the leftmost fit of the first segment leaves the most room
    // for the rest.
    const auto [start, end] = findSegment(first, url, 0);
    if (start == npos)
        return false;
    return star == npos || restMatches(rest, url, end, endAnchor);
}

// Adds up the capacity the arrays have reserved. The compiled form of the expressions, their
// literals and the summary are not in the sum.
std::size_t RequestMatcher::memoryUsed() const
{
    std::size_t bytes = m_filters.capacity() * sizeof(Filter) + m_patterns.capacity()
                        + m_domainHashes.capacity() * sizeof(std::uint64_t)
                        + m_regexes.capacity() * sizeof(QRegularExpression);
    for (const Group *group : {&m_important, &m_blocking, &m_exceptions})
        bytes += (group->slotTokens.capacity() + group->slotStarts.capacity() + group->slotEnds.capacity()
                  + group->ids.capacity() + group->untokened.capacity())
                 * sizeof(std::uint32_t);
    return bytes;
}

} // namespace adblock
