#pragma once

#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "browser/WebBrowser.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTemporaryDir>

// The headers of an answer the browser saves as the file `name`.
inline QByteArray attachmentHeaders(const QByteArray &name)
{
    return "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" + name + "\"\r\n";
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
            LocalHttpServer::replyHtml(socket, "<title>private page</title>");
        });
        return m_server.listen();
    }
    QString url(const QByteArray &path) const { return m_server.url(path, QStringLiteral("https")); }
    const QList<LocalHttpServer::Request> &requests() const { return m_server.requests(); }

private:
    QTemporaryDir m_folder;
    QSslServer *m_tls = new QSslServer;
    LocalHttpServer m_server{m_tls};
};
