// The filter syntax of the ad-blocking lists: which requests a handful of
// filters block, let through or leave alone, what is skipped rather than
// applied wrongly, and the public-suffix rules that tell a site's own
// requests from others'.
#include "adblock/BlockingPolicy.h"
#include "adblock/FilterLists.h"
#include "adblock/NetworkFilter.h"
#include "adblock/PublicSuffixes.h"
#include "adblock/RequestMatcher.h"

#include "TestSupport.h"

#include <QTest>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <memory>
#include <vector>

using namespace adblock;

// Feeds small filter texts and made-up requests to the ad-blocking code and compares the verdicts,
// counts and site names that come back. The table tests build a fresh matcher for each row, so no
// filter carries over from one row to the next. Matchers built here share one tiny suffix table,
// which keeps party decisions independent of any installed suffix list. The later tests move up to
// the policy that holds a matcher: it is replaced while threads question it, and filled from files
// on disk. The two enums are declared as metatypes because test table columns store them as
// variants.
Q_DECLARE_METATYPE(adblock::ResourceType)
Q_DECLARE_METATYPE(adblock::Verdict)

namespace {

const PublicSuffixes &testSuffixes()
{
    // Built once, on the first call, and kept until the program ends, so the reference handed out
    // stays valid for each matcher and thread that uses it.
    static const PublicSuffixes suffixes = PublicSuffixes::fromText("// ICANN\ncom\nuk\nco.uk\n*.ck\n!www.ck\n"
                                                                    "// ===BEGIN PRIVATE DOMAINS===\nblogspot.com\n");
    return suffixes;
}

} // namespace

// Qt Test runs a slot ending in _data first, then calls the slot of the same name once per row.
// The class has no fields, so the tests can run singly or in any order.
class TestAdblockFilters : public QObject {
    Q_OBJECT
private slots:
    void verdicts_data()
    {
        // The column names and types must match the QFETCH lines in verdicts(), and row() must
        // stream its values in this same order.
        QTest::addColumn<QByteArray>("filters");
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("firstParty");
        QTest::addColumn<ResourceType>("type");
        QTest::addColumn<Verdict>("verdict");
        const auto I = ResourceType::Image;
        const auto S = ResourceType::Script;
        // Pass means that no filter settled the request, while Allow means that an exception
        // overrode a filter that would have blocked it. Both let the request through, but the rows
        // tell them apart.
        const auto B = Verdict::Block, P = Verdict::Pass, A = Verdict::Allow;
        // The strings are wrapped in QByteArray because a bare const char * would be streamed as a
        // QString, which does not fit the declared column type.
        auto row = [](const char *name, const char *filters, const char *url, const char *firstParty, ResourceType type,
                      Verdict verdict) {
            QTest::newRow(name) << QByteArray(filters) << QByteArray(url) << QByteArray(firstParty) << type << verdict;
        };
        // Host anchors: the host or any label of it, then a separator.
        row("|| host", "||ads.com^", "https://ads.com/x.png", "site.com", I, B);
        row("|| subdomain", "||ads.com^", "https://cdn.ads.com/x.png", "site.com", I, B);
        // The text ads.com does occur in badads.com, but not at the start of a label, so the
        // anchor must refuse it.
        row("|| no partial label", "||ads.com^", "https://badads.com/x.png", "site.com", I, P);
        // After ads.com comes the m of community, and ^ accepts no letter.
        row("|| ^ is not a letter", "||ads.com^", "https://ads.community/x.png", "site.com", I, P);
        row("|| port is a separator", "||ads.com^", "http://ads.com:8080/x", "site.com", I, B);
        // Nothing follows the host here, so ^ has to accept the end of the address as well as a
        // separator character.
        row("|| ^ at the end", "||ads.com^", "https://ads.com", "site.com", I, B);
        row("|| not in the path", "||ads.com^", "https://site.com/ads.com/x", "site.com", I, P);
        row("|| with path", "||site.com/ads/", "https://www.site.com/ads/a.js", "x.com", S, B);
        row("|| case of the address", "||ads.com^", "https://ADS.com/x", "site.com", I, B);
        // Start and end anchors, separators, wildcards.
        row("| start", "|https://ads.", "https://ads.site.com/", "x.com", I, B);
        // The pattern's text is present, but inside the query; the leading bar ties it to the
        // first character of the address.
        row("| start not elsewhere", "|https://ads.", "http://x.com/?u=https://ads.", "x.com", I, P);
        row("| end", ".gif|", "https://x.com/a.gif", "x.com", I, B);
        row("| end not before a query", ".gif|", "https://x.com/a.gif?x", "x.com", I, P);
        // The trailing * matters: without it the pattern would begin and end with a slash and be
        // read as a regular expression, as in the "slashes make a regex" row.
        row("substring", "/banner/*", "https://x.com/img/banner/1.png", "x.com", I, B);
        row("substring absent", "/banner/*", "https://x.com/img/banners/1.png", "x.com", I, P);
        row("^ separator", "/ad^", "https://x.com/ad?x=1", "x.com", I, B);
        row("^ not a dot", "/ad^", "https://x.com/ad.png", "x.com", I, P);
        row("* wildcard", "/ads/*/track", "https://x.com/ads/1/2/track.gif", "x.com", I, B);
        // Both pieces are in the address, but /ads/ comes before /track, and the pieces must be
        // found from left to right.
        row("* order counts", "/track*/ads/", "https://x.com/ads/track.gif", "x.com", I, P);
        row("* between anchors", "|https://*.gif|", "https://x.com/a.gif", "x.com", I, B);
        // The first a of the path matches the literal, * takes the next two, and b must then be
        // the last character.
        row("backtracking first segment", "||x.com/a*b|", "https://x.com/aaab", "x.com", I, B);
        // Exceptions and $important.
        row("exception", "||ads.com^\n@@||ads.com/ok/", "https://ads.com/ok/1.png", "x.com", I, A);
        row("exception elsewhere", "||ads.com^\n@@||ads.com/ok/", "https://ads.com/no/1.png", "x.com", I, B);
        // With no blocking filter to override, the exception has nothing to do and the verdict is
        // Pass, not Allow.
        row("exception alone passes", "@@||ads.com^", "https://ads.com/1.png", "x.com", I, P);
        row("important beats exception", "||ads.com^$important\n@@||ads.com^", "https://ads.com/1", "x.com", I, B);
        // Parties, from the registered domain under the public suffixes.
        row("third-party", "||cdn.com^$third-party", "https://cdn.com/x", "site.com", I, B);
        // The hosts differ, but both reduce to the site cdn.com, so the request counts as the
        // site's own.
        row("third-party on itself", "||cdn.com^$third-party", "https://a.cdn.com/x", "b.cdn.com", I, P);
        row("~third-party", "||cdn.com^$~third-party", "https://cdn.com/x", "www.cdn.com", I, B);
        row("~third-party elsewhere", "||cdn.com^$~third-party", "https://cdn.com/x", "site.com", I, P);
        // Since co.uk is a suffix, a.co.uk and b.co.uk are two sites. In the next row both hosts
        // reduce to b.co.uk and the request is first-party.
        row("co.uk sites differ", "/x.js$third-party", "https://a.co.uk/x.js", "b.co.uk", S, B);
        row("same co.uk site", "/x.js$third-party", "https://a.b.co.uk/x.js", "c.b.co.uk", S, P);
        // The *.ck rule makes foo.ck a suffix, so the sites are a.foo.ck and b.foo.ck.
        row("wildcard suffix", "/x.js$third-party", "https://a.foo.ck/x.js", "b.foo.ck", S, B);
        // If the private entry counted, these would be two sites and the script would be blocked;
        // under com alone both belong to blogspot.com.
        row("private suffixes ignored", "/x.js$third-party", "https://a.blogspot.com/x.js", "b.blogspot.com", S, P);
        // An empty first party gives nothing to compare with, so a third-party filter must not
        // fire.
        row("no first party is first party", "/x.js$third-party", "https://a.com/x.js", "", S, P);
        // Types.
        row("type", "/ad.$script", "https://x.com/ad.js", "x.com", S, B);
        row("other type", "/ad.$script", "https://x.com/ad.png", "x.com", I, P);
        row("negated type", "/ad.$~script", "https://x.com/ad.png", "x.com", I, B);
        row("negated type itself", "/ad.$~script", "https://x.com/ad.js", "x.com", S, P);
        row("two types", "/ad.$script,image", "https://x.com/ad.png", "x.com", I, B);
        row("alias xhr", "/ad.$xhr", "https://x.com/ad.json", "x.com", ResourceType::XmlHttpRequest, B);
        row("document only", "||x.com^$document", "https://x.com/a.png", "y.com", I, P);
        // Domains.
        row("domain", "/ad.$domain=site.com", "https://x.com/ad.png", "www.site.com", I, B);
        row("domain elsewhere", "/ad.$domain=site.com", "https://x.com/ad.png", "other.com", I, P);
        // A list made up of exclusions applies everywhere except on the named site and its
        // subdomains, as this row and the next show together.
        row("domain exclusion", "/ad.$domain=~site.com", "https://x.com/ad.png", "a.site.com", I, P);
        row("domain exclusion elsewhere", "/ad.$domain=~site.com", "https://x.com/ad.png", "other.com", I, B);
        row("domain list", "/ad.$domain=a.com|site.com|~b.site.com", "https://x.com/ad.png", "c.site.com", I, B);
        // b.site.com falls under both site.com and ~b.site.com, and the exclusion has to win. In
        // the row above, c.site.com meets just the inclusion.
        row("domain list excluded", "/ad.$domain=a.com|site.com|~b.site.com", "https://x.com/ad.png", "b.site.com", I,
            P);
        row("domain needs a first party", "/ad.$domain=site.com", "https://x.com/ad.png", "", I, P);
        // Case and regular expressions.
        row("case ignored", "/BaNNer.", "https://x.com/banner.png", "x.com", I, B);
        row("match-case", "/Banner.$match-case", "https://x.com/banner.png", "x.com", I, P);
        row("match-case matches", "/Banner.$match-case", "https://x.com/Banner.png", "x.com", I, B);
        row("slashes make a regex", "/banner/", "https://x.com/banners/1.png", "x.com", I, B);
        row("regex", "/\\/ad[0-9]+\\.js/", "https://x.com/ad123.js", "x.com", S, B);
        row("regex no match", "/\\/ad[0-9]+\\.js/", "https://x.com/adx.js", "x.com", S, P);
        row("regex with options", "/\\/ad[0-9]+\\.js/$image", "https://x.com/ad1.js", "x.com", S, P);
        // The $ here is part of the expression, not the start of an options list, because the
        // closing slash comes after it.
        row("regex $ end", "/\\.gif$/", "https://x.com/a.gif", "x.com", I, B);
        // An index must not demand a word that a match can do without: this address has no
        // "banner", and the next two rows leave out an optional letter and an optional group.
        row("regex alternatives", "/banner|track\\.js/", "https://x.com/track.js", "x.com", S, B);
        row("regex optional letter", "/\\/ads?\\.js/", "https://x.com/ad.js", "x.com", S, B);
        row("regex optional group", "/x(ads)?y\\.js/", "https://x.com/xy.js", "x.com", S, B);
        row("regex case", "/BANNER/", "https://x.com/banner", "x.com", I, B);
        // Skipped, never applied wrongly.
        row("unknown option skipped", "||ads.com^$popup", "https://ads.com/x", "x.com", I, P);
        row("unknown option among known", "||ads.com^$script,csp=x", "https://ads.com/x.js", "x.com", S, P);
        row("hiding filter skipped", "ads.com##.banner", "https://ads.com/x", "x.com", I, P);
        row("hiding exception not a network exception", "||ads.com^\n@@||x.com^$generichide", "https://ads.com/x",
            "x.com", I, B);
        row("badfilter cancels", "||ads.com^$image\n||ads.com^$image,badfilter", "https://ads.com/x", "x.com", I, P);
        // The cancelling line has the $image option and the first filter has none, so they are
        // different filters and the first stays in force.
        row("badfilter only its own", "||ads.com^\n||ads.com^$image,badfilter", "https://ads.com/x", "x.com", I, B);
        row("comment", "! ||ads.com^\n[Adblock Plus 2.0]", "https://ads.com/x", "x.com", I, P);
        row("redirect blocks", "||ads.com/x.js$script,redirect=noop.js", "https://ads.com/x.js", "y.com", S, B);
        // Patterns no token indexes still apply.
        row("untokened", "-ad-", "https://x.com/a-ad-b", "x.com", I, B);
        // With no pattern text, any address fits, and the type and domain options alone decide.
        row("empty pattern with options", "$image,domain=site.com", "https://x.com/a", "site.com", I, B);
    }
    void verdicts()
    {
        QFETCH(QByteArray, filters);
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, firstParty);
        QFETCH(ResourceType, type);
        QFETCH(Verdict, verdict);
        // The braces make a list of one filter list: a row with several lines is still a single
        // text, split at its line breaks by the matcher.
        const RequestMatcher matcher({filters}, testSuffixes());
        QCOMPARE(matcher.match(url, firstParty, type), verdict);
    }

    // The filters are indexed by token: a filter among thousands of others
    // is found as well as alone, and in a later list as well as the first.
    void manyFiltersIndexed()
    {
        QByteArray list;
        for (int i = 0; i < 5000; ++i)
            list += "||host" + QByteArray::number(i) + ".com^\n/path" + QByteArray::number(i) + "/*/ad.\n";
        // The exception sits in the second list while the filter it overrides is in the first, so
        // the lists must be judged together.
        const RequestMatcher matcher({list, "@@||host77.com/ok^"}, testSuffixes());
        // 5000 rounds add two filters each, and the second list adds one: 10001.
        QCOMPARE(matcher.summary().networkFilters, 10001);
        QCOMPARE(matcher.match("https://a.host4999.com/", "x.com", ResourceType::Image), Verdict::Block);
        QCOMPARE(matcher.match("https://x.com/path17/z/ad.png", "x.com", ResourceType::Image), Verdict::Block);
        QCOMPARE(matcher.match("https://x.com/path17/ad.png", "x.com", ResourceType::Image), Verdict::Pass);
        QCOMPARE(matcher.match("https://host77.com/ok/", "x.com", ResourceType::Image), Verdict::Allow);
        // The loop ends at 4999, so this host is in no filter, although host500 and others share
        // its beginning.
        QCOMPARE(matcher.match("https://host5000.com/", "x.com", ResourceType::Image), Verdict::Pass);
    }

    void summaryCountsWhatWasSkipped()
    {
        // Of the five lines, two fall to popup and one to csp, one is a hiding filter and one is
        // usable. The second line also has a known option, which must not be counted as a reason.
        const RequestMatcher matcher({"||a.com^$popup\n||b.com^$popup,third-party\n||c.com^$csp=x\n##.ad\n||d.com^\n"},
                                     testSuffixes());
        const RequestMatcher::Summary &summary = matcher.summary();
        QCOMPARE(summary.networkFilters, 1);
        QCOMPARE(summary.hidingFilters, 1);
        QCOMPARE(summary.skipped, 3);
        QCOMPARE(summary.skippedBy.value("popup"), 2);
        QCOMPARE(summary.skippedBy.value("csp"), 1);
        QVERIFY(skippedFiltersLine(summary).contains(QStringLiteral("popup 2")));
    }

    void siteOfHost_data()
    {
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("site");
        QTest::newRow("com") << QByteArray("a.b.example.com") << QByteArray("example.com");
        QTest::newRow("co.uk") << QByteArray("news.bbc.co.uk") << QByteArray("bbc.co.uk");
        // foo.ck is the suffix under the wildcard, so the site takes one label more and is
        // b.foo.ck.
        QTest::newRow("wildcard") << QByteArray("a.b.foo.ck") << QByteArray("b.foo.ck");
        QTest::newRow("exception") << QByteArray("a.www.ck") << QByteArray("www.ck");
        // No rule covers test, so its last label serves as the suffix.
        QTest::newRow("unlisted suffix") << QByteArray("a.b.test") << QByteArray("b.test");
        // There is no label left to add in front of the suffix, so the host comes back whole
        // instead of empty.
        QTest::newRow("a suffix itself") << QByteArray("co.uk") << QByteArray("co.uk");
        QTest::newRow("address") << QByteArray("127.0.0.1") << QByteArray("127.0.0.1");
        QTest::newRow("trailing dot") << QByteArray("a.example.com.") << QByteArray("example.com");
    }
    void siteOfHost()
    {
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, site);
        QCOMPARE(testSuffixes().siteOf(host).toByteArray(), site);
    }

    // Pages ask on threads of their own while a rebuilt matcher is swapped
    // in: each request is judged whole by one matcher or the other, and
    // the one let go lives on until its last judgement ends.
    void swapWhileMatching()
    {
        BlockingPolicy policy;
        const QUrl ad(QStringLiteral("https://ads.com/banner.png"));
        const QUrl site(QStringLiteral("https://site.com/"));
        std::atomic<bool> stop = false;
        std::atomic<int> wrong = 0;
        std::atomic<int> judged = 0;
        // The threads capture the policy and the counters by reference, so those are declared
        // first and are destroyed after the thread objects.
        std::vector<std::unique_ptr<QThread>> askers;
        for (int i = 0; i < 4; ++i) {
            askers.emplace_back(QThread::create([&] {
                while (!stop.load()) {
                    // Before the first matcher nothing is blocked; after, always.
                    const bool hadMatcher = policy.matcher() != nullptr;
                    // The matcher is looked up before the verdict is asked for. In the other
                    // order, a first matcher arriving between the two calls would turn a rightful
                    // "not blocked" into a wrong one.
                    if (hadMatcher && !policy.blocks(ad, site, ResourceType::Image))
                        ++wrong;
                    ++judged;
                }
            }));
            askers.back()->start();
        }
        for (int swap = 0; swap < 200; ++swap) {
            // Both alternatives block the picture, one by host and one by path, so whichever
            // matcher answers, the verdict must be the same.
            const QByteArray filter = swap % 2 ? "||ads.com^" : "/banner.$image";
            const QByteArray list = filter + "\n||x" + QByteArray::number(swap) + ".com^";
            // The list type is spelled out because make_shared cannot forward a bare braced list
            // to the constructor.
            policy.setMatcher(std::make_shared<const RequestMatcher>(QList<QByteArray>{list}, testSuffixes()));
            QThread::usleep(200);
        }
        // Must come before the waits, since the threads loop until they see it.
        stop = true;
        for (const auto &asker : askers)
            QVERIFY(asker->wait(10000));
        QCOMPARE(wrong.load(), 0);
        // Requires more judgements than the 200 swaps, so that a count of zero wrong ones cannot
        // come from threads that hardly ran.
        QVERIFY(judged.load() > 200);
    }

    void siteList()
    {
        // Spaces, commas, semicolons and tabs all separate; empty pieces vanish, names become
        // lower case, and the second a.com is dropped while the order is kept.
        QCOMPARE(parseSiteList(" A.com,b.org;;a.com\tc.net "), (QList<QByteArray>{"a.com", "b.org", "c.net"}));
        BlockingPolicy policy;
        policy.setAllowedSites(parseSiteList("site.com"));
        QVERIFY(policy.isAllowedSite("site.com"));
        QVERIFY(policy.isAllowedSite("www.site.com"));
        // The name ends in site.com but not at a label boundary, so a plain suffix comparison
        // would wrongly allow it.
        QVERIFY(!policy.isAllowedSite("notsite.com"));
        QVERIFY(!policy.isAllowedSite(""));
    }

    // The first requests wait while the lists are being read, so that the
    // first page is judged by them.
    void firstRequestsWaitForTheLists()
    {
        QTemporaryDir folder;
        const QString list = folder.filePath(QStringLiteral("list.txt"));
        QByteArray text;
        // The bulk makes the reading take a while, and the filter that counts is written last, so
        // a verdict from a half-read list would miss it.
        for (int i = 0; i < 20000; ++i)
            text += "||host" + QByteArray::number(i) + ".com^$third-party\n";
        writeBytes(list, text + "||ads.com^\n");
        BlockingPolicy policy;
        policy.loadInBackground({list}, {});
        const bool blocked = policy.blocks(QUrl(QStringLiteral("https://ads.com/a.png")),
                                           QUrl(QStringLiteral("https://site.com/")), ResourceType::Image);
        // The reading is over before the policy goes, whatever the verdict.
        QVERIFY(QTest::qWaitFor([&] { return policy.matcher() != nullptr; }, 10000));
        QVERIFY(blocked);
    }

    // A missing list is named and the others still work; the user's own
    // list is optional.
    void missingListNamed()
    {
        QTemporaryDir folder;
        const QString list = folder.filePath(QStringLiteral("list.txt"));
        writeBytes(list, "||ads.com^\n");
        const QString missing = folder.filePath(QStringLiteral("gone.txt"));
        // Neither gone.txt nor filters.txt exists, yet one problem is expected: the second
        // argument holds optional lists, whose absence is not reported.
        const LoadedMatcher loaded = loadMatcher({list, missing}, {folder.filePath(QStringLiteral("filters.txt"))});
        QCOMPARE(loaded.problems.size(), 1);
        QVERIFY(loaded.problems.first().contains(missing));
        QCOMPARE(loaded.matcher->match("https://ads.com/", "x.com", ResourceType::Image), Verdict::Block);
    }
};

// Runs with a core application and no display, which is enough for the timed wait for the
// background reading.
QTEST_GUILESS_MAIN(TestAdblockFilters)
#include "test_adblock_filters.moc"
