// Every file the program writes, written on a full disk: the write fails
// as a whole, says so, and the old file stays as it was.
#include "TestSupport.h"
#include "store/LastPages.h"
#include "favorites/ShortcutFile.h"
#include "platform/Error.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"

#include <QDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// A small file system of its own, mounted over a temporary folder; only
// root may mount one.
class SmallDisk {
public:
    // Without root, or when the mount is refused, m_mounted stays false and nothing is thrown, so
    // the caller has to ask mounted() before it relies on the size limit.
    SmallDisk()
    {
        if (geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=1m") == 0)
            m_mounted = true;
    }
    // This body runs before m_dir is destroyed, so the mount comes off first and QTemporaryDir
    // then removes the bare folder. MNT_DETACH lets that work even while a file on the disk is
    // still open.
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Writes a filler file until the file system has not one block left.
    void fill() const
    {
        const int fd = ::open(QFile::encodeName(m_dir.filePath(QStringLiteral("filler"))).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), block.size()) > 0) {
        }
        const char one = 'f';
        // Single bytes take up what room a write of 4096 bytes could not use, so that even a very
        // short file finds no space afterwards.
        while (::write(fd, &one, 1) > 0) {
        }
        ::close(fd);
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// Writes `path` the way the program writes that kind of file; returns
// false (or throws) when the write failed.
using Write = std::function<bool(const QString &path)>;

bool writeShortcut(const QString &path)
{
    // A failure arrives here as an exception, so true is returned only when nothing was thrown;
    // writeLines passes on a returned false instead. The test accepts both.
    WriteShortcutFile(QFile::encodeName(path), "http://new.example/");
    return true;
}

bool writeLines(const QString &path)
{
    return saveLines(path, {"http://new.example/", "http://other.example/"});
}

// The path goes unused: XDG_CONFIG_HOME, set by the test before the call, leads the registry to
// its file, so the row's name must be the file that this ends up writing.
bool writeSetting(const QString &)
{
    Registry registry;
    registry.OpenKey(QStringLiteral("Software\\Kelvro"), true);
    registry.WriteString(QStringLiteral("myFavorite"), "http://new.example/");
    return true;
}

} // namespace

Q_DECLARE_METATYPE(Write)

class TestFullDisk : public QObject {
    Q_OBJECT

private slots:
    void writeFailsWholeAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<Write>("write");
        QTest::newRow("favorite, new") << QStringLiteral("Page.url") << QByteArray() << Write(writeShortcut);
        QTest::newRow("favorite, replaced")
            << QStringLiteral("Page.url") << QByteArray("[InternetShortcut]\r\nURL=http://old.example/\r\n")
            << Write(writeShortcut);
        QTest::newRow("history") << QStringLiteral("kv.dll") << QByteArray("http://old.example/\r\n")
                                 << Write(writeLines);
        QTest::newRow("pages from last time")
            << QStringLiteral("Kelvro/pages") << QByteArray("http://old.example/\r\n") << Write(writeLines);
        QTest::newRow("settings") << QStringLiteral("Kelvro/hkcu.ini")
                                  << QByteArray("[Software\\Kelvro]\r\n@=\r\nmyFavorite=http://old.example/\r\n")
                                  << Write(writeSetting);
    }
    void writeFailsWholeAndKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, old);
        QFETCH(Write, write);
        const SmallDisk disk;
        if (!disk.mounted())
            QSKIP("mounting a small file system needs root (CI runs as root)");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
        // Shows that the environment took effect; otherwise the program's own files would be
        // looked for outside the small disk.
        QCOMPARE(lastPagesFilePath(), disk.path() + QStringLiteral("/Kelvro/pages"));
        const QString path = disk.path() + u'/' + name;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (!old.isEmpty())
            writeBytes(path, old);
        // Filling comes last, because the folder and the old file need room themselves.
        disk.fill();

        bool written = true;
        try {
            written = write(path);
        } catch (const Error &error) {
            written = false;
            // An error has to name the file it is about, such as "Page.url".
            QVERIFY2(QString::fromUtf8(error.what()).contains(QFileInfo(path).fileName()), error.what());
        }
        QVERIFY(!written);
        QCOMPARE(QFileInfo::exists(path), !old.isEmpty());
        QCOMPARE(readBytes(path), old);
        // The left list holds all files, hidden ones too, and the right one just the file and the
        // filler, so a temporary left by the failed write makes them differ.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                 QDir(QFileInfo(path).path()).entryList({QFileInfo(path).fileName(), "filler"}, QDir::Files));
    }
};

QTEST_GUILESS_MAIN(TestFullDisk)
#include "test_full_disk.moc"
