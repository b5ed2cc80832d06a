#pragma once
// A program's whole process tree from /proc (Qt WebEngine's helper processes included), for the
// benchmarks that measure a running program from outside.
#include <QByteArray>
#include <QtGlobal>
#include <map>
#include <vector>

namespace benchproc {

struct ProcessStat {
    qint64 parent = 0;
    qint64 ticks = 0; // user + system CPU so far, in clock ticks
};

// Every process now running.
std::map<qint64, ProcessStat> processStats();

// root and every process below it in all.
std::vector<qint64> processTree(qint64 root, const std::map<qint64, ProcessStat>& all);

// One line of /proc/<pid>/smaps_rollup ("Pss:", "Rss:") summed over root's process tree, in MiB.
// PSS shares a library's pages among every process on the machine that maps them, so other
// Qt WebEngine programs running at the same time lower it; RSS does not depend on them (but counts
// pages the tree's own processes share once per process).
double treeMiB(qint64 root, const QByteArray& key);

} // namespace benchproc
