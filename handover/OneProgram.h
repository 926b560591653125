#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QLocalSocket;

// One program per history file, so that no two programs write the same
// history. The first start for a history file holds a lock and listens on
// a local socket, both in a folder only the user can reach; a later start
// for the same file hands what it was given over to that program and ends.
// Copies in other folders keep other history files and run on their own.
class OneProgram : public QObject {
    Q_OBJECT
public:
    enum class Start {
        First,             // no program runs for the history file: this one is it
        HandedOver,        // the running program took the message
        NothingToHandOver, // a program runs, and this start had no message for it
        NoAnswer,          // a program runs and has the message, but did not answer in time
        NeverListened,     // a program holds the lock but never listened: the message was not sent
        NoRoom,            // the running program has no free page for the message
    };

    // How long the running program has to take a message once it listens,
    // and how long a start waits for a program that is still starting.
    static constexpr int AnswerMs = 3000;
    static constexpr int StartingMs = 15000;

    explicit OneProgram(const QString &historyFile);
    ~OneProgram() override;

    // Becomes the program for the history file, or hands `message` (a
    // HandOver::message; empty for none) to the one running. Throws when
    // the socket's folder is not private to the user or cannot be locked.
    Start claim(const QByteArray &message);

    // Takes hand-overs from later starts; each valid one's addresses go to
    // `open`, after the later start has had its answer, which says whether
    // `hasRoom` found room for them. Throws when it cannot listen, or the
    // socket is open to other users.
    void listen(std::function<void(const QStringList &)> open, std::function<bool()> hasRoom = {});

    // Takes no more hand-overs; starts from now on wait for the lock.
    void stopListening();

    // Lets the next start be the first. The history must be saved by now.
    void release();

    // Where the program for `historyFile` listens.
    static QString socketPath(const QString &historyFile);

    // Hands `message` to the program listening, if one does (and only in a
    // folder private to the user), without taking the lock.
    enum class Delivery { Answered, NoListener, Closed, NoAnswer, NoRoom };
    Delivery deliver(const QByteArray &message) const;

private:
    void take(QLocalSocket *socket);

    QString m_socketPath;
    QLockFile m_lock;
    QLocalServer m_server;
    std::function<void(const QStringList &)> m_open;
    std::function<bool()> m_hasRoom;
};
