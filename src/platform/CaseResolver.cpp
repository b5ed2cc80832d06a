/*
 * Finds host paths whose missing components exist on disk in another letter case. resolve first
 * accepts the path as written, then tries a remembered result (recall), then a remembered parent
 * plus one lookUp, and finally walks component by component from the deepest existing directory.
 * lookUp reads directories through listing, which caches one folded-name index per directory and
 * rebuilds it when the directory's device, inode or change stamp differ. remember keeps results
 * only from listings old enough to trust. Both caches are emptied whole when full, and one mutex
 * guards them and the listing counter.
 */
#include "platform/CaseResolver.h"

#include "platform/Charset.h"
#include "platform/Logging.h"

#include <QList>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

// Bytes that are not UTF-8 come as lone surrogates from fromAnsi; Qt's folding would turn them
// into U+FFFD, so they stay out of it and compare as they are.
QString folded(QByteArrayView name)
{
    const QString text = fromAnsi(name);
    QString out;
    out.reserve(text.size());
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A low surrogate with no high surrogate before it can only be a byte escaped by fromAnsi;
        // the run before it is folded and the escape is copied unchanged.
        const bool escaped = text[i].isLowSurrogate() && (i == 0 || !text[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        out += QStringView(text).sliced(runStart, i - runStart).toString().toCaseFolded();
        out += text[i];
        runStart = i + 1;
    }
    out += QStringView(text).sliced(runStart).toString().toCaseFolded();
    return out;
}

std::int64_t nanoseconds(const timespec& t)
{
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t nowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// A listing made this soon after the directory's last change may have missed an entry made in
// the same tick of the file system's clock; a miss in it is checked again.
constexpr std::int64_t kRacyNs = 2000000000;

bool isDirectory(const QByteArray& path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QByteArray join(const QByteArray& dir, const QByteArray& name)
{
    // A relative path's first component is looked up in "." but must come back without a "./"
    // prefix.
    if (dir == ".")
        return name;
    return dir.endsWith('/') ? dir + name : dir + '/' + name;
}

} // namespace

const CaseResolver::Listing* CaseResolver::listing(const QByteArray& dir, bool refresh)
{
    struct stat st { };
    if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return nullptr;
    // The later of modification and status-change time is the change stamp, so a change to either
    // invalidates the cached listing.
    const std::int64_t changed = std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim));
    auto it = cache_.find(dir);
    // Reuse needs the same directory object (device and inode) and the same change stamp; refresh
    // forces a new listing in any case.
    if (!refresh && it != cache_.end() && it->device == std::uint64_t(st.st_dev) &&
        it->inode == std::uint64_t(st.st_ino) && it->changedNs == changed)
        return &*it;

    DIR* d = ::opendir(dir.constData());
    if (!d)
        return nullptr;
    Listing l;
    l.device = std::uint64_t(st.st_dev);
    l.inode = std::uint64_t(st.st_ino);
    l.changedNs = changed;
    l.listedNs = nowNs();
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        // Several entries can fold to one key (BG.BMP and bg.bmp), hence a list per key.
        l.byFoldedName[folded(name)].append(name);
    }
    ::closedir(d);
    // Byte order makes the pick deterministic: "BG.BMP" (0x42) sorts before "bg.bmp" (0x62).
    for (QList<QByteArray>& names : l.byFoldedName)
        std::sort(names.begin(), names.end());
    ++listings_;
    // Only a new directory can grow the cache; at the limit every listing is dropped rather than
    // one evicted.
    if (it == cache_.end() && cache_.size() >= kMaxCachedDirectories)
        cache_.clear();
    // The returned pointer points into cache_ and is used only before cache_ is changed again.
    return &*cache_.insert(dir, std::move(l));
}

bool CaseResolver::lookUp(const QByteArray& dir, const QByteArray& component, bool needDirectory, QByteArray& found)
{
    const QString key = folded(component);
    // The second pass, a forced re-listing, is reached only when the first missed and its listing
    // was made within kRacyNs of the directory's change.
    for (bool refresh : {false, true}) {
        const Listing* l = listing(dir, refresh);
        if (!l)
            return false;
        const auto it = l->byFoldedName.constFind(key);
        if (it != l->byFoldedName.cend()) {
            QList<QByteArray> order = *it;
            // The exact spelling goes first: for "Bg.bmp" among [BG.BMP, Bg.bmp, bg.bmp] the order
            // becomes [Bg.bmp, BG.BMP, bg.bmp].
            if (order.removeOne(component))
                order.prepend(component);
            for (const QByteArray& name : order) {
                // A file variant is skipped where a directory is needed, so a directory later in
                // byte order can still win.
                if (needDirectory && !isDirectory(join(dir, name)))
                    continue;
                found = name;
                return true;
            }
        }
        // Example: changed at 10.0 s and listed at 10.5 s is 0.5 s apart, under 2 s, so the
        // directory is listed again; listed at 13 s, a miss is final.
        if (refresh || l->listedNs - l->changedNs >= kRacyNs)
            return false;
    }
    return false;
}

bool CaseResolver::recall(const QByteArray& original, QByteArray& resolved) const
{
    const auto known = found_.constFind(original);
    if (known == found_.cend())
        return false;
    struct stat st { };
    // Any change to the directory holding the remembered name makes recall fail, and resolve falls
    // back to looking the path up again.
    if (::stat(known->directory.constData(), &st) != 0 || known->device != std::uint64_t(st.st_dev) ||
        known->inode != std::uint64_t(st.st_ino) ||
        known->changedNs != std::max(nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)))
        return false;
    resolved = known->path;
    return true;
}

void CaseResolver::remember(const QByteArray& original, const QByteArray& resolved, const QByteArray& directory)
{
    // Only a listing made well after its directory's last change may vouch for the path later.
    const auto l = cache_.constFind(directory);
    if (l == cache_.cend() || l->listedNs - l->changedNs < kRacyNs)
        return;
    // At the limit all remembered paths are dropped at once.
    if (found_.size() >= kMaxFoundPaths)
        found_.clear();
    found_.insert(original, Found{resolved, directory, l->device, l->inode, l->changedNs});
}

QByteArray CaseResolver::resolve(QByteArrayView hostPath)
{
    const QByteArray path = hostPath.toByteArray();
    struct stat st { };
    // lstat counts a path as existing even when it is a dangling symbolic link, so it comes back
    // as written; an empty path does too.
    if (path.isEmpty() || ::lstat(path.constData(), &st) == 0)
        return path;

    QMutexLocker lock(&mutex_);
    QByteArray known;
    if (recall(path, known))
        return known;
    // A folder found before (the pictures folder of the previous button): only the last name is new.
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray last = path.mid(slash + 1);
    // slash > 0 leaves out names directly under "/" and paths with no slash. Example: with
    // "/s/Pics" remembered as "/s/pics", "/s/Pics/btn.bmp" needs one lookUp in "/s/pics".
    if (slash > 0 && !last.isEmpty() && last != "." && last != ".." && recall(path.left(slash), known)) {
        QByteArray name;
        // A miss returns the path exactly as written.
        if (!lookUp(known, last, false, name))
            return path;
        const QByteArray found = join(known, name);
        remember(path, found, known);
        return found;
    }

    const bool absolute = path.startsWith('/');
    // An absolute path yields an empty first part: "/a/b" splits into ["", "a", "b"].
    const QList<QByteArray> parts = path.split('/');
    // The prefix of the first k parts as a directory to look in.
    auto prefix = [&](qsizetype k) {
        QByteArray p;
        for (qsizetype i = 0; i < k; ++i) {
            if (i > 0)
                p += '/';
            p += parts[i];
        }
        if (p.isEmpty())
            return absolute ? QByteArray("/") : QByteArray(".");
        return p;
    };
    // The deepest directory that exists as written; an absolute path always has "/".
    qsizetype k = parts.size() - 1;
    // The whole path does not exist, so the search starts one part short. Example: ["", "Skins",
    // "Foo", "BG.BMP"] with only "/Skins" existing stops at k = 2, and the walk starts at "Foo".
    while (k > 0 && !isDirectory(prefix(k)))
        --k;
    // k = 1 starts an absolute walk in "/" with its first named component.
    if (k == 0 && absolute)
        k = 1;

    QByteArray dir = prefix(k);
    bool changed = false;
    for (qsizetype i = k; i < parts.size(); ++i) {
        const QByteArray& part = parts[i];
        QByteArray next = part;
        const QByteArray lookedIn = dir;
        // Empty parts (from "//"), "." and ".." are kept as written without a look-up.
        if (!part.isEmpty() && part != "." && part != "..") {
            // Every component but the last must name a directory.
            if (!lookUp(dir, part, i + 1 < parts.size(), next))
                return path;
            changed = changed || next != part;
        }
        // For a relative path the first component begins dir instead of being joined onto ".".
        dir = (i == 0 && !absolute) ? next : join(dir, next);
        // Each prefix whose last component changed case is remembered under its original spelling,
        // which the parent-folder path above looks up through recall.
        if (changed && next != part)
            remember(i + 1 < parts.size() ? prefix(i + 1) : path, dir, lookedIn);
    }
    // When no component changed case the input comes back unchanged.
    return changed ? dir : path;
}

void CaseResolver::clear()
{
    QMutexLocker lock(&mutex_);
    cache_.clear();
    found_.clear();
}

std::int64_t CaseResolver::listings() const
{
    QMutexLocker lock(&mutex_);
    return listings_;
}

namespace {

// Atomic so it can be switched and read from any thread without the resolver's mutex.
std::atomic<bool> foldingOn{true};

} // namespace

CaseResolver& caseResolver()
{
    // A function-local static is created on first use, with initialisation that C++ guarantees to
    // run once across threads.
    static CaseResolver resolver;
    return resolver;
}

void setCaseFolding(bool on)
{
    foldingOn = on;
}

bool caseFolding()
{
    return foldingOn;
}

QByteArray resolveHostPathCase(QByteArrayView hostPath)
{
    if (!foldingOn)
        return hostPath.toByteArray();
    QByteArray found = caseResolver().resolve(hostPath);
    // Only paths that came out different are logged.
    if (found != hostPath)
        qCDebug(lcSkin).noquote() << "path" << fromAnsi(hostPath) << "found as" << fromAnsi(found);
    return found;
}

} // namespace platform
