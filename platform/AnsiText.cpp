#include "platform/AnsiText.h"

#include <QChar>

namespace {

// One step through 8-bit text: a code point of a valid UTF-8 sequence, or a
// lone byte that is not part of one.
struct Step {
    char32_t codePoint;
    int length;
    bool valid;
};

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
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return {lead, 1, false};
    return {cp, length, true};
}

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

// Calls sink(bytes, count) for each lowered piece of text.
template <typename Sink>
bool lowerEach(QByteArrayView text, Sink sink)
{
    auto p = reinterpret_cast<const unsigned char *>(text.data());
    const auto end = p + text.size();
    char buffer[4];
    while (p < end) {
        if (*p < 0x80) {
            buffer[0] = char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
            if (!sink(buffer, 1))
                return false;
            ++p;
            continue;
        }
        const Step step = nextStep(p, end);
        if (step.valid) {
            if (!sink(buffer, encodeUtf8(QChar::toLower(step.codePoint), buffer)))
                return false;
        } else if (!sink(reinterpret_cast<const char *>(p), 1)) {
            return false;
        }
        p += step.length;
    }
    return true;
}

} // namespace

QByteArray ansiLower(QByteArrayView text)
{
    QByteArray lowered;
    lowered.reserve(text.size());
    lowerEach(text, [&](const char *bytes, int count) {
        lowered.append(bytes, count);
        return true;
    });
    return lowered;
}

bool ansiLowersTo(QByteArrayView text, QByteArrayView lowered)
{
    qsizetype at = 0;
    const bool same = lowerEach(text, [&](const char *bytes, int count) {
        if (lowered.size() - at < count || QByteArrayView(bytes, count) != lowered.sliced(at, count))
            return false;
        at += count;
        return true;
    });
    return same && at == lowered.size();
}
