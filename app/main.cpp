// The program itself holds no more than a start needs to find a running
// program and hand its addresses over; the windows and the engine come from
// the program's module, loaded only when this start runs the program.
#include "app/EarlyHandOver.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Start = int (*)(int *argc, char **argv, bool notAnswering);

// Where an installed program keeps its module, then where the build made
// it, for the build's program and its copies wherever they run.
QStringList modulePlaces()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return {QFileInfo(program).path() + QStringLiteral("/" KELVRO_MODULE_FROM_PROGRAM),
            QStringLiteral(KELVRO_MODULE_BUILT)};
}

// Code is loaded only from a file that nobody but its owner, this user or
// the system, could have put there: the file and its folder writable by that
// owner alone. The place the build made the module may be anywhere, a
// shared scratch folder included.
bool isTrusted(const QString &path)
{
    const auto ownedAndClosed = [](const QByteArray &name) {
        struct stat info;
        return ::stat(name.constData(), &info) == 0 && (info.st_uid == ::geteuid() || info.st_uid == 0)
               && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    };
    return ownedAndClosed(QFile::encodeName(path)) && ownedAndClosed(QFile::encodeName(QFileInfo(path).path()));
}

} // namespace

int main(int argc, char **argv)
{
    const OneProgram::Delivery early = handOverEarly(argc, argv);
    if (early == OneProgram::Delivery::Answered)
        return 0;
    QStringList faults;
    for (const QString &place : modulePlaces()) {
        if (!QFileInfo::exists(place)) {
            faults.append(place + QStringLiteral(": missing"));
            continue;
        }
        if (!isTrusted(place)) {
            faults.append(place + QStringLiteral(": others may change it"));
            std::fprintf(stderr, "kelvro: not loading %s: others may change it\n", qPrintable(place));
            continue;
        }
        void *module = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            faults.append(QString::fromLocal8Bit(dlerror()));
            continue;
        }
        if (const auto start = reinterpret_cast<Start>(dlsym(module, "kelvroStart")))
            return start(&argc, argv, early == OneProgram::Delivery::NoAnswer);
        faults.append(place + QStringLiteral(": no start"));
    }
    std::fprintf(stderr, "kelvro: cannot load its windows: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    return 1;
}
