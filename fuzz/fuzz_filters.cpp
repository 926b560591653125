// The filter lists' reader and the matcher built from what it read: any
// text makes a matcher without a crash; every line reads the same each
// time, and a filter it takes applies to some type; a list without a
// blocking filter blocks nothing; and a catch-all exception lets through
// every request that no $important filter blocks.
#include "FuzzSupport.h"

#include "adblock/NetworkFilter.h"
#include "adblock/PublicSuffixes.h"
#include "adblock/RequestMatcher.h"

using namespace adblock;

namespace {

const PublicSuffixes &suffixes()
{
    static const PublicSuffixes rules = PublicSuffixes::fromText("com\nco.uk\n*.ck\n!www.ck\n");
    return rules;
}

// Requests to judge: fixed ones, and one made of each of the first lines.
QList<QByteArray> requestsFor(const QList<QByteArray> &lines)
{
    QList<QByteArray> urls = {"https://ads.example.com/banner.png?x=1", "http://127.0.0.1:8080/", "https://a.b.co.uk/ad/x.js",
                              "wss://x.ck/socket", "about:blank", ""};
    for (qsizetype i = 0; i < lines.size() && i < 4; ++i)
        urls.append("https://" + lines.at(i).left(200));
    return urls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 20000)
        return 0; // a matcher per input: keep each one small
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = text.split('\n');

    bool blocking = false;
    bool important = false;
    for (const QByteArray &line : lines) {
        const ParsedLine parsed = parseFilterLine(line);
        const ParsedLine again = parseFilterLine(line);
        require(parsed.kind == again.kind && parsed.filter == again.filter, "a line reads the same each time");
        if (parsed.kind == LineKind::Network) {
            require(parsed.filter.types != 0, "a filter taken applies to some type");
            blocking = blocking || !parsed.filter.exception;
            important = important || parsed.filter.important;
        }
    }

    const RequestMatcher matcher({text}, suffixes());
    const RequestMatcher excepted({text, "@@*"}, suffixes());
    for (const QByteArray &url : requestsFor(lines)) {
        for (const QByteArray &firstParty : {QByteArray(), QByteArray("www.example.com"), QByteArray("x.ck")}) {
            const Verdict verdict = matcher.match(url, firstParty, ResourceType::Image);
            require(blocking || verdict != Verdict::Block, "a list without a blocking filter blocks nothing");
            require(important || excepted.match(url, firstParty, ResourceType::Script) != Verdict::Block,
                    "a catch-all exception lets through what no important filter blocks");
        }
    }
    return 0;
}
