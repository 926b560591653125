#include "store/LastPages.h"

#include "platform/AnsiText.h"
#include "platform/LineFile.h"
#include "platform/Registry.h"

#include <QFileInfo>

#include <cstdio>
#include <exception>

namespace {
const QString ProgramKey = QStringLiteral("Software\\Kelvro");
const QString StartValue = QStringLiteral("startPages");
constexpr QByteArrayView LastPages = "last";
} // namespace

// A value of another type (a hand edit) means a blank page too, as any
// other value does, and never keeps the program from starting.
bool readReopenLastPages()
{
    try {
        Registry registry;
        registry.OpenKey(ProgramKey, false);
        return ansiLowersTo(registry.ReadString(StartValue), LastPages);
    } catch (const std::exception &) {
        return false;
    }
}

void writeReopenLastPages(bool reopen)
{
    Registry registry;
    registry.OpenKey(ProgramKey, true);
    registry.WriteString(StartValue, reopen ? LastPages.toByteArray() : QByteArray("blank"));
}

QString lastPagesFilePath()
{
    return QFileInfo(Registry::storePath()).path() + QStringLiteral("/pages");
}

QList<QByteArray> loadLastPages(const QString &path)
{
    if (!QFileInfo::exists(path))
        return {};
    try {
        return loadLines(path);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "kelvro: the pages from last time are not opened: %s\n", error.what());
        return {};
    }
}
