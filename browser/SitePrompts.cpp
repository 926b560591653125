#include "browser/SitePrompts.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QSslCertificate>
#include <QWebEngineCertificateError>

namespace {

QString featureText(SiteFeature feature)
{
    using enum SiteFeature;
    switch (feature) {
    case Notifications:
        return QApplication::tr("show notifications");
    case Geolocation:
        return QApplication::tr("know your location");
    case MediaAudioCapture:
        return QApplication::tr("use your microphone");
    case MediaVideoCapture:
        return QApplication::tr("use your camera");
    case MediaAudioVideoCapture:
        return QApplication::tr("use your camera and microphone");
    case MouseLock:
        return QApplication::tr("hide and hold the mouse pointer");
    case DesktopVideoCapture:
        return QApplication::tr("see your screen");
    case DesktopAudioVideoCapture:
        return QApplication::tr("see your screen and hear its sound");
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    case ClipboardReadWrite:
        return QApplication::tr("read and change your clipboard");
    case LocalFontsAccess:
        return QApplication::tr("see the fonts installed on this computer");
    case Unsupported:
        break;
#endif
    }
    return QApplication::tr("use a feature of this computer");
}

// The answer of a box with two buttons, the careful one the default (and
// the one Escape gives).
bool askTwoWays(QWidget *parent, QMessageBox::Icon icon, const QString &caption, const QString &text,
                const QString &careful, const QString &bold)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText); // hosts and descriptions come from outside
    QPushButton *yes = box.addButton(bold, QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(careful, QMessageBox::RejectRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

template <typename Key>
bool askOnce(QHash<Key, bool> &answers, const Key &key, const std::function<bool()> &ask)
{
    const auto known = answers.constFind(key);
    if (known != answers.cend())
        return *known;
    const bool answer = ask();
    answers.insert(key, answer);
    return answer;
}

// Who the certificate names and what it holds: the leaf certificate's digest.
QByteArray certificateDigest(const QWebEngineCertificateError &error)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    return chain.isEmpty() ? QByteArray() : chain.constFirst().digest(QCryptographicHash::Sha256);
}

// Host to the engine's description of the certificate let pass last.
QHash<QString, QString> &overriddenHosts()
{
    static QHash<QString, QString> hosts;
    return hosts;
}

} // namespace

bool allowCertificate(QWidget *parent, const QWebEngineCertificateError &error)
{
    // Only "Continue anyway" is kept, for the host and the certificate it
    // was given for. A refusal is not: a site refused once must not stay
    // blocked without a word, so the next visit asks again, and another
    // certificate for the same host (renewed, or someone else's) asks anew.
    static QSet<std::pair<QString, QByteArray>> accepted;
    const QString host = error.url().host();
    const std::pair<QString, QByteArray> key{host, certificateDigest(error)};
    if (accepted.contains(key))
        return true;
    const bool allowed = askTwoWays(parent, QMessageBox::Warning, QApplication::tr("Security warning"),
                                    QApplication::tr("The connection to %1 is not secure: %2\n\nSomeone may be "
                                                     "posing as the site to read what you send or to change what "
                                                     "you see.")
                                        .arg(host, error.description()),
                                    QApplication::tr("Go back"), QApplication::tr("Continue anyway"));
    if (allowed) {
        accepted.insert(key);
        overriddenHosts().insert(host, error.description());
    }
    return allowed;
}

QString certificateOverridden(const QString &host)
{
    return overriddenHosts().value(host);
}

bool allowFeature(QWidget *parent, const QUrl &origin, SiteFeature feature)
{
    static QHash<std::pair<QString, int>, bool> answers;
    const QString site = origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment
                                         | QUrl::StripTrailingSlash);
    return askOnce<std::pair<QString, int>>(answers, {site, int(feature)}, [&] {
        return askTwoWays(parent, QMessageBox::Question, QApplication::tr("Permission"),
                          QApplication::tr("%1 wants to %2.").arg(site, featureText(feature)),
                          QApplication::tr("Deny"), QApplication::tr("Allow"));
    });
}
