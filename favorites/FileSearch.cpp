#include "favorites/FileSearch.h"

#include "platform/AnsiText.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

struct Entry {
    QByteArray name;
    QByteArray sortKey;
    unsigned char type;
};

// Steps over one character of UTF-8 text (a lone byte when it is not part
// of a valid sequence, which matters little for a '?').
qsizetype characterLength(QByteArrayView text, qsizetype at)
{
    qsizetype length = 1;
    if (static_cast<unsigned char>(text[at]) >= 0xC0)
        while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80)
            ++length;
    return length;
}

// The usual wildcard walk: on a mismatch, let the last '*' take one more
// character and try again from there.
bool matchesLowered(QByteArrayView name, QByteArrayView mask)
{
    qsizetype n = 0, m = 0;
    qsizetype starMask = -1, starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (m < mask.size() && mask[m] == '?') {
            n += characterLength(name, n);
            ++m;
        } else if (m < mask.size() && mask[m] == name[n]) {
            ++n;
            ++m;
        } else if (starMask >= 0) {
            m = starMask + 1;
            starName += characterLength(name, starName);
            n = starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

struct DirCloser {
    void operator()(DIR *dir) const { closedir(dir); }
};

// The entries of a folder but "." and "..", in case-insensitive name order
// (exact order between names that differ only in case); none when the folder
// cannot be listed.
QList<Entry> listFolder(DIR *dir)
{
    QList<Entry> entries;
    while (const dirent *entry = readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        entries.append({name, ansiLower(name), entry->d_type});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.name < b.name;
    });
    return entries;
}

bool isFolderOrLinkToOne(int dirFd, const Entry &entry)
{
    if (entry.type == DT_DIR)
        return true;
    if (entry.type != DT_LNK && entry.type != DT_UNKNOWN)
        return false;
    struct stat target;
    return fstatat(dirFd, entry.name.constData(), &target, 0) == 0 && S_ISDIR(target.st_mode);
}

// A folder the search may enter: a real folder, not a link to one, on the
// file system the search started on, and not hidden.
bool isFolderToEnter(int dirFd, const Entry &entry, dev_t device)
{
    if (entry.name.startsWith('.') || (entry.type != DT_DIR && entry.type != DT_UNKNOWN))
        return false;
    struct stat self;
    return fstatat(dirFd, entry.name.constData(), &self, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(self.st_mode) &&
           self.st_dev == device;
}

void SearchFolder(QList<QByteArray> &found, const QByteArray &path, const QByteArray &loweredMask, dev_t device)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(path.constData()));
    if (!dir)
        return;
    const int dirFd = dirfd(dir.get());
    const QList<Entry> entries = listFolder(dir.get());

    for (const Entry &entry : entries) {
        if (!matchesLowered(entry.sortKey, loweredMask))
            continue;
        QCoreApplication::processEvents();
        if (!isFolderOrLinkToOne(dirFd, entry))
            found.append(path + entry.name);
    }
    for (const Entry &entry : entries)
        if (isFolderToEnter(dirFd, entry, device))
            SearchFolder(found, path + entry.name + '/', loweredMask, device);
}

} // namespace

bool matchesMask(QByteArrayView name, QByteArrayView mask)
{
    return matchesLowered(ansiLower(name), ansiLower(mask));
}

void SearchFiles(QList<QByteArray> &found, QByteArray folder, QByteArrayView mask)
{
    found.clear();
    if (!folder.endsWith('/'))
        folder.append('/');
    struct stat start;
    if (stat(folder.constData(), &start) != 0)
        return;
    SearchFolder(found, folder, ansiLower(mask), start.st_dev);
}

QByteArrayView folderPart(QByteArrayView path)
{
    return path.first(path.lastIndexOf('/') + 1);
}

QByteArrayView fileNamePart(QByteArrayView path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}
