/*
 * Host-side helpers: applies a window mask, turns Windows-form paths into host paths, and tests
 * for regular files through them.
 */
#include "skin/WindowRegion.h"

#include <QWidget>
#include <filesystem>

namespace skin {

void applyWindowRegion(QWidget* window, const QRegion& region)
{
    if (region.isEmpty())
        window->clearMask();
    else
        window->setMask(region);
}

std::string hostPath(const std::string& systemPath)
{
    std::string p = systemPath;
    // Drops only a C: or Z: prefix in either case, e.g. "C:\\a\\b.gif" becomes "/a/b.gif"; other
    // drives keep theirs.
    if (p.size() >= 2 && p[1] == ':' && (p[0] == 'c' || p[0] == 'C' || p[0] == 'z' || p[0] == 'Z'))
        p.erase(0, 2);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

bool fileExists(const std::string& systemPath)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(hostPath(systemPath), ec);
}

}  // namespace skin
