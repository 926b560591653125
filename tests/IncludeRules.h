#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

// The README's table of which folder may include which, and the check of a
// tree's #include lines against it.
struct IncludeRules {
    // Folder ("page") to what its files may include: folders ("main/") and
    // single files ("app/mainModule.h"); "*" for every folder.
    QHash<QString, QStringList> allowed;
};

// The table under the README's heading "### Which folder may include which".
inline IncludeRules includeRulesOf(const QByteArray &readme)
{
    IncludeRules rules;
    const QString text = QString::fromUtf8(readme);
    const qsizetype heading = text.indexOf(QStringLiteral("### Which folder may include which"));
    if (heading < 0)
        return rules;
    static const QRegularExpression row(QStringLiteral("^\\|([^|]*)\\|([^|]*)\\|$"));
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    bool inTable = false;
    for (const QString &line : text.mid(heading).split(u'\n').mid(1)) {
        const QRegularExpressionMatch match = row.match(line.trimmed());
        if (!match.hasMatch()) {
            if (inTable)
                break;
            continue;
        }
        inTable = true;
        QStringList may;
        for (auto it = quoted.globalMatch(match.captured(2)); it.hasNext();)
            may.append(it.next().captured(1));
        if (match.captured(2).contains(QStringLiteral("every folder")))
            may.append(QStringLiteral("*"));
        for (auto it = quoted.globalMatch(match.captured(1)); it.hasNext();) {
            QString folder = it.next().captured(1);
            folder.chop(folder.endsWith(u'/') ? 1 : 0);
            rules.allowed.insert(folder, may);
        }
    }
    return rules;
}

inline bool mayInclude(const QStringList &may, const QString &included)
{
    const QString folder = included.section(u'/', 0, 0) + u'/';
    return may.contains(QStringLiteral("*")) || may.contains(folder) || may.contains(included);
}

// One line for each #include of a file under `root` that its folder's row
// does not allow, and for each folder of sources that has no row. Build
// folders (those holding a CMakeCache.txt) and hidden ones are passed over.
inline QStringList includesAgainstRules(const QString &root, const IncludeRules &rules)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+/[^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QStringList faults;
    const QDir top(root);
    for (const QString &folder : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (QFile::exists(top.filePath(folder + QStringLiteral("/CMakeCache.txt"))))
            continue;
        const QStringList may = rules.allowed.value(folder);
        QDirIterator files(top.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString name = top.relativeFilePath(path);
            if (!rules.allowed.contains(folder)) {
                faults.append(QStringLiteral("%1: its folder has no row in the table").arg(name));
                continue;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = include.globalMatch(text); it.hasNext();) {
                const QString included = it.next().captured(1);
                if (included.section(u'/', 0, 0) != folder && QFile::exists(top.filePath(included))
                    && !mayInclude(may, included))
                    faults.append(QStringLiteral("%1 includes %2").arg(name, included));
            }
        }
    }
    return faults;
}
