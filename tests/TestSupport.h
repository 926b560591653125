#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

// Each test program gets a home and XDG folders of its own, so that tests
// run side by side and never touch the user's profile or store.
class TestHome {
public:
    TestHome()
    {
        const QString root = m_dir.path();
        qputenv("HOME", root.toUtf8());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"}) {
            const QString folder = root + u'/' + QString::fromLatin1(name).toLower();
            QDir().mkpath(folder);
            qputenv(name, folder.toUtf8());
        }
        const QString runtime = root + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(path));
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page titled and filled with its file name, written into `folder`;
// returns its path.
inline QString writePage(const QTemporaryDir &folder, const QString &name)
{
    const QString path = folder.filePath(name);
    writeBytes(path, "<html><head><title>" + name.toUtf8() + "</title></head><body>" + name.toUtf8()
                         + "</body></html>");
    return path;
}

// Runs the event loop until `condition` holds, looking every `stepMs`;
// false when it did not within `timeoutMs`. Every test waits through this
// one helper, so that a wait's bound and step are read in one place. A
// benchmark timing the moment may look more often.
template <typename Condition>
[[nodiscard]] bool waitUntil(const Condition &condition, int timeoutMs = 5000, int stepMs = 10)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(stepMs);
    }
    return true;
}
