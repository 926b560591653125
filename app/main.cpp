// The program itself holds no more than a start needs to find a running
// program and hand its addresses over; the windows and the engine come from
// the program's module, loaded only when this start runs the program.
#include "app/ProgramInfo.h"
#include "app/WindowsEntry.h"
#include "handover/StartAddresses.h"
#include "platform/ProgramName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Beside the program, where the build makes it, then where an installed
// program keeps it; nowhere else, so that a program never runs windows that
// did not come with it.
QStringList modulePlaces()
{
    const QString folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).path();
    return {folder + QStringLiteral("/kelvro-windows.so"), folder + QStringLiteral("/" KELVRO_MODULE_FROM_PROGRAM)};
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

// The start of the windows in the module at `place`, or the reason there is
// none. The module stays loaded for the rest of the process.
struct LoadedModule {
    KelvroStart start = nullptr;
    QString fault;
};
LoadedModule loadModule(const QString &place)
{
    const OpenedModule opened = openModule(place);
    if (opened.fd < 0) {
        if (QFileInfo::exists(place))
            std::fprintf(stderr, "kelvro: not loading %s: %s\n", qPrintable(place), qPrintable(opened.fault));
        return {nullptr, opened.fault};
    }
    void *module = dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(opened.fd)).constData(),
                          RTLD_NOW | RTLD_LOCAL);
    ::close(opened.fd);
    if (!module)
        return {nullptr, QString::fromLocal8Bit(dlerror())};
    const auto entry = reinterpret_cast<KelvroWindowsEntry>(dlsym(module, "kelvroWindowsEntry"));
    if (!entry || qstrcmp(entry(), KELVRO_WINDOWS_ENTRY) != 0)
        return {nullptr, QStringLiteral("built for another Kelvro (%1, not %2)")
                             .arg(QString::fromUtf8(entry ? entry() : "none"), QStringLiteral(KELVRO_WINDOWS_ENTRY))};
    if (const auto start = reinterpret_cast<KelvroStart>(dlsym(module, "kelvroStart")))
        return {start, {}};
    return {nullptr, QStringLiteral("no start")};
}

// The claim runs under a bare core application, gone again before the
// windows make theirs: a start that only hands its addresses over loads
// neither the window system nor the engine.
ProgramClaim claimUnderCoreApplication(int &argc, char **argv)
{
    const QCoreApplication core(argc, argv);
    nameTheProgram();
    return claimProgram(commandLineArguments(argc, argv, QDir::currentPath()), QDir::currentPath());
}

} // namespace

int main(int argc, char **argv)
{
    if (const std::optional<int> answered = answerInformationRequest(argc, argv))
        return *answered;
    ProgramClaim claim = claimUnderCoreApplication(argc, argv);
    if (claim.outcome == ProgramClaim::Outcome::HandedOver)
        return 0;
    if (claim.outcome == ProgramClaim::Outcome::NothingToHandOver || claim.outcome == ProgramClaim::Outcome::NoRoom)
        return 1;
    QStringList faults;
    for (const QString &place : modulePlaces()) {
        const LoadedModule module = loadModule(place);
        if (module.start)
            return module.start(&argc, argv, &claim);
        faults.append(place + QStringLiteral(": ") + module.fault);
    }
    std::fprintf(stderr, "kelvro: cannot load its windows: %s\n", qPrintable(faults.join(QStringLiteral("; "))));
    return 1;
}
