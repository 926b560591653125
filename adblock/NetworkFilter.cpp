/*
 * Takes one line of a filter list apart into a form the matcher can apply. parseFilterLine sets
 * aside blanks, comments and element hiding, then cuts the rest into an optional "@@", a pattern
 * and the options after the last "$". The options are read before the pattern, because match-case
 * decides whether the pattern is lowered. An option it does not know gives up the whole line,
 * since ignoring a restriction would make the filter match more than it was written for.
 */
#include "adblock/NetworkFilter.h"

#include <QRegularExpression>

#include <optional>

namespace adblock {

namespace {

struct TypeName {
    const char *name;
    ResourceType type;
};

// Aliases have rows of their own with the same bit, so a new name for a type needs only a new row.
const TypeName TypeNames[] = {
    {"script", ResourceType::Script},
    {"image", ResourceType::Image},
    {"stylesheet", ResourceType::Stylesheet},
    {"css", ResourceType::Stylesheet},
    {"xmlhttprequest", ResourceType::XmlHttpRequest},
    {"xhr", ResourceType::XmlHttpRequest},
    {"subdocument", ResourceType::Subdocument},
    {"frame", ResourceType::Subdocument},
    {"media", ResourceType::Media},
    {"font", ResourceType::Font},
    {"websocket", ResourceType::WebSocket},
    {"ping", ResourceType::Ping},
    {"beacon", ResourceType::Ping},
    {"other", ResourceType::Other},
    {"object", ResourceType::Object},
    {"object-subrequest", ResourceType::Object},
    {"document", ResourceType::Document},
    {"doc", ResourceType::Document},
};

std::optional<TypeMask> typeOption(QByteArrayView name)
{
    for (const TypeName &entry : TypeNames)
        if (name == entry.name)
            return static_cast<TypeMask>(entry.type);
    return std::nullopt;
}

// Options that only switch element hiding off for a site; they never
// decide a request.
bool isHidingOption(QByteArrayView name)
{
    for (const char *hiding : {"elemhide", "ehide", "generichide", "ghide", "specifichide", "shide"})
        if (name == hiding)
            return true;
    return false;
}

// ##, #@#, #?#, #@?#, #$#, #@$#, #%# and their kin: a "#", an optional "@",
// any of "?$%", and a "#".
bool isElementHidingLine(QByteArrayView line)
{
    // Each "#" is tried in turn, since an earlier one may belong to an address: in
    // "example.com/#x##ad" the first is followed by "x" and fails, the second by "#" and succeeds.
    for (qsizetype i = line.indexOf('#'); i >= 0 && i + 1 < line.size(); i = line.indexOf('#', i + 1)) {
        qsizetype j = i + 1;
        if (line[j] == '@')
            ++j;
        while (j < line.size() && (line[j] == '?' || line[j] == '$' || line[j] == '%'))
            ++j;
        if (j < line.size() && line[j] == '#')
            return true;
    }
    return false;
}

// The "$" that starts the options: the last one, unless a "/" follows it,
// as in a regular expression's end anchor.
qsizetype optionsStart(QByteArrayView line)
{
    // In "/banner$script" this finds the "$" before "script"; in "/ad[0-9]+$/" a "/" follows it,
    // so the whole line is pattern and the result is -1.
    const qsizetype dollar = line.lastIndexOf('$');
    if (dollar < 0 || (dollar + 1 < line.size() && line[dollar + 1] == '/'))
        return -1;
    return dollar;
}

// `what` becomes the key under which the matcher's summary counts the skipped lines.
ParsedLine unsupported(QByteArrayView what)
{
    ParsedLine parsed;
    parsed.kind = LineKind::Unsupported;
    parsed.unsupported = what.toByteArray();
    return parsed;
}

bool parseDomains(QByteArrayView value, NetworkFilter &filter)
{
    // The list that split returns lives until the loop ends, so the views into it stay valid.
    // "example.com|~shop.example.com" puts the first into `domains` and the second, without its
    // "~", into `excludedDomains`. On a refusal the entries already added do no harm, as the
    // caller drops the whole filter.
    for (QByteArrayView entry : QByteArray::fromRawData(value.data(), value.size()).split('|')) {
        const bool excluded = entry.startsWith('~');
        if (excluded)
            entry = entry.sliced(1);
        // "site.*" names a site under every top-level domain: not known here.
        if (entry.isEmpty() || entry.endsWith(".*") || entry.contains('/'))
            return false;
        (excluded ? filter.excludedDomains : filter.domains).append(entry.toByteArray().toLower());
    }
    return true;
}

// The pattern between the "@@" and the options, with its anchors taken off.
bool parsePattern(QByteArrayView text, NetworkFilter &filter)
{
    // By the list syntax a pattern such as "/ads/" is a regular expression too, not a path. The
    // two-character minimum keeps a lone "/" a plain pattern.
    if (text.size() >= 2 && text.startsWith('/') && text.endsWith('/')) {
        filter.regex = true;
        filter.pattern = text.sliced(1, text.size() - 2).toByteArray();
        // Compiled here only to learn whether it is valid; the matcher compiles it again with the
        // case option. The text keeps its case, since lowering it would turn "\D" into "\d".
        QRegularExpression expression(QString::fromLatin1(filter.pattern));
        return expression.isValid();
    }
    // Tested before the single "|", which would otherwise take the first bar and leave the second
    // in the pattern.
    if (text.startsWith("||")) {
        filter.hostAnchor = true;
        text = text.sliced(2);
    } else if (text.startsWith('|')) {
        filter.startAnchor = true;
        text = text.sliced(1);
    }
    if (text.endsWith('|')) {
        filter.endAnchor = true;
        text.chop(1);
    }
    // A wildcard at an open end adds nothing.
    while (!filter.hostAnchor && !filter.startAnchor && text.startsWith('*'))
        text = text.sliced(1);
    // With an end anchor the star has a meaning: "ads*|" cut down to "ads|" would demand an
    // address that ends in "ads".
    while (!filter.endAnchor && text.endsWith('*'))
        text.chop(1);
    // Lowered once here and later compared with the lowered address, which spares each request a
    // comparison that ignores case.
    filter.pattern = filter.matchCase ? text.toByteArray() : text.toByteArray().toLower();
    return true;
}

} // namespace

ParsedLine parseFilterLine(QByteArrayView line)
{
    // Also removes the "\r" of lists with Windows line ends, as the matcher splits at "\n" alone.
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('!') || (line.startsWith('[') && line.endsWith(']')))
        return {};
    // Must precede the search for options: a rule with "#$#" holds a "$" that starts none.
    if (isElementHidingLine(line)) {
        ParsedLine parsed;
        parsed.kind = LineKind::ElementHiding;
        return parsed;
    }
    NetworkFilter filter;
    QByteArrayView text = line;
    if (text.startsWith("@@")) {
        filter.exception = true;
        text = text.sliced(2);
    }
    const qsizetype dollar = optionsStart(text);
    QByteArrayView options;
    if (dollar >= 0) {
        options = text.sliced(dollar + 1);
        text = text.first(dollar);
    }

    TypeMask included = 0;
    TypeMask excluded = 0;
    bool cancels = false;
    QByteArray kept; // the options but $badfilter, for the line a cancel names
    for (QByteArrayView option : QByteArray::fromRawData(options.data(), options.size()).split(',')) {
        // Splitting an empty text still gives one empty entry, which is no option. An empty entry
        // among real options, as in "script,,image", makes the line unsupported.
        if (options.isEmpty())
            break;
        const bool negated = option.startsWith('~');
        const QByteArrayView name = negated ? option.sliced(1) : option;
        const qsizetype equals = name.indexOf('=');
        const QByteArrayView key = equals < 0 ? name : name.first(equals);
        const QByteArrayView value = equals < 0 ? QByteArrayView() : name.sliced(equals + 1);
        if (key == "badfilter" && !negated && equals < 0) {
            cancels = true;
            continue;
        }
        kept += (kept.isEmpty() ? "" : ",") + option.toByteArray();
        // Named and negated types gather in separate masks, because their effect depends on the
        // whole option list and is worked out after the loop.
        if (const std::optional<TypeMask> type = typeOption(key); type && equals < 0) {
            (negated ? excluded : included) |= *type;
        } else if ((key == "third-party" || key == "3p") && equals < 0) {
            // "~third-party" means the same as "first-party"; of several such options the last one
            // wins.
            filter.parties = negated ? FirstParty : ThirdParty;
        } else if ((key == "first-party" || key == "1p") && equals < 0) {
            filter.parties = negated ? ThirdParty : FirstParty;
        } else if ((key == "domain" || key == "from") && !negated && !value.isEmpty()) {
            if (!parseDomains(value, filter))
                return unsupported("domain");
        } else if (key == "important" && !negated && equals < 0) {
            filter.important = true;
        } else if (key == "match-case" && !negated && equals < 0) {
            filter.matchCase = true;
        } else if (key == "all" && !negated && equals < 0) {
            included |= AllTypes;
        } else if (key == "redirect" && !negated && !value.isEmpty() && !filter.exception) {
            // A substitute the browser does not have: the request is
            // blocked, which is what the substitute stands in for.
        } else if (isHidingOption(key) && !negated && equals < 0 && filter.exception) {
            // Ends the reading at once, even when the line names request types too. Without "@@" a
            // hiding option is reported as unsupported instead.
            ParsedLine parsed;
            parsed.kind = LineKind::ElementHiding;
            return parsed;
        } else {
            // The key goes out without its "~" and its value, so lines that differ only in the
            // value are counted together.
            return unsupported(key);
        }
    }
    // "script,image" limits the filter to 0x002 | 0x004 = 0x006. "~script" alone starts from all
    // types and leaves 0x0fff & ~0x002 = 0x0ffd.
    if (included)
        filter.types = included & ~excluded;
    else
        filter.types = AllTypes & ~excluded;
    // "script,~script" leaves no type at all; such a filter could never match.
    if (filter.types == 0)
        return unsupported("types");
    if (!parsePattern(text, filter))
        return unsupported("regular expression");

    ParsedLine parsed;
    if (cancels) {
        parsed.kind = LineKind::Cancel;
        // The matcher compares this text with whole trimmed lines, so the other options must be
        // spelled and ordered as in the line to cancel: "||example.com^$badfilter,script" cancels
        // "||example.com^$script" and nothing else.
        parsed.cancelled = (filter.exception ? "@@" : "") + text.toByteArray() + (kept.isEmpty() ? "" : "$" + kept);
        return parsed;
    }
    parsed.kind = LineKind::Network;
    parsed.filter = std::move(filter);
    return parsed;
}

} // namespace adblock
