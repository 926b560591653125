/*
 * Changes letter case in 8-bit text without disturbing bytes that are not valid UTF-8. The text is
 * walked piece by piece: nextStep decodes one sequence or gives up a single byte, and mapPiece
 * maps and re-encodes the former and copies the latter. The whole-text functions collect these
 * pieces, while the comparison checks them against the expected bytes and stops early.
 */
#include "platform/AnsiText.h"

#include <QChar>

#include <cstring>

namespace {

// One step through 8-bit text: a code point of a valid UTF-8 sequence, or a
// lone byte that is not part of one.
struct Step {
    char32_t codePoint;
    int length;
    bool valid;
};

// Needs p < end, since the lead byte is read unchecked. A failed sequence gives up only its lead
// byte, so what follows is still examined: C3 41 lowers to C3 61.
Step nextStep(const unsigned char *p, const unsigned char *end)
{
    const unsigned char lead = *p;
    if (lead < 0x80)
        return {lead, 1, true};
    int length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {lead, 1, false};
    }
    if (end - p < length)
        return {lead, 1, false};
    for (int i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return {lead, 1, false};
        // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode's end count as lone bytes; decoding C0 80
    // to 0 would write it back as one byte and change the text.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {lead, 1, false};
    return {cp, length, true};
}

// Needs room for four bytes at out and adds no terminator.
int encodeUtf8(char32_t cp, char *out)
{
    if (cp < 0x80) {
        out[0] = char(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = char(0xC0 | (cp >> 6));
        out[1] = char(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = char(0xE0 | (cp >> 12));
        out[1] = char(0x80 | ((cp >> 6) & 0x3F));
        out[2] = char(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (cp >> 18));
    out[1] = char(0x80 | ((cp >> 12) & 0x3F));
    out[2] = char(0x80 | ((cp >> 6) & 0x3F));
    out[3] = char(0x80 | (cp & 0x3F));
    return 4;
}

using CaseMapping = char32_t (*)(char32_t);

char32_t toLower(char32_t cp) { return QChar::toLower(cp); }
char32_t toUpper(char32_t cp) { return QChar::toUpper(cp); }

// Maps the piece of text at p (one byte, or one UTF-8 sequence) into out;
// returns how many bytes it read and sets `written` to how many it wrote.
int mapPiece(CaseMapping mapping, const unsigned char *p, const unsigned char *end, char *out, int &written)
{
    const Step step = nextStep(p, end);
    if (step.valid) {
        written = encodeUtf8(mapping(step.codePoint), out);
    } else {
        out[0] = char(*p);
        written = 1;
    }
    return step.length;
}

int lowerPiece(const unsigned char *p, const unsigned char *end, char *out, int &written)
{
    if (*p < 0x80) {
        out[0] = char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
        written = 1;
        return 1;
    }
    return mapPiece(toLower, p, end, out, written);
}

QByteArray mapText(CaseMapping mapping, QByteArrayView text)
{
    QByteArray mapped;
    mapped.reserve(text.size());
    auto p = reinterpret_cast<const unsigned char *>(text.data());
    const auto end = p + text.size();
    char piece[4];
    int written = 0;
    while (p < end) {
        // Bytes read and written can differ: the Kelvin sign U+212A takes three, its lower case k
        // one.
        p += mapPiece(mapping, p, end, piece, written);
        mapped.append(piece, written);
    }
    return mapped;
}

} // namespace

QByteArray ansiLower(QByteArrayView text)
{
    return mapText(toLower, text);
}

QByteArray ansiUpper(QByteArrayView text)
{
    return mapText(toUpper, text);
}

bool ansiLowersTo(QByteArrayView text, QByteArrayView lowered)
{
    // Called for every history entry at each record: ASCII compares inline
    // and the first difference ends it.
    auto p = reinterpret_cast<const unsigned char *>(text.data());
    const auto end = p + text.size();
    auto q = reinterpret_cast<const unsigned char *>(lowered.data());
    const auto qEnd = q + lowered.size();
    while (p < end) {
        if (*p < 0x80) {
            const unsigned char c = *p >= 'A' && *p <= 'Z' ? *p + 32 : *p;
            if (q == qEnd || *q != c)
                return false;
            ++p;
            ++q;
            continue;
        }
        char piece[4];
        int written = 0;
        p += lowerPiece(p, end, piece, written);
        // The length test comes first so that memcmp cannot read past the end of lowered.
        if (qEnd - q < written || std::memcmp(q, piece, written) != 0)
            return false;
        q += written;
    }
    // Leftover bytes mean lowered is longer: "AB" against "abc" fails here.
    return q == qEnd;
}
