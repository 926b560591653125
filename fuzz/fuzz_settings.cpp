// The settings store's editor against QSettings' own reader: after a value
// is set in any text, QSettings reads that value back and every other key
// as before, and setting it once more changes nothing.
#include "FuzzSupport.h"

#include "platform/IniText.h"

#include <QSettings>
#include <QVariantMap>

#include <fuzzer/FuzzedDataProvider.h>
#include <iterator>

namespace {

// The program's own values, and names that test the rules for sections.
const char *const Keys[] = {
    "Software/Microsoft/Internet Explorer/Main/Display Inline Images",
    "Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders/Favorites",
    "Software/Kelvro/myFavorite",
    "Software/Kelvro/@",
    "Software/Kelvro Extra/x",
    "General/x",
    "general/x",
    "top",
};

// Each file gets a name of its own, since QSettings keeps what it read of a
// file for the whole process.
QString freshName()
{
    static quint64 serial = 0;
    return QString::number(serial++) + QStringLiteral(".ini");
}

// Every key and value QSettings finds in `text`.
QVariantMap readBack(const QByteArray &text)
{
    const QString path = writtenToScratch(freshName(), text);
    QVariantMap values;
    {
        QSettings settings(path, QSettings::IniFormat);
        for (const QString &key : settings.allKeys())
            values.insert(key, settings.value(key));
    }
    QFile::remove(path);
    return values;
}

// QSettings turns "@Variant(...)" into whatever its bytes describe, which
// may ask for any amount of memory. That is Qt's reader, not the editor, so
// no such value gets in: no '@', and no numeric escape that could spell one.
QByteArray withoutTypedValues(QByteArray text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '@')
            text[i] = '#';
        else if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'x' || (text[i + 1] >= '0' && text[i + 1] <= '7')))
            text[i + 1] = 'y';
    }
    return text;
}

// The file QSettings writes for the one value, which holds it the way the
// editor must write it too.
QByteArray writtenByQSettings(const QString &value)
{
    const QString path = scratchFile(freshName());
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("v"), value);
    }
    QFile file(path);
    require(file.open(QIODevice::ReadOnly), "QSettings wrote its file");
    const QByteArray text = file.readAll();
    QFile::remove(path);
    return text;
}

QString normalized(const QString &key)
{
    return key.split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// Percent-encoded, so that any byte shows.
QByteArray shown(const QString &text)
{
    return text.toUtf8().toPercentEncoding(" /");
}

// What a failing input did, for whoever reads the crash report.
void reportDifference(const QString &key, const QByteArray &before, const QByteArray &after,
                      const QVariantMap &expected, const QVariantMap &read)
{
    std::fprintf(stderr, "key: %s\nbefore: %s\nafter: %s\n", shown(key).constData(),
                 before.toPercentEncoding(" ").constData(), after.toPercentEncoding(" ").constData());
    for (const QString &name : expected.keys() + read.keys())
        if (expected.value(name) != read.value(name))
            std::fprintf(stderr, "%s: expected %s, read %s\n", shown(name).constData(),
                         shown(expected.value(name).toString()).constData(),
                         shown(read.value(name).toString()).constData());
}

} // namespace

// QSettings warns about the odd keys such texts hold; the warnings say
// nothing about the rules and would only slow the run down.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t pick = input.ConsumeIntegralInRange<size_t>(0, std::size(Keys));
    const QString key = pick < std::size(Keys) ? QString::fromUtf8(Keys[pick])
                                               : QString::fromUtf8(input.ConsumeRandomLengthString(30));
    const QString value = QString::fromUtf8(input.ConsumeRandomLengthString(60));
    const QByteArray before = withoutTypedValues(QByteArray::fromStdString(input.ConsumeRemainingBytesAsString()));
    if (normalized(key).isEmpty())
        return 0;

    const QByteArray after = withIniValue(before, key, value);
    require(withIniValue(after, key, value) == after, "setting the same value again changes nothing");

    // A string reads back as QSettings reads the string it writes, which is
    // not always the string itself.
    const QByteArray qtWritten = writtenByQSettings(value);
    require(qtWritten == "[General]\nv=" + iniEscapedString(value) + '\n', "a value is written as QSettings writes it");
    // A key listed with an empty part ("a//b") is looked up as the key
    // without it, so it reads the new value too.
    const QVariant written = readBack(qtWritten).value(QStringLiteral("v"));
    QVariantMap expected = readBack(before);
    for (auto it = expected.begin(); it != expected.end(); ++it)
        if (normalized(it.key()) == normalized(key))
            it.value() = written;
    expected.insert(normalized(key), written);
    const QVariantMap read = readBack(after);
    if (read != expected)
        reportDifference(key, before, after, expected, read);
    require(read == expected, "QSettings reads the new value and every other one as before");
    return 0;
}
