#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Edits the text of an INI file in place, the way the registry store needs:
// one value changes and every other byte stays as it was. The text is taken
// apart by the rules QSettings reads it with (lines that a quote or a
// backslash carries over a break, ';' comments, "[section]" headers,
// percent-encoded key names with '\' between their parts, later values
// winning over earlier ones), so the line changed is the very line QSettings
// takes the value from; lines of any other shape are kept and skipped.

// `text` with the string `value` stored at `key` (its parts separated by
// '/'), written as QSettings writes a string. An existing value has its text
// replaced on its own line. A new one gets a line of its own at the end of
// the section that holds the key's group (the one with the longest name
// when several do), or, when no section does, in a new section named after
// the key's first part at the end of the text.
QByteArray withIniValue(QByteArrayView text, const QString &key, const QString &value);

// The text of the value QSettings reads for `key`, as it stands on its line
// (blanks around it left out); nothing when the text holds no such value.
std::optional<QByteArray> iniValueText(QByteArrayView text, const QString &key);

// A key name and a string value as QSettings writes them.
QByteArray iniEscapedKey(const QString &key);
QByteArray iniEscapedString(const QString &value);
