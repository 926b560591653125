/*
 * Tells typed search words from addresses, and builds the address that searches for them. The
 * search address itself is a registry value, read and written through a Registry opened for that
 * one call.
 */
#include "search/SearchAddress.h"

#include "platform/Registry.h"
#include "store/ProgramKey.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const QString SearchAddressValue = QStringLiteral("searchAddress");

// A scheme and its colon, before any blank: "http:", "mailto:", "about:".
// A colon followed by a blank is a sentence's ("Note: ..."), not a scheme's.
bool startsWithScheme(const QByteArray &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:[^ ]"));
    return scheme.match(QString::fromUtf8(text)).hasMatch();
}

} // namespace

const char DefaultSearchAddress[] = "https://duckduckgo.com/?q=%s";

bool isSearchWords(const QByteArray &typed)
{
    const QByteArray text = typed.trimmed();
    if (text.isEmpty())
        return false;
    if (text.contains(' '))
        return !startsWithScheme(text);
    const bool addressMark = text.contains('.') || text.contains(':') || text.contains('/') || text.contains('\\');
    return !addressMark && text.toLower() != "localhost";
}

QByteArray searchAddressFor(const QByteArray &words, const QByteArray &searchAddress)
{
    const QByteArray encoded = QUrl::toPercentEncoding(QString::fromUtf8(words.trimmed()));
    QByteArray address = searchAddress;
    if (!address.contains("%s"))
        return address + encoded;
    // Encoding turns a typed "%" into "%25", so the words cannot bring in a "%s" of their own.
    // "c++ tips" goes in as "c%2B%2B%20tips".
    return address.replace("%s", encoded);
}

QByteArray readSearchAddress()
{
    Registry registry;
    registry.OpenKey(ProgramKey, false);
    const QByteArray stored = registry.ReadString(SearchAddressValue);
    return stored.isEmpty() ? QByteArray(DefaultSearchAddress) : stored;
}

void writeSearchAddress(const QByteArray &address)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(SearchAddressValue, address);
}
