#pragma once

// What the benchmarks measure memory with: anonymous PSS of this process
// and every process below it (the engine's), and an ordinary page to fill
// tabs with.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <unistd.h>

// The engine's profile and the settings go to a scratch home, never the
// user's, for as long as the object lives.
class ScratchHome {
public:
    ScratchHome()
    {
        qputenv("HOME", m_home.path().toUtf8());
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qunsetenv(name);
    }

private:
    QTemporaryDir m_home;
};

struct TreeMemory {
    int processes = 0;
    double anonymousPssMb = 0;
};

inline QByteArray readProcFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The parent of each running process, from /proc/<pid>/stat: the field after
// the command, which is in parentheses and may hold anything.
inline QHash<int, int> parentsOfAllProcesses()
{
    QHash<int, int> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isPid = false;
        const int pid = entry.toInt(&isPid);
        if (!isPid)
            continue;
        const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
        const qsizetype commandEnd = stat.lastIndexOf(')');
        if (commandEnd < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(commandEnd + 2).split(' ');
        if (fields.size() > 1)
            parents.insert(pid, fields.at(1).toInt());
    }
    return parents;
}

inline double anonymousPssKb(int pid)
{
    const QByteArray rollup = readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    for (const QByteArray &line : rollup.split('\n'))
        if (line.startsWith("Pss_Anon:"))
            return line.mid(9).trimmed().split(' ').value(0).toDouble();
    return 0;
}

inline TreeMemory treeMemory()
{
    const QHash<int, int> parents = parentsOfAllProcesses();
    QList<int> tree{int(getpid())};
    for (qsizetype at = 0; at < tree.size(); ++at)
        for (auto it = parents.begin(); it != parents.end(); ++it)
            if (it.value() == tree.at(at))
                tree.append(it.key());
    TreeMemory memory;
    memory.processes = int(tree.size());
    for (const int pid : tree)
        memory.anonymousPssMb += anonymousPssKb(pid) / 1024;
    return memory;
}

// A page with some text, a table and a script's worth of objects, so that
// each tab holds what an ordinary page makes its renderer and the engine's
// objects in this process hold.
inline QByteArray ordinaryPage()
{
    QByteArray page = "<html><head><title>Ordinary page</title></head><body><h1>Ordinary page</h1><table>";
    for (int row = 0; row < 200; ++row)
        page += "<tr><td>row " + QByteArray::number(row) + "</td><td><a href='#r" + QByteArray::number(row)
                + "'>a link</a></td><td>some text that fills a cell of the table</td></tr>";
    page += "</table><script>window.kept = Array.from({length: 20000}, (_, i) => ({i, s: 'x' + i}));</script>"
            "</body></html>";
    return page;
}

