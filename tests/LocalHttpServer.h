#pragma once

#include <QByteArray>
#include <QHash>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// A tiny HTTP server on 127.0.0.1 for pages the tests serve. A page may be
// held back: its first part goes out at once, the rest after a delay, so
// the browser shows a load under way.
class LocalHttpServer : public QObject {
public:
    struct Page {
        QByteArray body;
        QByteArray contentType = "text/html; charset=utf-8";
        qsizetype sendFirst = -1; // bytes sent at once; -1 for all
        int restAfterMs = 0;
    };

    LocalHttpServer()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    void add(const QByteArray &path, const Page &page) { m_pages.insert(path, page); }
    QString url(const QByteArray &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QString::fromLatin1(path));
    }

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
            m_requests.remove(socket);
            respond(socket, path);
        });
    }

    void respond(QTcpSocket *socket, const QByteArray &path)
    {
        if (!m_pages.contains(path)) {
            socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        const Page page = m_pages.value(path);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: " + page.contentType + "\r\nContent-Length: "
                      + QByteArray::number(page.body.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
        const qsizetype first = page.sendFirst < 0 ? page.body.size() : page.sendFirst;
        socket->write(page.body.left(first));
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(first < page.body.size() ? page.restAfterMs : 0, socket, [alive, page, first] {
            if (!alive)
                return;
            alive->write(page.body.mid(first));
            alive->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Page> m_pages;
    QHash<QTcpSocket *, QByteArray> m_requests;
};
