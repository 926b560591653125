#pragma once

#include "TestSupport.h"

#include <QFileInfo>
#include <QStringList>

#include <unistd.h>

inline QByteArray shortcutAddress(const QString &relative)
{
    return "http://127.0.0.1/" + relative.toUtf8();
}

// A folder tree of internet shortcuts in a temporary folder that any user
// may read. Names ending in "/" are folders, others shortcut files whose
// address is shortcutAddress(name).
class ShortcutTree {
public:
    ShortcutTree()
    {
        QFile::setPermissions(m_dir.path(), QFile::permissions(m_dir.path()) | QFile::ReadOther | QFile::ExeOther);
        QDir().mkpath(root());
    }

    QString root() const { return m_dir.path() + QStringLiteral("/Fav"); }
    QByteArray rootBytes() const { return QFile::encodeName(root()) + '/'; }
    QString path(const QString &relative) const { return root() + u'/' + relative; }

    void add(const QStringList &entries) const
    {
        for (const QString &entry : entries) {
            QDir().mkpath(QFileInfo(path(entry)).path());
            if (entry.endsWith(u'/'))
                QDir().mkpath(path(entry));
            else
                writeBytes(path(entry), "[InternetShortcut]\r\nURL=" + shortcutAddress(entry) + "\r\n");
        }
    }

    // "name=target": a symbolic link at `name`, its target as written.
    void link(const QStringList &links) const
    {
        for (const QString &entry : links) {
            const QString name = entry.section(u'=', 0, 0);
            QDir().mkpath(QFileInfo(path(name)).path());
            if (symlink(QFile::encodeName(entry.section(u'=', 1)).constData(), QFile::encodeName(path(name)).constData()) != 0)
                qFatal("cannot link %s", qPrintable(entry));
        }
    }

    // The paths as relative to the root; one outside it says so.
    QList<QByteArray> relative(const QList<QByteArray> &found) const
    {
        QList<QByteArray> names;
        for (const QByteArray &path : found)
            names.append(path.startsWith(rootBytes()) ? path.mid(rootBytes().size()) : "outside: " + path);
        return names;
    }

private:
    QTemporaryDir m_dir;
};
