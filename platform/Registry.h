#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>

class QSettings;

// The current user's registry: keys with named string values, kept in one
// INI file per user. Key paths use "\" between their parts, as on Windows.
// An accessor is made for one task and released at its end. Reads go through
// QSettings; a write changes the value's own line in the file and leaves
// every other byte as it was, since other programs and the user edit the
// file too.
class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry &) = delete;
    Registry &operator=(const Registry &) = delete;

    // Opens `key` for the reads and writes that follow; with canCreate a
    // missing key is created. Returns whether the key is open.
    bool OpenKey(const QString &key, bool canCreate);

    // The value as stored, up to its first NUL; absent reads as empty, and so
    // does any value when no key is open. Throws Error for a value that is
    // not a string.
    QByteArray ReadString(const QString &name) const;

    // Throws Error when no key is open or the store cannot be written.
    void WriteString(const QString &name, const QByteArray &value);

    // Where the store lives; created with the values the system starts with.
    static QString storePath();

private:
    void seedNewStore();
    void load();
    bool setValue(const QString &entry, const QString &value);
    QString entry(const QString &name) const;
    std::optional<QByteArray> plainTextWithCommas(const QString &entry) const;

    QString m_path;
    std::unique_ptr<QSettings> m_store;
    QString m_group;
};
