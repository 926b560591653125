// The program itself holds no more than a start needs to find a running
// program and hand its addresses over; the windows and the engine come from
// the program's module, loaded only when this start runs the program.
#include "app/EarlyHandOver.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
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

// Whoever may write a file or folder on the way to the module could put
// code of theirs there: only its owner may, and the owner is this user or
// the system. A shared folder whose sticky bit keeps others from replacing
// what they do not own (as /tmp) counts as closed.
bool isClosedToOthers(const struct stat &info)
{
    const bool trustedOwner = info.st_uid == ::geteuid() || info.st_uid == 0;
    const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return trustedOwner && (!othersWrite || (S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)));
}

// The module opened for loading, or the reason it is not: every folder from
// the root to it and the file itself closed to others, the file checked on
// the descriptor that is then loaded, so that nothing can be swapped in
// between.
struct OpenedModule {
    int fd = -1;
    QString fault;
};
OpenedModule openModule(const QString &place)
{
    const QString real = QFileInfo(place).canonicalFilePath();
    if (real.isEmpty())
        return {-1, QStringLiteral("missing")};
    const QString othersMayChange = QStringLiteral("others may change it");
    for (QString folder = QFileInfo(real).path();; folder = QFileInfo(folder).path()) {
        struct stat info;
        if (::lstat(QFile::encodeName(folder).constData(), &info) != 0 || !isClosedToOthers(info))
            return {-1, othersMayChange};
        if (folder == QStringLiteral("/"))
            break;
    }
    const int fd = ::open(QFile::encodeName(real).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat info;
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !isClosedToOthers(info)) {
        if (fd >= 0)
            ::close(fd);
        return {-1, othersMayChange};
    }
    return {fd, {}};
}

} // namespace

int main(int argc, char **argv)
{
    const OneProgram::Delivery early = handOverEarly(argc, argv);
    if (early == OneProgram::Delivery::Answered)
        return 0;
    QStringList faults;
    for (const QString &place : modulePlaces()) {
        const OpenedModule opened = openModule(place);
        if (opened.fd < 0) {
            faults.append(place + QStringLiteral(": ") + opened.fault);
            if (QFileInfo::exists(place))
                std::fprintf(stderr, "kelvro: not loading %s: %s\n", qPrintable(place), qPrintable(opened.fault));
            continue;
        }
        void *module = dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(opened.fd)).constData(),
                              RTLD_NOW | RTLD_LOCAL);
        ::close(opened.fd);
        if (!module) {
            faults.append(place + QStringLiteral(": ") + QString::fromLocal8Bit(dlerror()));
            continue;
        }
        if (const auto start = reinterpret_cast<Start>(dlsym(module, "kelvroStart")))
            return start(&argc, argv, early == OneProgram::Delivery::NoAnswer);
        faults.append(place + QStringLiteral(": no start"));
    }
    std::fprintf(stderr, "kelvro: cannot load its windows: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    return 1;
}
