#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <functional>

// An HTTP server on 127.0.0.1 for the pages tests serve. A page is either
// fixed (add) or written by the test itself (on: any status and headers,
// the answer may wait). A fixed page may be held back: its first part goes
// out at once, the rest only when the test releases it, so the browser shows
// a load under way for as long as the test needs, however slow the machine.
// A test checks listen() before the first request.
class LocalHttpServer : public QObject {
public:
    struct Request {
        QByteArray path; // without the query
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };
    using Handler = std::function<void(const Request &request, QTcpSocket *socket)>;

    struct Page {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        qsizetype sendFirst = -1; // bytes sent at once, the rest on release; -1 for all
    };

    // A page titled "Slow" whose first part (enough for the engine to show
    // a load under way) goes out at once and whose `rest` waits for the
    // test's release.
    static Page heldBack(const QByteArray &rest)
    {
        const QByteArray firstPart = "<html><head><title>Slow</title></head><body>" + QByteArray(4096, ' ')
                                     + "<p>first part</p>";
        return {firstPart + rest, "text/html; charset=utf-8", firstPart.size()};
    }

    // `server` (taken over) serves another protocol, such as TLS.
    explicit LocalHttpServer(QTcpServer *server = nullptr) : m_server(server ? server : new QTcpServer(this))
    {
        m_server->setParent(this);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] bool listen()
    {
        const bool listening = m_server->listen(QHostAddress::LocalHost);
        if (!listening)
            qWarning("the test server cannot listen: %s", qPrintable(m_server->errorString()));
        return listening;
    }

    void on(const QByteArray &path, Handler handler) { m_handlers.insert(path, std::move(handler)); }

    // Serves `page` at `path` from now on; a held-back page starts held
    // back again.
    void add(const QByteArray &path, const Page &page)
    {
        m_released.remove(path);
        on(path, [this, path, page](const Request &, QTcpSocket *socket) {
            const bool whole = page.sendFirst < 0 || m_released.contains(path);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + page.contentType + "\r\nContent-Length: "
                          + QByteArray::number(page.body.size())
                          + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
            socket->write(whole ? page.body : page.body.left(page.sendFirst));
            if (whole)
                socket->disconnectFromHost();
            else
                m_held[path].append({socket, page.body.mid(page.sendFirst)});
        });
    }

    // Sends the rest of every held response for `path`; later requests for
    // it are answered whole.
    void release(const QByteArray &path)
    {
        m_released.insert(path);
        for (const Held &held : m_held.take(path))
            if (held.socket) {
                held.socket->write(held.rest);
                held.socket->disconnectFromHost();
            }
    }

    QString url(const QByteArray &path, const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_server->serverPort()).arg(QString::fromLatin1(path));
    }

    const QList<Request> &requests() const { return m_requests; }
    // How many requests for `path` have arrived.
    int requests(const QByteArray &path) const
    {
        return int(std::count_if(m_requests.cbegin(), m_requests.cend(),
                             [&path](const Request &request) { return request.path == path; }));
    }
    // The headers of the last request for `path` (none when none came): the
    // engine may ask for more (a favicon) after the page.
    QHash<QByteArray, QByteArray> lastHeaders(const QByteArray &path) const
    {
        const auto last = std::find_if(m_requests.crbegin(), m_requests.crend(),
                                       [&path](const Request &request) { return request.path == path; });
        return last == m_requests.crend() ? QHash<QByteArray, QByteArray>() : last->headers;
    }

    static void reply(QTcpSocket *socket, const QByteArray &status, const QByteArray &headers, const QByteArray &body)
    {
        socket->write("HTTP/1.1 " + status + "\r\n" + headers + "Content-Length: " + QByteArray::number(body.size())
                      + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }
    static void replyHtml(QTcpSocket *socket, const QByteArray &body, const QByteArray &headers = {})
    {
        reply(socket, "200 OK", "Content-Type: text/html; charset=utf-8\r\n" + headers, body);
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray &buffer = m_buffers[socket];
            buffer += socket->readAll();
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            m_buffers.remove(socket);
            Request request;
            request.path = lines.value(0).split(' ').value(1).split('?').value(0);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                if (colon > 0)
                    request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
            }
            m_requests.append(request);
            const auto handler = m_handlers.constFind(request.path);
            if (handler == m_handlers.cend())
                reply(socket, "404 Not Found", {}, {});
            else
                (*handler)(request, socket);
        });
    }

    QTcpServer *m_server;
    QHash<QByteArray, Handler> m_handlers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<Request> m_requests;
    QHash<QByteArray, QList<Held>> m_held;
    QSet<QByteArray> m_released;
};
