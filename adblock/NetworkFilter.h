#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>

namespace adblock {

// What a request loads, as the lists' type options name it; one bit each,
// so that a filter keeps the types it applies to as a mask.
enum class ResourceType : std::uint16_t {
    Other = 1 << 0,
    Script = 1 << 1,
    Image = 1 << 2,
    Stylesheet = 1 << 3,
    XmlHttpRequest = 1 << 4,
    Subdocument = 1 << 5,
    Media = 1 << 6,
    Font = 1 << 7,
    WebSocket = 1 << 8,
    Ping = 1 << 9,
    Object = 1 << 10,
    Document = 1 << 11,
};
using TypeMask = std::uint16_t;
inline constexpr TypeMask AllTypes = 0x0fff;

// Whose requests a filter applies to: the page's own site, others, or both.
enum PartyMask : std::uint8_t { FirstParty = 1, ThirdParty = 2, AnyParty = 3 };

// One network filter of a list, taken apart. The pattern is in lower case
// unless the filter matches case; a regular expression's is the text
// between its slashes.
struct NetworkFilter {
    QByteArray pattern;
    bool exception = false;  // @@
    bool important = false;  // beats every exception
    bool matchCase = false;
    bool regex = false;      // /.../
    bool hostAnchor = false; // || : starts at the host or one of its labels
    bool startAnchor = false; // | at the start
    bool endAnchor = false;   // | at the end
    std::uint8_t parties = AnyParty;
    TypeMask types = AllTypes;
    // Sites (the first party's host or a domain above it) the filter is
    // limited to, and those it never applies on.
    QList<QByteArray> domains;
    QList<QByteArray> excludedDomains;

    friend bool operator==(const NetworkFilter &, const NetworkFilter &) = default;
};

enum class LineKind {
    Nothing,       // blank, a comment or a list header
    Network,       // a network filter the matcher applies
    ElementHiding, // ##, #@# and the like, and exceptions for hiding only
    Cancel,        // $badfilter: cancels the filter given as its text
    Unsupported,   // an option or a form the matcher does not know: skipped
};

struct ParsedLine {
    LineKind kind = LineKind::Nothing;
    NetworkFilter filter;   // Network
    QByteArray cancelled;   // Cancel: the line it cancels, without $badfilter
    QByteArray unsupported; // Unsupported: the option or form not understood
};

// Reads one line of a filter list. Never throws; what it cannot apply
// exactly it reports as Unsupported rather than half-applying it.
ParsedLine parseFilterLine(QByteArrayView line);

// Whether a character ends a token in an address: the lists' "^" matches
// any such character, and the end of the address.
inline bool isSeparator(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return !((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
             || u == '.' || u == '%' || u >= 0x80);
}

} // namespace adblock
