// The jump search over a generated drive C, next to GNU find -name over the same tree in the same
// run. Both look for a name that is nowhere, so both walk the whole tree.
//
//   build/bench/search/vornaly-bench-search     (trees go to $TMPDIR, removed at the end)
#include "browse/Search.h"
#include "platform/Drives.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here for posix_spawnp, so find runs with this process's environment.
extern char** environ;

namespace {

// Every directory above depth gets subdirs children, and every directory gets files empty files.
struct Shape {
    int subdirs;
    int files;
    int depth;
};

// Returns the number of entries made below dir, not counting dir itself. For {8,42,4} there are
// 1+8+64+512+4096 = 4681 directories, giving 4681*42 files + 4680 subdirectories = 201,282
// entries. For {4,8,7}, 21845*8 + 21844 = 196,604.
long makeTree(const std::string& dir, const Shape& s, int level)
{
    long n = 0;
    for (int i = 0; i < s.files; ++i) {
        // open with O_CREAT only creates the empty file. The descriptor is closed at once, and the
        // entry is counted even if the open failed.
        const int fd = ::open((dir + "/file" + std::to_string(i) + ".dat").c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
        ++n;
    }
    if (level < s.depth)
        for (int i = 0; i < s.subdirs; ++i) {
            const std::string sub = dir + "/dir" + std::to_string(i);
            ::mkdir(sub.c_str(), 0755);
            // The 1 counts the subdirectory itself, on top of everything inside it.
            n += 1 + makeTree(sub, s, level + 1);
        }
    return n;
}

struct Tree {
    std::string root;
    long entries = 0;
};

// wide: 201,282 entries in 4,681 directories; deep: 196,604 entries in 21,845 directories.
Tree& tree(int which)
{
    // An empty root marks a tree not yet built. Each tree is generated once, on first use, in its
    // own fresh directory.
    static Tree trees[2];
    Tree& t = trees[which];
    if (t.root.empty()) {
        const char* base = std::getenv("TMPDIR");
        // TMPDIR is used when it is set and non-empty, otherwise /tmp. mkdtemp rewrites the XXXXXX
        // in place, which is why it gets pattern.data().
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/vornaly-bench-XXXXXX";
        t.root = ::mkdtemp(pattern.data());
        t.entries = makeTree(t.root, which == 0 ? Shape{8, 42, 4} : Shape{4, 8, 7}, 0);
    }
    return t;
}

double seconds(const timeval& t)
{
    return double(t.tv_sec) + double(t.tv_usec) / 1e6;
}

double processCpuSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double wallSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// nftw callback. FTW_DEPTH reports a directory's contents before the directory itself, so remove
// finds it already empty. A nonzero return stops the walk.
int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove(path);
}

void removeTrees()
{
    for (int i = 0; i < 2; ++i) {
        const Tree& t = tree(i);
        ::nftw(t.root.c_str(), removeEntry, 64, FTW_DEPTH | FTW_PHYS);
    }
}

void BM_searchFromRoot(benchmark::State& state)
{
    const Tree& t = tree(int(state.range(0)));
    platform::DriveTable drives;
    // The tree root becomes drive C, so searching from "c:\\" walks exactly this tree. The table
    // is emptied again after the loop.
    drives.setDrive('C', QByteArray::fromStdString(t.root));
    platform::setDrives(drives);
    double wall = 0;
    for (auto _ : state) {
        const double cpu0 = processCpuSeconds();
        const double wall0 = wallSeconds();
        browse::TSearchResult r;
        browse::HostSearchFileSystem fs;
        browse::searchFromRoot(fs, "nowhere.exe", "c:\\", r);
        benchmark::DoNotOptimize(r.fileFound);
        // With UseManualTime, the reported time is the process CPU time spent in searchFromRoot,
        // not the wall clock.
        state.SetIterationTime(processCpuSeconds() - cpu0);
        wall += wallSeconds() - wall0;
    }
    // Wall time is averaged per iteration and reported in milliseconds.
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000 / double(state.iterations()));
    state.counters["entries"] = double(t.entries);
    platform::setDrives(platform::DriveTable());
}

void BM_gnuFind(benchmark::State& state)
{
    const Tree& t = tree(int(state.range(0)));
    std::string root = t.root;
    char find[] = "find";
    char name[] = "-name";
    char pattern[] = "nowhere.exe";
    char* argv[] = {find, root.data(), name, pattern, nullptr};
    double wall = 0;
    for (auto _ : state) {
        const double wall0 = wallSeconds();
        pid_t pid = 0;
        // A new find process is started every iteration. If it cannot start, the benchmark is
        // marked as errored and stops.
        if (::posix_spawnp(&pid, "find", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start find");
            return;
        }
        int status = 0;
        struct rusage usage { };
        ::wait4(pid, &status, 0, &usage);
        // The child's user plus system CPU time comes from wait4's rusage.
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        wall += wallSeconds() - wall0;
    }
    state.counters["wall_ms"] = benchmark::Counter(wall * 1000 / double(state.iterations()));
    state.counters["entries"] = double(t.entries);
}

} // namespace

int main(int argc, char** argv)
{
    // Named by tree. The machine is shared, so both sides are timed by the CPU time they use
    // (find's from its rusage; it includes find's start-up); wall_ms shows the wall clock.
    const char* names[] = {"wide_201k", "deep_197k"};
    for (int i = 0; i < 2; ++i) {
        // Arg(i) picks the tree that BM_searchFromRoot and BM_gnuFind pass to tree(). MinTime
        // keeps each benchmark running for at least one second.
        benchmark::RegisterBenchmark((std::string("BM_searchFromRoot_") + names[i]).c_str(), BM_searchFromRoot)
            ->Arg(i)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
        benchmark::RegisterBenchmark((std::string("BM_gnuFind_") + names[i]).c_str(), BM_gnuFind)
            ->Arg(i)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(1.0);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The temporary trees are removed only after every benchmark has run, since the benchmarks
    // share them.
    removeTrees();
    return 0;
}
