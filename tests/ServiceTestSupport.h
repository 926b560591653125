#pragma once

#include "TestSupport.h"
#include "browser/WebBrowser.h"

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// An HTTP server on 127.0.0.1 whose answers the test writes itself: any
// status and headers, and an answer may be held back and finished later.
class ScriptedHttpServer : public QObject {
public:
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names lower-cased
    };
    using Handler = std::function<void(const Request &request, QTcpSocket *socket)>;

    explicit ScriptedHttpServer(QTcpServer *server = nullptr) : m_server(server ? server : new QTcpServer(this))
    {
        if (server)
            server->setParent(this);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
    }

    [[nodiscard]] bool listen() { return m_server->listen(QHostAddress::LocalHost); }

    void on(const QByteArray &path, Handler handler) { m_handlers.insert(path, std::move(handler)); }
    QString url(const QByteArray &path, const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_server->serverPort()).arg(QString::fromLatin1(path));
    }
    const QList<Request> &requests() const { return m_requests; }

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
};

// Dialogs of the binding open inside the engine's events and run their own
// loop, so a test answers them from a timer set up before it acts. The
// answer is given once, to the first modal window of type T.
template <typename T>
void answerModal(std::function<void(T *)> answer)
{
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto *window = qobject_cast<T *>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            answer(window);
        }
    });
    poll->start(20);
}

// Waits until the browser's load has completed.
[[nodiscard]] inline bool loadAndWait(TWebBrowser &browser, const QString &address)
{
    bool done = false;
    browser.OnProgressChange = [&done](int progress, int progressMax) { done = progress == progressMax; };
    browser.Navigate(address);
    const bool ok = QTest::qWaitFor([&done] { return done; }, 30000);
    browser.OnProgressChange = nullptr;
    return ok;
}

// A self-signed certificate for 127.0.0.1, made for this run.
[[nodiscard]] inline bool makeCertificate(const QString &folder, QSslConfiguration &configuration)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1", "-keyout",
                   "key.pem", "-out", "cert.pem"});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return false;
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(folder + QStringLiteral("/cert.pem"));
    const QSslKey key(readBytes(folder + QStringLiteral("/key.pem")), QSsl::Rsa);
    if (certificates.isEmpty() || key.isNull())
        return false;
    configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificates.first());
    configuration.setPrivateKey(key);
    return true;
}

// An HTTPS server on 127.0.0.1 with a self-signed certificate of its own,
// made when it starts (two of them: two certificates for one host). Its
// page "/private" is titled "private page".
class SelfSignedHttpsServer {
public:
    [[nodiscard]] bool start()
    {
        QSslConfiguration configuration;
        if (!makeCertificate(m_folder.path(), configuration))
            return false;
        m_tls->setSslConfiguration(configuration);
        m_server.on("/private", [](const auto &, QTcpSocket *socket) {
            ScriptedHttpServer::replyHtml(socket, "<title>private page</title>");
        });
        return m_server.listen();
    }
    QString url(const QByteArray &path) const { return m_server.url(path, QStringLiteral("https")); }
    const QList<ScriptedHttpServer::Request> &requests() const { return m_server.requests(); }

private:
    QTemporaryDir m_folder;
    QSslServer *m_tls = new QSslServer;
    ScriptedHttpServer m_server{m_tls};
};
