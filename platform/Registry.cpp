#include "platform/Registry.h"

#include "platform/Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

// A key with no values would vanish from an INI file, so every key holds this
// entry from its creation on (Windows' unnamed default value plays that part).
const QString KeyMarker = QStringLiteral("@");

QString groupOf(const QString &key)
{
    return QString(key).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts).join(u'/');
}

// What a fresh user profile holds before the program ever ran.
void seedNewStore(QSettings &store)
{
    store.setValue(QStringLiteral("Software/Microsoft/Internet Explorer/Main/Display Inline Images"),
                   QStringLiteral("yes"));
    store.setValue(QStringLiteral("Software/Microsoft/Windows/CurrentVersion/Explorer/Shell Folders/Favorites"),
                   QDir::homePath() + QStringLiteral("/Favorites"));
    store.sync();
}

} // namespace

Registry::Registry()
{
    const QString path = storePath();
    const bool isNew = !QFileInfo::exists(path);
    m_store = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (isNew)
        seedNewStore(*m_store);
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
        m_store->setValue(group + u'/' + KeyMarker, QString());
        m_store->sync();
        if (m_store->status() != QSettings::NoError)
            return false;
    }
    m_group = group;
    return true;
}

QString Registry::entry(const QString &name) const
{
    return m_group + u'/' + name;
}

QByteArray Registry::ReadString(const QString &name) const
{
    if (m_group.isEmpty())
        return {};
    const QVariant value = m_store->value(entry(name));
    if (!value.isValid())
        return {};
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
    const QString key = entry(name);
    const QVariant before = m_store->value(key);
    m_store->setValue(key, QString::fromUtf8(value));
    m_store->sync();
    if (m_store->status() != QSettings::NoError) {
        // A refused value would stay pending in this process and reach the
        // disk with the next write that succeeds; the store keeps the old one.
        if (before.isValid())
            m_store->setValue(key, before);
        else
            m_store->remove(key);
        throw failed;
    }
}
