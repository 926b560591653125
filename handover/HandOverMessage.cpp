/*
 * Packs a list of addresses into one message with its length in front, and reads such a text back
 * with its faults named. The starting program calls message(); the running one calls
 * announcedLength() once four bytes are in, waits for the rest and gives addresses() what follows
 * them. Nothing is kept between calls.
 */
#include "handover/HandOverMessage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace HandOver {

namespace {

constexpr QByteArrayView FirstLine = "kelvro-open\n";

// A line break or any other control character inside an address would let
// one address pass for two or end up in the address box unseen.
bool hasControlCharacter(const QString &address)
{
    return std::any_of(address.cbegin(), address.cend(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

QByteArray message(const QStringList &addresses)
{
    QByteArray text = FirstLine.toByteArray();
    for (const QString &address : addresses)
        text += address.toUtf8() + '\n';
    // The limit counts the first line and the line ends but not the four length bytes, as the
    // receiver counts too. Without addresses the text is 12 bytes, so 16 are sent.
    if (text.size() > MaxMessageBytes)
        return QByteArray();
    QByteArray whole(LengthBytes, '\0');
    qToBigEndian(quint32(text.size()), whole.data());
    return whole + text;
}

QString notOpened(qsizetype count, const QString &why)
{
    return (count == 1 ? QStringLiteral("1 page was not opened because %2")
                       : QStringLiteral("%1 pages were not opened because %2"))
        .arg(count)
        .arg(why);
}

// Reads four bytes unchecked: the caller must already hold LengthBytes of them.
qsizetype announcedLength(QByteArrayView lengthBytes)
{
    return qsizetype(qFromBigEndian<quint32>(lengthBytes.data()));
}

std::optional<QStringList> addresses(QByteArrayView text, QString &fault)
{
    if (!text.startsWith(FirstLine)) {
        fault = QStringLiteral("it is not a hand-over of addresses");
        return std::nullopt;
    }
    // Stateless makes a character cut off at the end an error. Decoding runs in the conversion to
    // QString, so hasError() has to come after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString lines = decoder(text.sliced(FirstLine.size()));
    if (decoder.hasError()) {
        fault = QStringLiteral("it is not UTF-8 text");
        return std::nullopt;
    }
    if (!lines.isEmpty() && !lines.endsWith(u'\n')) {
        fault = QStringLiteral("its last address does not end its line");
        return std::nullopt;
    }
    // Since each line ends in a break, split leaves an empty last piece: "a\nb\n" gives "a", "b"
    // and "". Empty text gives one "", hence no addresses.
    QStringList given = lines.split(u'\n');
    given.removeLast();
    for (const QString &address : std::as_const(given)) {
        if (hasControlCharacter(address)) {
            fault = QStringLiteral("an address holds a control character");
            return std::nullopt;
        }
    }
    return given;
}

} // namespace HandOver
