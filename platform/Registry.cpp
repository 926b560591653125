#include "platform/Registry.h"

#include "platform/Error.h"
#include "platform/IniText.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

namespace {

// A key with no values would vanish from an INI file, so every key holds this
// entry from its creation on (Windows' unnamed default value plays that part).
const QString KeyMarker = QStringLiteral("@");

// How long a write waits for another program writing the file.
constexpr int LockWaitMs = 5000;

QString groupOf(const QString &key)
{
    return QString(key).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// QSettings takes a file it has read before as unchanged while its size and
// its time to the millisecond are, and a file system's clock may tick more
// slowly than that: a rewrite of the same size right after the last one
// would go unseen by every later read in this process. So the new file's
// time is moved past the old one's.
void keepNewerThan(int fd, const QFileInfo &before)
{
    struct stat written {};
    if (!before.exists() || ::fstat(fd, &written) != 0 || written.st_size != before.size())
        return;
    const qint64 oldMs = before.lastModified().toMSecsSinceEpoch();
    if (qint64(written.st_mtim.tv_sec) * 1000 + written.st_mtim.tv_nsec / 1000000 > oldMs)
        return;
    const qint64 newMs = oldMs + 1;
    const timespec times[2] = {{0, UTIME_OMIT}, {time_t(newMs / 1000), long(newMs % 1000) * 1000000}};
    ::futimens(fd, times);
}

// Sets one value in the file at `path`, every other byte kept. The new
// content goes to a temporary file beside it, synced and renamed over it,
// so a crash leaves the old file or the new one; programs that write the
// file through QSettings take turns with this through its lock file.
bool editStore(const QString &path, const QString &entry, const QString &value)
{
    if (isKeptReadOnly(path) || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // A lock that cannot be had does not stop the write: an unwritable
    // folder fails below anyway, and a stale lock must not block the user.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.tryLock(LockWaitMs);
    const QFileInfo before(path);
    QByteArray text;
    try {
        if (before.exists())
            text = loadText(path);
    } catch (const Error &) {
        return false;
    }
    const QByteArray edited = withIniValue(text, entry, value);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(edited) != edited.size() || !file.flush())
        return false;
    keepNewerThan(file.handle(), before);
    if (!file.commit())
        return false;
    syncFolderOf(path);
    return true;
}

} // namespace

Registry::Registry() : m_path(storePath())
{
    const bool isNew = !QFileInfo::exists(m_path);
    m_store = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
    load();
    if (isNew)
        seedNewStore();
}

Registry::~Registry() = default;

QString Registry::storePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Kelvro/hkcu.ini");
}

bool Registry::OpenKey(const QString &key, bool canCreate)
{
    const QString group = groupOf(key);
    m_store->beginGroup(group);
    const bool exists = !m_store->childKeys().isEmpty() || !m_store->childGroups().isEmpty();
    m_store->endGroup();
    if (!exists) {
        if (!canCreate || group.isEmpty())
            return false;
        if (!setValue(group + u'/' + KeyMarker, QString()))
            return false;
    }
    m_group = group;
    return true;
}

// What a fresh user profile holds before the program ever ran.
void Registry::seedNewStore()
{
    setValue(QStringLiteral("Software/Microsoft/Internet Explorer/Main/Display Inline Images"), QStringLiteral("yes"));
    setValue(QStringLiteral("Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders/Favorites"),
             QDir::homePath() + QStringLiteral("/Favorites"));
}

// Every section is parsed at once, so which of two lines of one value wins
// (the one under the greater section name, then the later one) does not
// depend on what was looked up first; withIniValue changes that same line.
void Registry::load()
{
    m_store->sync();
    m_store->allKeys();
}

bool Registry::setValue(const QString &entry, const QString &value)
{
    if (!editStore(m_path, entry, value))
        return false;
    load();
    return true;
}

QString Registry::entry(const QString &name) const
{
    return m_group + u'/' + name;
}

// QSettings reads an unquoted comma as a list's, but a hand-written value
// such as "http://example.com/?a=1,2" means the text as it stands; only a
// value written in QSettings' typed form ("@Variant(...)") is a list.
std::optional<QByteArray> Registry::plainTextWithCommas(const QString &entry) const
{
    try {
        const std::optional<QByteArray> written = iniValueText(loadText(m_path), entry);
        if (written && !written->startsWith('@'))
            return written;
    } catch (const Error &) {
    }
    return std::nullopt;
}

QByteArray Registry::ReadString(const QString &name) const
{
    if (m_group.isEmpty())
        return {};
    const QVariant value = m_store->value(entry(name));
    if (!value.isValid())
        return {};
    if (value.typeId() == QMetaType::QStringList)
        if (const std::optional<QByteArray> written = plainTextWithCommas(entry(name)))
            return *written;
    if (value.typeId() != QMetaType::QString)
        throw Error(QStringLiteral("Invalid data type for '%1' in \"%2\".").arg(name, m_store->fileName()));
    QString text = value.toString();
    if (const qsizetype nul = text.indexOf(QChar(0)); nul >= 0)
        text.truncate(nul);
    return text.toUtf8();
}

void Registry::WriteString(const QString &name, const QByteArray &value)
{
    const Error failed(QStringLiteral("Failed to set data for '%1' in \"%2\".").arg(name, m_store->fileName()));
    if (m_group.isEmpty())
        throw failed;
    if (!setValue(entry(name), QString::fromUtf8(value)))
        throw failed;
}
