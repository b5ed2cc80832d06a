/*
 * Reads each process's parent and CPU ticks from /proc/<pid>/stat and walks parent links down from
 * a root to gather its process tree. It also sums one smaps_rollup line over that tree.
 * processStats takes the snapshot that processTree walks, and treeMiB takes a new snapshot on each
 * call.
 */
#include "ProcessTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace benchproc {

std::map<qint64, ProcessStat> processStats()
{
    std::map<qint64, ProcessStat> all;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // Only numeric entries in /proc are processes; all other entries are skipped.
        if (!ok)
            continue;
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The name may hold blanks and parentheses: the fields start after its last ')'.
        const auto close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        // state, ppid, ...; utime is the 12th field from there, stime the 13th.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 12)
            all[pid] = {fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong()};
    }
    return all;
}

namespace {

// Returns the kB figure on the first line that starts with key, or 0 if the file or the line is
// missing.
double rollupKiB(qint64 pid, const QByteArray& key)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble();
    return 0;
}

} // namespace

double treeMiB(qint64 root, const QByteArray& key)
{
    double kib = 0;
    for (const qint64 pid : processTree(root, processStats()))
        kib += rollupKiB(pid, key);
    return kib / 1024;
}

std::vector<qint64> processTree(qint64 root, const std::map<qint64, ProcessStat>& all)
{
    // Parent to child multimap, so a process with several children gives several entries under one
    // key.
    std::multimap<qint64, qint64> children;
    for (const auto& [pid, p] : all)
        children.emplace(p.parent, pid);
    std::vector<qint64> tree;
    std::vector<qint64> todo{root};
    // Depth-first walk with an explicit stack. root is always included, even when it is not in
    // all.
    while (!todo.empty()) {
        const qint64 pid = todo.back();
        todo.pop_back();
        tree.push_back(pid);
        const auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it)
            todo.push_back(it->second);
    }
    return tree;
}

} // namespace benchproc
