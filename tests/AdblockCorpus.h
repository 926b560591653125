/*
 * Builds made-up web requests out of filter lists and installed HTML pages. The CorpusMaker
 * constructor does all the reading: it keeps the usable filter lines, takes host names from them,
 * then collects addresses from the documentation. After that make() only draws from those three
 * lists, turning a filter or a documentation address into a request with a type and a first party.
 * One random generator serves every choice, so an added, dropped or reordered draw changes all the
 * requests after it.
 */
#pragma once

// A corpus of requests for judging the request matcher: made from the hosts
// and paths of the lists' own filters (so that many requests come near a
// filter, on either side of it) and from the resources of the HTML
// documentation installed under /usr/share/doc, each with a made-up first
// party. The same seed makes the same corpus from the same files.

#include "adblock/NetworkFilter.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

struct CorpusRequest {
    QByteArray url;
    QByteArray firstParty; // the page's address
    adblock::ResourceType type;
};

// The names the browser extensions' request API gives the types.
inline QByteArray extensionTypeName(adblock::ResourceType type)
{
    using adblock::ResourceType;
    switch (type) {
    case ResourceType::Script: return "script";
    case ResourceType::Image: return "image";
    case ResourceType::Stylesheet: return "stylesheet";
    case ResourceType::XmlHttpRequest: return "xmlhttprequest";
    case ResourceType::Subdocument: return "sub_frame";
    case ResourceType::Media: return "media";
    case ResourceType::Font: return "font";
    case ResourceType::Ping: return "ping";
    case ResourceType::Object: return "object";
    case ResourceType::WebSocket: return "websocket";
    case ResourceType::Document: return "main_frame";
    case ResourceType::Other: break;
    }
    return "other";
}

class CorpusMaker {
public:
    CorpusMaker(const QList<QByteArray> &lists, quint32 seed) : m_random(seed)
    {
        // Trimming also takes off the carriage return of lists with Windows line ends, which would
        // otherwise hide a closing '/' from fromFilter.
        for (const QByteArray &list : lists)
            for (const QByteArray &line : list.split('\n'))
                if (const adblock::LineKind kind = adblock::parseFilterLine(line).kind;
                    kind != adblock::LineKind::ElementHiding && kind != adblock::LineKind::Nothing)
                    m_filters.append(line.trimmed());
        // A host cut short by a wildcard is left out: "||ads.*" gives "ads.", which ends in a dot.
        // Repeats stay, so a host that many filters name is picked more often.
        for (const QByteArray &filter : std::as_const(m_filters))
            if (filter.startsWith("||") || filter.startsWith("@@||"))
                if (const QByteArray host = hostOf(filter); !host.isEmpty() && !host.endsWith('.'))
                    m_listHosts.append(host);
        readDocumentation();
    }

    // Needs at least one kept filter, as fromFilter's argument is drawn by index.
    QList<CorpusRequest> make(int wanted)
    {
        QList<CorpusRequest> corpus;
        corpus.reserve(wanted);
        // Three of five from the filters, the rest from the documentation's
        // resources, on their own sites and on the lists' hosts.
        while (corpus.size() < wanted) {
            // 0 to 2 take a filter, 3 a documentation address as it stands, 4 one moved to a
            // list's host. Without documentation every draw goes to the filters.
            const int kind = m_random.bounded(5);
            if (kind < 3 || m_documentPaths.isEmpty())
                corpus.append(fromFilter(m_filters.at(m_random.bounded(int(m_filters.size())))));
            else
                corpus.append(fromDocumentation(kind == 4));
        }
        return corpus;
    }

private:
    static QByteArray hostOf(QByteArray filter)
    {
        // Skips past the "||", and so past a leading "@@" too; callers pass only filters that have
        // it. "||Ads.example.com^$script" gives "ads.example.com".
        filter = filter.mid(filter.indexOf("||") + 2);
        qsizetype end = 0;
        while (end < filter.size() && !QByteArrayView("^/*|$:?").contains(filter[end]))
            ++end;
        return filter.left(end).toLower();
    }

    QByteArray token(int longest)
    {
        static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
        QByteArray text;
        // The upper bound of bounded() is exclusive, so the length runs from 0 to `longest` and
        // the text may be empty.
        for (int i = m_random.bounded(longest + 1); i > 0; --i)
            text += letters[m_random.bounded(36)];
        return text;
    }

    // The list must not be empty; callers check the lists that can be.
    QByteArray pick(const QList<QByteArray> &from) { return from.at(m_random.bounded(int(from.size()))); }

    QByteArray madeUpSite()
    {
        static const QList<QByteArray> sites = {"news.example.com", "www.shop.co.uk", "blog.example.org", "video.site.de",
                                                "forum.example.net", "m.weather.fr", "docs.project.io", "mail.host.jp"};
        // One time in four a list's own host serves as the site, so filtered hosts also turn up as
        // first parties.
        if (!m_listHosts.isEmpty() && m_random.bounded(4) == 0)
            return pick(m_listHosts);
        return pick(sites);
    }

    adblock::ResourceType anyType()
    {
        using adblock::ResourceType;
        // WebSocket and Document are not among the types drawn.
        static const ResourceType types[] = {ResourceType::Script, ResourceType::Image, ResourceType::Stylesheet,
                                             ResourceType::XmlHttpRequest, ResourceType::Subdocument,
                                             ResourceType::Media, ResourceType::Font, ResourceType::Ping,
                                             ResourceType::Other, ResourceType::Object};
        return types[m_random.bounded(int(std::size(types)))];
    }

    // The filter's pattern made into an address it is about: wildcards
    // filled, separators made real, a random part before and after.
    QByteArray filled(QByteArrayView pattern)
    {
        QByteArray url;
        static const QList<QByteArray> suffixes = {"com", "de", "co.uk", "net", "fr"};
        for (char c : pattern) {
            if (c == '*' && url.endsWith('.'))
                url += m_random.bounded(2) ? pick(suffixes) : token(3); // "site.*": any top-level domain
            else if (c == '*')
                url += token(6);
            else if (c == '^')
                url += QByteArrayView("/?&=").at(m_random.bounded(4));
            else if (c != '|')
                url += c;
        }
        return url;
    }

    // Strips the filter down to its pattern, builds an address from that by the pattern's form,
    // then picks a first party that may or may not suit the filter's domains.
    CorpusRequest fromFilter(QByteArray filter)
    {
        CorpusRequest request;
        // Stands unless a type option below replaces it.
        request.type = anyType();
        if (filter.startsWith("@@"))
            filter = filter.mid(2);
        QByteArray options;
        // The last '$' starts the options, except right before a '/', where it is the end anchor
        // of a regular expression such as /ads[0-9]$/.
        if (const qsizetype dollar = filter.lastIndexOf('$'); dollar >= 0 && !filter.mid(dollar + 1).startsWith('/')) {
            options = filter.mid(dollar + 1);
            filter = filter.left(dollar);
        }
        QList<QByteArray> domains;
        for (const QByteArray &option : options.split(',')) {
            // Excluded domains are kept without their '~', so that pages on which the filter must
            // not act are tried too.
            if (option.startsWith("domain="))
                for (const QByteArray &domain : option.mid(7).split('|'))
                    domains.append(domain.startsWith('~') ? domain.mid(1) : domain);
            else if (m_random.bounded(10) < 7)
                for (adblock::ResourceType type : {adblock::ResourceType::Script, adblock::ResourceType::Image,
                                                   adblock::ResourceType::Subdocument,
                                                   adblock::ResourceType::XmlHttpRequest,
                                                   adblock::ResourceType::Stylesheet})
                    if (option == extensionTypeName(type) || (option == "subdocument" && type == adblock::ResourceType::Subdocument))
                        request.type = type;
        }
        const QByteArray scheme = m_random.bounded(5) ? "https://" : "http://";
        if (filter.startsWith("||")) {
            const QByteArray sub = m_random.bounded(3) ? QByteArray() : token(5) + '.';
            QByteArray rest = filled(QByteArrayView(filter).sliced(2));
            qsizetype hostEnd = 0;
            // Searches the filled text, not the pattern, so a wildcard that came out empty and
            // left "ads." before the separator gets a number as well.
            while (hostEnd < rest.size() && !QByteArrayView("/?&=:").contains(rest[hostEnd]))
                ++hostEnd;
            // "||192.168." names the addresses it starts.
            if (hostEnd > 0 && rest[hostEnd - 1] == '.')
                rest.insert(hostEnd, QByteArray::number(m_random.bounded(256)));
            request.url = scheme + sub + rest;
        } else if (filter.startsWith("|http")) {
            // The pattern brings its own scheme; only the anchor in front is cut off.
            request.url = filled(QByteArrayView(filter).sliced(1));
        } else if (filter.startsWith('/') && filter.endsWith('/') && filter.size() > 2) {
            // A regular expression cannot be filled in like a pattern, so its request is just a
            // random script address.
            request.url = scheme + madeUpSite() + "/" + token(8) + "/" + token(8) + ".js";
        } else {
            const QByteArray middle = filled(filter);
            request.url = scheme + madeUpSite() + (middle.startsWith('/') ? "" : "/" + token(4)) + middle;
        }
        static const QList<QByteArray> endings = {".js", "?x=1", "/a.gif", "&v=2", "/"};
        // An extra ending one time in three also makes addresses that run on past a pattern
        // anchored at its end.
        if (m_random.bounded(3) == 0)
            request.url += pick(endings);
        request.url = QUrl(QString::fromLatin1(request.url)).toEncoded(QUrl::RemoveFragment);
        // Filling can give something that is no web address or has no host; a plain random address
        // then takes its place, while the type and domains stay.
        if (!request.url.startsWith("http") || QUrl(QString::fromLatin1(request.url)).host().isEmpty())
            request.url = scheme + madeUpSite() + "/" + token(8);

        QByteArray site;
        // With domains the odds are five in ten for one of them, two for the request's own host
        // and three for another site. Without domains the first five fall through, so the own host
        // gets seven.
        const int party = m_random.bounded(10);
        if (!domains.isEmpty() && party < 5)
            site = pick(domains);
        else if (party < 7)
            site = QUrl(QString::fromLatin1(request.url)).host().toLatin1();
        else
            site = madeUpSite();
        request.firstParty = "https://" + site + "/";
        return request;
    }

    void readDocumentation()
    {
        // The closing quote must follow directly, so a target with a '#' in it, such as
        // "page.html#top", does not match at all.
        static const QRegularExpression reference(QStringLiteral("(src|href)=[\"']([^\"'#]+)[\"']"));
        QDirIterator files(QStringLiteral("/usr/share/doc"), {QStringLiteral("*.html"), QStringLiteral("*.htm")},
                           QDir::Files, QDirIterator::Subdirectories);
        // The limit is tested between files, so the last file read can carry the list past it.
        while (files.hasNext() && m_documentPaths.size() < 20000) {
            const QString path = files.next();
            if (!path.contains(QStringLiteral("/html/")))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Reads at most 1 MiB of each file, which bounds the work on huge pages.
            const QString text = QString::fromUtf8(file.read(1 << 20));
            // Keeps the leading slash: /usr/share/doc/zlib/html/index.html gives "/zlib/html".
            const QString folder = QFileInfo(path).path().mid(int(qstrlen("/usr/share/doc")));
            for (auto match = reference.globalMatch(text); match.hasNext();) {
                const QString target = match.next().captured(2);
                // Leaves out mailto:, javascript:, data: and the like, which are no requests to a
                // server.
                if (target.contains(QStringLiteral(":")) && !target.startsWith(QStringLiteral("http")))
                    continue;
                m_documentPaths.append(QUrl(QStringLiteral("https://docs.example.org") + folder + u'/')
                                           .resolved(QUrl(target))
                                           .toEncoded(QUrl::RemoveFragment));
            }
        }
    }

    // A documentation page's resource; on the lists' hosts when `moved`.
    CorpusRequest fromDocumentation(bool moved)
    {
        CorpusRequest request;
        // make() comes here only when there is at least one address.
        QByteArray url = pick(m_documentPaths);
        if (moved && !m_listHosts.isEmpty()) {
            const QUrl original(QString::fromLatin1(url));
            // Only the path moves to the new host; a query is lost.
            url = "https://" + pick(m_listHosts) + original.path(QUrl::FullyEncoded).toLatin1();
        }
        request.url = url;
        const QByteArray lower = url.toLower();
        // Looks at the end of the whole address, so "a.js?v=2" counts as unknown and gets a random
        // type.
        request.type = lower.endsWith(".png") || lower.endsWith(".gif") || lower.endsWith(".jpg") || lower.endsWith(".svg")
                           ? adblock::ResourceType::Image
                       : lower.endsWith(".js")  ? adblock::ResourceType::Script
                       : lower.endsWith(".css") ? adblock::ResourceType::Stylesheet
                                                : anyType();
        request.firstParty = "https://" + madeUpSite() + "/";
        return request;
    }

    QRandomGenerator m_random;
    // Whole lines, with "@@" and options still on; fromFilter takes them off its own copy.
    QList<QByteArray> m_filters;
    QList<QByteArray> m_listHosts;
    // Full encoded addresses, host included, not bare paths.
    QList<QByteArray> m_documentPaths;
};
