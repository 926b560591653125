#include "platform/IniText.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace {

constexpr QByteArrayView ByteOrderMark = "\xef\xbb\xbf";

// One line as QSettings reads it: from its first byte that is not blank to
// the break or ';' that ends it outside quotes. A quoted break, or one after
// a backslash, does not end it.
struct IniLine {
    qsizetype start = 0;
    qsizetype end = 0;
    // The first '=' outside quotes, or -1.
    qsizetype equals = -1;
    // It runs to the end of the text inside quotes or with a backslash
    // before its very last byte, so anything appended would join it.
    bool open = false;
};

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The next line from `pos` on, comments skipped; false at the end.
bool nextLine(QByteArrayView text, qsizetype &pos, IniLine &line)
{
    const qsizetype size = text.size();
    qsizetype start = pos;
    while (start < size && isBlank(text[start]))
        ++start;
    qsizetype equals = -1;
    bool inQuotes = false;
    bool escapedAtEnd = false;
    qsizetype i = start;
    for (bool ended = false; i < size && !ended;) {
        const char c = text[i++];
        switch (c) {
        case '=':
            if (!inQuotes && equals < 0)
                equals = i - 1;
            break;
        case '\n':
        case '\r':
            if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        case '\\':
            // The escaped byte never counts; an escaped CR LF or LF CR is one,
            // so a break appended after an escaped one would be escaped too.
            if (i == size) {
                escapedAtEnd = true;
            } else if (const char escaped = text[i++]; i == size) {
                escapedAtEnd = isBreak(escaped);
            } else if (isBreak(escaped) && isBreak(text[i]) && text[i] != escaped) {
                ++i;
            }
            break;
        case '"':
            inQuotes = !inQuotes;
            break;
        case ';':
            if (i == start + 1) {
                while (i < size && !isBreak(text[i]))
                    ++i;
                while (i < size && isBlank(text[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
            }
            break;
        default:
            break;
        }
    }
    pos = i;
    line = {start, i, equals, i == size && (inQuotes || escapedAtEnd)};
    return i > start;
}

// A key name as QSettings decodes it: UTF-8, '\' for '/', %XX and %UXXXX.
QString unescapedKey(QByteArrayView key)
{
    const QString decoded = QString::fromUtf8(key);
    QString result;
    result.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size();) {
        const QChar c = decoded[i];
        if (c == u'\\') {
            result += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == decoded.size() - 1) {
            result += c;
            ++i;
            continue;
        }
        const bool wide = decoded[i + 1] == u'U';
        const qsizetype digits = wide ? 4 : 2;
        const qsizetype first = i + 1 + (wide ? 1 : 0);
        bool ok = first + digits <= decoded.size();
        const ushort code = ok ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            result += u'%';
            ++i;
            continue;
        }
        result += QChar(code);
        i = first + digits;
    }
    return result;
}

// The group a header names, with its final '/'; empty for [General].
QString sectionOf(QByteArrayView header)
{
    qsizetype close = header.indexOf(']');
    if (close < 0)
        close = header.size();
    const QByteArrayView name = header.first(close).sliced(1).trimmed();
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return {};
    if (name.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(name.sliced(1)) + u'/';
    return unescapedKey(name) + u'/';
}

// Where each section's text lies. The lines before the first header form
// a section too, named like [General].
struct IniSection {
    QString name;
    std::optional<IniLine> header;
    std::optional<IniLine> last;
};

struct IniValueLine {
    qsizetype section;
    IniLine line;
};

struct IniLayout {
    qsizetype bodyStart = 0;
    // The first line when only blanks part it from the file's mark, so that
    // QSettings reads a key on it from the file's first byte (see keyStartOf).
    std::optional<IniLine> markedLine;
    QList<IniSection> sections;
    // The line whose value QSettings reads for the key, if any.
    std::optional<IniValueLine> value;
    bool openEnd = false;
};

// Where QSettings takes a value line's key from. It finds the sections
// after the byte-order mark, but reads the lines before the first header
// again from the file's first byte, mark included, and decoding drops only
// one mark from a key: a second mark, or blanks after the mark, stay in the
// name of the first key. (Later Qt versions read the first key without the
// file's mark; for the keys the program writes, which begin with neither,
// both readers then agree with a new line added after that one.)
qsizetype keyStartOf(QByteArrayView text, qsizetype bodyStart, const IniLine &line)
{
    if (bodyStart == 0)
        return line.start;
    for (qsizetype at = bodyStart; at < line.start; ++at)
        if (text[at] != ' ' && text[at] != '\t')
            return line.start;
    return 0;
}

// QSettings parses the sections in the order of their names, each in file
// order, so among the lines of the key the one in the greatest section name
// wins, and within it the last.
IniLayout layoutOf(QByteArrayView text, const QString &key)
{
    IniLayout layout;
    if (text.startsWith(ByteOrderMark))
        layout.bodyStart = ByteOrderMark.size();
    layout.sections.append(IniSection());
    qsizetype pos = layout.bodyStart;
    IniLine line;
    while (nextLine(text, pos, line)) {
        const QByteArrayView bytes = text.sliced(line.start, line.end - line.start);
        layout.openEnd = line.open;
        if (bytes.startsWith('[')) {
            layout.sections.append({sectionOf(bytes), line, {}});
            continue;
        }
        const qsizetype section = layout.sections.size() - 1;
        layout.sections.last().last = line;
        const qsizetype keyStart = keyStartOf(text, layout.bodyStart, line);
        if (keyStart == 0 && layout.bodyStart > 0)
            layout.markedLine = line;
        if (line.equals < 0)
            continue;
        const QString &name = layout.sections[section].name;
        if (name + unescapedKey(text.sliced(keyStart, line.equals - keyStart).trimmed()) != key)
            continue;
        if (!layout.value || name >= layout.sections[layout.value->section].name)
            layout.value = IniValueLine{section, line};
    }
    return layout;
}

// Keys as QSettings looks them up: no empty parts.
QString normalizedKey(const QString &key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// The break the text already uses, so added lines look like their neighbours.
QByteArray breakOf(QByteArrayView text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == '\r' && text.sliced(at).startsWith("\r\n"))
            return "\r\n";
        if (isBreak(text[at]))
            return text.sliced(at, 1).toByteArray();
    }
    return "\n";
}

QByteArray spliced(QByteArrayView text, qsizetype at, qsizetype removed, QByteArrayView inserted)
{
    QByteArray result;
    result.reserve(text.size() - removed + inserted.size());
    result.append(text.first(at));
    result.append(inserted);
    result.append(text.sliced(at + removed));
    return result;
}

// `inserted` in front of the text's first line, blanks before it included,
// so that a key inserted there is read without them. A line whose key is
// read from the file's first byte gets the mark again in front of it, and so
// keeps its key.
QByteArray insertedAtBodyStart(QByteArrayView text, const IniLayout &layout, const QByteArray &inserted)
{
    const bool keepsMark = layout.markedLine && layout.markedLine->equals >= 0;
    return spliced(text, layout.bodyStart, 0, keepsMark ? inserted + ByteOrderMark.toByteArray() : inserted);
}

// Puts `entry` on a line of its own right after `anchor`, so that it belongs
// to the same section. Nothing when `anchor` swallows the end of the text and
// is a header, so that nothing after it can be read.
std::optional<QByteArray> addedAfter(QByteArrayView text, const IniLayout &layout, const IniLine &anchor, bool isHeader,
                                     QByteArrayView entry)
{
    qsizetype lineEnd = anchor.end;
    while (lineEnd < text.size() && !isBreak(text[lineEnd]))
        ++lineEnd;
    if (lineEnd < text.size()) {
        const qsizetype breakSize = text.sliced(lineEnd).startsWith("\r\n") ? 2 : 1;
        const QByteArrayView lineBreak = text.sliced(lineEnd, breakSize);
        return spliced(text, lineEnd + breakSize, 0, entry.toByteArray() + lineBreak.toByteArray());
    }
    if (!anchor.open)
        return spliced(text, text.size(), 0, breakOf(text) + entry.toByteArray());
    if (isHeader)
        return std::nullopt;
    const QByteArray line = entry.toByteArray() + breakOf(text);
    if (layout.markedLine && anchor.start == layout.markedLine->start)
        return insertedAtBodyStart(text, layout, line);
    return spliced(text, anchor.start, 0, line);
}

// A section of its own for `entry`: at the end, parted from the text before
// by an empty line as QSettings parts its sections; at the start when the
// text ends inside a value that would swallow it.
QByteArray addedInNewSection(QByteArrayView text, const IniLayout &layout, const QString &sectionName,
                             QByteArrayView entry)
{
    const QByteArray lineBreak = breakOf(text);
    QByteArray header = iniEscapedKey(sectionName);
    if (header.compare("general", Qt::CaseInsensitive) == 0)
        header.prepend('%');
    const QByteArray section = '[' + header + ']' + lineBreak + entry.toByteArray() + lineBreak;
    if (layout.openEnd) {
        const IniSection &general = layout.sections.first();
        const QByteArray generalAgain = general.last ? "[General]" + lineBreak : QByteArray();
        return insertedAtBodyStart(text, layout, section + generalAgain);
    }
    QByteArray before;
    if (text.size() > layout.bodyStart) {
        if (!isBreak(text.back()))
            before += lineBreak;
        before += lineBreak;
    }
    return spliced(text, text.size(), 0, before + section);
}

} // namespace

QByteArray iniEscapedKey(const QString &key)
{
    QByteArray result;
    for (const QChar c : key) {
        const char16_t code = c.unicode();
        if (code == u'/')
            result += '\\';
        else if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9') ||
                 code == u'_' || code == u'-' || code == u'.')
            result += char(code);
        else if (code <= 0xff)
            result += '%' + QByteArray::number(code, 16).toUpper().rightJustified(2, '0');
        else
            result += "%U" + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    }
    return result;
}

QByteArray iniEscapedString(const QString &value)
{
    // As QSettings does: a string holding a NUL is marked as a string, and
    // one that starts like a mark of a type gets a second '@'.
    const QString text = value.contains(QChar(0)) ? QStringLiteral("@String(") + value + u')'
        : value.startsWith(u'@')                  ? u'@' + value
                                                  : value;
    QByteArray result;
    bool needsQuotes = false;
    // "\x4" followed by "1" would read as "\x41".
    bool afterNumericEscape = false;
    // Plain characters go out as UTF-8 in runs, so a pair of surrogates stays
    // one character.
    qsizetype plainFrom = 0;
    const auto flushPlain = [&](qsizetype upTo) {
        result += QStringView(text).sliced(plainFrom, upTo - plainFrom).toUtf8();
        plainFrom = upTo + 1;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text[i].unicode();
        if (code == u';' || code == u',' || code == u'=')
            needsQuotes = true;
        const bool hexDigit = (code >= u'0' && code <= u'9') || (code >= u'a' && code <= u'f') ||
            (code >= u'A' && code <= u'F');
        if (afterNumericEscape && hexDigit) {
            flushPlain(i);
            result += "\\x" + QByteArray::number(code, 16);
            continue;
        }
        afterNumericEscape = false;
        const char *named = nullptr;
        switch (code) {
        case u'\0': named = "\\0"; afterNumericEscape = true; break;
        case u'\a': named = "\\a"; break;
        case u'\b': named = "\\b"; break;
        case u'\f': named = "\\f"; break;
        case u'\n': named = "\\n"; break;
        case u'\r': named = "\\r"; break;
        case u'\t': named = "\\t"; break;
        case u'\v': named = "\\v"; break;
        case u'"': named = "\\\""; break;
        case u'\\': named = "\\\\"; break;
        default: break;
        }
        if (named) {
            flushPlain(i);
            result += named;
        } else if (code <= 0x1f) {
            flushPlain(i);
            result += "\\x" + QByteArray::number(code, 16);
            afterNumericEscape = true;
        }
    }
    flushPlain(text.size());
    if (needsQuotes || result.startsWith(' ') || result.endsWith(' '))
        result = '"' + result + '"';
    return result;
}

QByteArray withIniValue(QByteArrayView text, const QString &key, const QString &value)
{
    const QString name = normalizedKey(key);
    const IniLayout layout = layoutOf(text, name);
    const QByteArray escapedValue = iniEscapedString(value);

    if (const auto &found = layout.value) {
        // Only the value's own text changes; the blanks around it, a comment
        // after it and the key as written stay.
        qsizetype from = found->line.equals + 1;
        qsizetype to = found->line.end;
        while (from < to && (text[from] == ' ' || text[from] == '\t'))
            ++from;
        while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t'))
            --to;
        return spliced(text, from, to - from, escapedValue);
    }

    // The section that holds the key's group with the longest name; its last
    // part in the file when the name comes more than once.
    const IniSection *home = nullptr;
    const bool grouped = name.contains(u'/');
    for (const IniSection &section : layout.sections) {
        const bool holds = grouped ? !section.name.isEmpty() && name.startsWith(section.name)
                                   : section.name.isEmpty();
        if (holds && (!home || section.name.size() >= home->name.size()))
            home = &section;
    }
    const auto entryFor = [&](const QString &section) {
        return iniEscapedKey(name.sliced(section.size())) + '=' + escapedValue;
    };
    if (home && (home->last || home->header)) {
        const bool afterHeader = !home->last;
        if (auto added = addedAfter(text, layout, afterHeader ? *home->header : *home->last, afterHeader, entryFor(home->name)))
            return *added;
    } else if (home) {
        // The lines before the first header, and there are none.
        return insertedAtBodyStart(text, layout, entryFor(QString()) + breakOf(text));
    }
    const QString sectionName = grouped ? name.first(name.indexOf(u'/')) : QString();
    if (sectionName.isEmpty())
        return insertedAtBodyStart(text, layout, entryFor(QString()) + breakOf(text));
    return addedInNewSection(text, layout, sectionName, entryFor(sectionName + u'/'));
}

std::optional<QByteArray> iniValueText(QByteArrayView text, const QString &key)
{
    const IniLayout layout = layoutOf(text, normalizedKey(key));
    if (!layout.value)
        return std::nullopt;
    const IniLine &line = layout.value->line;
    return text.sliced(line.equals + 1, line.end - line.equals - 1).trimmed().toByteArray();
}
