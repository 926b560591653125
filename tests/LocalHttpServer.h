#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

// A tiny HTTP server on 127.0.0.1 for pages the tests serve. A page may be
// held back: its first part goes out at once, the rest only when the test
// releases it, so the browser shows a load under way for as long as the
// test needs, however slow the machine.
class LocalHttpServer : public QObject {
public:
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

    LocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    void add(const QByteArray &path, const Page &page)
    {
        m_pages.insert(path, page);
        m_released.remove(path);
    }
    QString url(const QByteArray &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path));
    }

    // Sends the rest of every held response for `path`; later requests for
    // it are answered whole.
    void release(const QByteArray &path)
    {
        m_released.insert(path);
        for (const QPointer<QTcpSocket> &socket : m_held.take(path))
            if (socket)
                finish(socket, m_pages.value(path));
    }

    // How many requests for `path` have arrived.
    int requests(const QByteArray &path) const { return m_requestCounts.value(path); }
    // The request line and headers of the last request for `path`.
    QByteArray lastRequest(const QByteArray &path) const { return m_lastRequests.value(path); }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_requests[socket] += socket->readAll();
            const QByteArray &request = m_requests[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            const QByteArray path = request.split(' ').value(1);
            m_lastRequests.insert(path, request);
            m_requests.remove(socket);
            respond(socket, path);
        });
    }

    void respond(QTcpSocket *socket, const QByteArray &path)
    {
        ++m_requestCounts[path];
        if (!m_pages.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Page page = m_pages.value(path);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + page.contentType + "\r\nContent-Length: "
                      + QByteArray::number(page.body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        if (page.sendFirst < 0 || m_released.contains(path)) {
            socket->write(page.body);
            socket->disconnectFromHost();
            return;
        }
        socket->write(page.body.left(page.sendFirst));
        m_held[path].append(socket);
    }

    static void finish(QTcpSocket *socket, const Page &page)
    {
        socket->write(page.body.mid(page.sendFirst));
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_requests;
    QHash<QByteArray, QList<QPointer<QTcpSocket>>> m_held;
    QSet<QByteArray> m_released;
    QHash<QByteArray, int> m_requestCounts;
    QHash<QByteArray, QByteArray> m_lastRequests;
};
