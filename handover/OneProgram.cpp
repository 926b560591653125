#include "handover/OneProgram.h"

#include "handover/HandOverMessage.h"
#include "platform/Error.h"
#include "platform/LineFile.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <memory>

#include <unistd.h>

namespace {

constexpr QFileDevice::Permissions OthersPermissions = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                       QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                       QFileDevice::WriteOther | QFileDevice::ExeOther;

bool isPrivate(const QFileInfo &file)
{
    return !file.isSymLink() && file.ownerId() == geteuid() && !(file.permissions() & OthersPermissions);
}

bool isPrivateFolder(const QString &path)
{
    const QFileInfo folder(path);
    return folder.isDir() && isPrivate(folder);
}

// Qt refuses a local socket whose path takes 107 bytes or more (the
// system's sun_path holds 108).
constexpr qsizetype MaxSocketPathBytes = 106;

// The session's runtime folder when it is what it should be (the user's
// alone), otherwise the user's data folder. A socket named `name` in a
// folder that deep cannot listen, so it goes to a folder of the user's own
// in the temporary folder, or in /tmp when that is too deep as well.
QString socketFolder(const QString &name)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString shortName = QStringLiteral("/kelvro-%1").arg(geteuid());
    const QString candidates[] = {
        !runtime.isEmpty() && isPrivateFolder(runtime)
            ? runtime + QStringLiteral("/kelvro")
            : QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/run"),
        QDir::tempPath() + shortName,
    };
    for (const QString &folder : candidates)
        if (QFile::encodeName(folder + u'/' + name).size() <= MaxSocketPathBytes)
            return folder;
    return QStringLiteral("/tmp") + shortName;
}

void makePrivateFolder(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QDir().mkdir(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!isPrivateFolder(path))
        throw Error(QStringLiteral("Kelvro keeps what makes it run once per history file in the folder \"%1\", "
                                   "but that folder is not yours alone: it must be a folder that you own and "
                                   "that no one else may read, write or enter.")
                        .arg(path));
}

// Links resolved, so that every way of naming one file leads to one
// program; the file itself may not exist yet.
QString canonicalFile(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + u'/' + file.fileName();
}

void drop(QLocalSocket &socket, const QString &why)
{
    qWarning("kelvro: a message from another start was dropped: %s", qPrintable(why));
    socket.abort();
    socket.deleteLater();
}

} // namespace

OneProgram::OneProgram(const QString &historyFile)
    : m_socketPath(socketPath(historyFile)), m_lock(m_socketPath + QStringLiteral(".lock"))
{
    // Only a lock whose program has ended is taken over, however old it is.
    m_lock.setStaleLockTime(0);
}

OneProgram::~OneProgram()
{
    release();
}

QString OneProgram::socketPath(const QString &historyFile)
{
    const QByteArray name =
        QCryptographicHash::hash(canonicalFile(historyFile).toUtf8(), QCryptographicHash::Sha256).toHex().left(20);
    return socketFolder(QString::fromLatin1(name)) + u'/' + QString::fromLatin1(name);
}

// The lock decides which start is the first; the socket is only talked to.
// A start that finds the lock taken and no one listening waits: the program
// holding the lock is still starting, or is ending and will let go.
OneProgram::Start OneProgram::claim(const QByteArray &message)
{
    makePrivateFolder(QFileInfo(m_socketPath).path());
    // The lock opens without a word about what it is: a named pipe in its
    // place would hold the start for ever.
    checkRegularFileOrNone(m_lock.fileName());
    const QDeadlineTimer starting(StartingMs);
    for (;;) {
        if (!message.isEmpty()) {
            const Delivery delivery = deliver(message);
            if (delivery == Delivery::Answered)
                return Start::HandedOver;
            if (delivery == Delivery::NoAnswer)
                return Start::NoAnswer;
            if (delivery == Delivery::NoRoom)
                return Start::NoRoom;
        }
        if (m_lock.tryLock(0))
            return Start::First;
        if (m_lock.error() != QLockFile::LockFailedError)
            throw Error(QStringLiteral("Kelvro cannot make sure it runs only once for its history file: the "
                                       "lock \"%1.lock\" cannot be made.")
                            .arg(m_socketPath));
        if (message.isEmpty())
            return Start::NothingToHandOver;
        if (starting.hasExpired())
            return Start::NeverListened;
        QThread::msleep(20);
    }
}

OneProgram::Delivery OneProgram::deliver(const QByteArray &message) const
{
    if (!isPrivateFolder(QFileInfo(m_socketPath).path()))
        return Delivery::NoListener;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(AnswerMs))
        return Delivery::NoListener;
    socket.write(message);
    const QDeadlineTimer deadline(AnswerMs);
    for (;;) {
        char answer = 0;
        if (socket.getChar(&answer)) {
            if (answer == HandOver::NoRoom)
                return Delivery::NoRoom;
            return answer == HandOver::Answer ? Delivery::Answered : Delivery::Closed;
        }
        // Closed unanswered: the program is ending, or it refused the message.
        if (socket.state() != QLocalSocket::ConnectedState)
            return Delivery::Closed;
        if (deadline.hasExpired())
            return Delivery::NoAnswer;
        const int wait = int(deadline.remainingTime());
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(wait);
        else
            socket.waitForReadyRead(wait);
    }
}

void OneProgram::listen(std::function<void(const QStringList &)> open, std::function<bool()> hasRoom)
{
    m_open = std::move(open);
    m_hasRoom = std::move(hasRoom);
    // Holding the lock, this is the only program for the file: a socket
    // there now was left by one that was killed.
    QLocalServer::removeServer(m_socketPath);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_socketPath))
        throw Error(QStringLiteral("Kelvro cannot listen for later starts at \"%1\": %2")
                        .arg(m_socketPath, m_server.errorString()));
    if (!isPrivate(QFileInfo(m_socketPath))) {
        m_server.close();
        throw Error(QStringLiteral("Kelvro's socket \"%1\" is open to other users.").arg(m_socketPath));
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            take(socket);
    });
}

// A message must arrive whole within the answer time, as one message and
// nothing after it; anything else is dropped with a line on standard error.
void OneProgram::take(QLocalSocket *socket)
{
    auto *deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] { drop(*socket, QStringLiteral("it did not arrive in time")); });
    deadline->start(AnswerMs);
    connect(socket, &QLocalSocket::disconnected, socket, [socket, deadline] {
        if (deadline->isActive()) {
            deadline->stop();
            drop(*socket, QStringLiteral("it broke off"));
        }
        socket->deleteLater();
    });
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket, deadline, received] {
        if (!deadline->isActive())
            return;
        *received += socket->readAll();
        if (received->size() < HandOver::LengthBytes)
            return;
        const qsizetype length = HandOver::announcedLength(*received);
        const auto fail = [&](const QString &why) {
            deadline->stop();
            drop(*socket, why);
        };
        if (length > HandOver::MaxMessageBytes)
            return fail(QStringLiteral("it is %1 bytes long, more than %2").arg(length).arg(HandOver::MaxMessageBytes));
        const qsizetype whole = HandOver::LengthBytes + length;
        if (received->size() < whole)
            return;
        if (received->size() > whole)
            return fail(QStringLiteral("more bytes followed it"));
        QString fault;
        const auto addresses = HandOver::addresses(QByteArrayView(*received).sliced(HandOver::LengthBytes), fault);
        if (!addresses)
            return fail(fault);
        deadline->stop();
        socket->putChar(!m_hasRoom || m_hasRoom() ? HandOver::Answer : HandOver::NoRoom);
        socket->flush();
        socket->disconnectFromServer();
        m_open(*addresses);
    });
}

void OneProgram::stopListening()
{
    m_server.close();
}

void OneProgram::release()
{
    stopListening();
    m_lock.unlock();
}
