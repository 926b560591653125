#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// What a later start sends the running program: a 4-byte big-endian length,
// then that many bytes of UTF-8 text, a first line naming the message and
// one line per address. The running program answers one byte once it has
// taken the addresses: Answer, or NoRoom when it has no free page for any.
namespace HandOver {

// No start is given this much (a hundred pages of very long addresses fit);
// a longer message is dropped unread.
constexpr qsizetype MaxMessageBytes = 1024 * 1024;
constexpr qsizetype LengthBytes = 4;
constexpr char Answer = 'K';
constexpr char NoRoom = 'F';

// "3 pages were not opened because `why`", said wherever pages that were
// asked for find no free slot.
QString notOpened(qsizetype count, const QString &why);

// The whole message, length first; empty when the addresses are too long
// for one.
QByteArray message(const QStringList &addresses);

// The length a message's first bytes announce.
qsizetype announcedLength(QByteArrayView lengthBytes);

// The addresses of a message's text (without its length), or none when the
// text is no such message; `fault` then says what is wrong with it.
std::optional<QStringList> addresses(QByteArrayView text, QString &fault);

} // namespace HandOver
