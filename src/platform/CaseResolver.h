#pragma once
// Skins were written on Windows, where a file is found whatever the letter case of its name:
// "BG.BMP" in a package opens "bg.bmp". The resolver finds host paths the same way.
//
// The exact path always wins. When it does not exist, the deepest directory of it that does is
// kept, and each further component is looked up there without regard to case (Unicode simple
// case folding; bytes that are not UTF-8 compare as they are). A component with more components
// after it must name a directory. Among several variants in one directory the first in byte
// order is taken (so "BG.BMP" before "Bg.bmp" before "bg.bmp"), the exact name before all. A
// path with a component found in no letter case comes back unchanged.
//
// Directory listings are cached per directory and checked against the directory's change time on
// every use, so a skin with 300 buttons in one folder lists that folder once.
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>

namespace platform {

class CaseResolver {
public:
    // hostPath as found on disk (see above). Thread-safe.
    QByteArray resolve(QByteArrayView hostPath);
    void clear();
    // Directories listed so far (tests and benchmarks see the cache at work).
    std::int64_t listings() const;

    // Listings kept at most; a whole-drive search must not fill memory with them.
    static constexpr qsizetype kMaxCachedDirectories = 512;

private:
    struct Listing {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t changedNs = 0;
        std::int64_t listedNs = 0;
        QHash<QString, QList<QByteArray>> byFoldedName; // each list in byte order
    };
    // A path found before, kept while the directory holding its last component is unchanged: a
    // second look-up of it costs one stat.
    struct Found {
        QByteArray path;
        QByteArray directory;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t changedNs = 0;
    };
    static constexpr qsizetype kMaxFoundPaths = 4096;
    // The entry of the directory name that stands for component in directory dir, or nothing.
    bool lookUp(const QByteArray& dir, const QByteArray& component, bool needDirectory, QByteArray& found);
    const Listing* listing(const QByteArray& dir, bool refresh);
    bool recall(const QByteArray& original, QByteArray& resolved) const;
    void remember(const QByteArray& original, const QByteArray& resolved, const QByteArray& directory);

    mutable QMutex mutex_;
    QHash<QByteArray, Listing> cache_;
    QHash<QByteArray, Found> found_;
    std::int64_t listings_ = 0;
};

// The process-wide resolver behind toHostPath; logs each path found in another case
// (vornaly.skin, debug). Case folding can be switched off (benchmarks measure both ways).
QByteArray resolveHostPathCase(QByteArrayView hostPath);
CaseResolver& caseResolver();
void setCaseFolding(bool on);
bool caseFolding();

} // namespace platform
