// Where the controls lie on the face, and where the jump buttons lead.
#include "Checker.h"

#include <QFile>
#include <QUrl>

#include "app/Config.h"
#include "browse/Dispatch.h"
#include "browse/Navigate.h"
#include "browse/Search.h"
#include "platform/CaseResolver.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <sys/stat.h>

namespace skintool {

namespace {

// QRegion keeps its rectangles non-overlapping, so the sum of their areas is the region's pixel
// count. qint64 keeps each product from overflowing.
qint64 pixels(const QRegion& region)
{
    qint64 n = 0;
    for (const QRect& r : region)
        n += qint64(r.width()) * r.height();
    return n;
}

// Gives the form "LABEL ([SECTION] KEY)".
QByteArray where(const FaceControl& control)
{
    return control.label + " ([" + control.section + "] " + control.key + ")";
}

// The file a browser address opens, or empty for an address that is not a file.
QByteArray addressFile(const QByteArray& address, bool folding)
{
    // Case folding is a global setting. It is saved and restored so the caller's setting survives.
    // Passing false asks for the exact case, and true allows another case.
    const bool saved = platform::caseFolding();
    platform::setCaseFolding(folding);
    const QString url = browse::browserAddress(address);
    platform::setCaseFolding(saved);
    // Only a file: URL names a local file. Any other address gives empty, which checkAddress
    // leaves unchecked.
    if (!url.startsWith(QLatin1String("file:")))
        return {};
    return QFile::encodeName(QUrl(url).toLocalFile());
}

bool hostFileExists(const QByteArray& hostPath)
{
    struct stat st { };
    // True only when the path is not empty, stat succeeds, and the path is not a folder.
    return !hostPath.isEmpty() && ::stat(hostPath.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<QByteArray> searchDriveC(const QByteArray& fileName)
{
    // The current folder is saved before the search and restored after it.
    const QByteArray saved = platform::currentDirectory();
    browse::TSearchResult result;
    browse::HostSearchFileSystem fs;
    browse::searchFromRoot(fs, fileName, browse::kSearchRoot, result);
    platform::setCurrentDirectory(saved);
    if (!result.fileFound)
        return std::nullopt;
    return result.foundDirectory;
}

void checkProgram(Checker& c, const FaceControl& b, const QByteArray& value, const browse::JumpDecision& d,
                  bool skinRelative, const QByteArray& rawParameters)
{
    // Shell addresses are not looked up as programs.
    if (platform::isShellAddress(d.file))
        return;
    QByteArray exact;
    {
        const bool saved = platform::caseFolding();
        platform::setCaseFolding(false);
        exact = platform::locateShellFile(d.file);
        platform::setCaseFolding(saved);
    }
    // If the exact lookup fails, the lookup is repeated with the caller's folding. A hit only then
    // means the program exists in another letter case.
    const QByteArray found = exact.isEmpty() ? platform::locateShellFile(d.file) : exact;
    const QByteArray& program = d.file;
    if (!found.isEmpty() && exact.isEmpty())
        c.warning(b.section, b.key, value,
                  "program \"" + program + "\" is found only in another letter case, as \"" + found + "\"");
    if (found.isEmpty()) {
        const QByteArray name = browse::bareFileName(d.file);
        // Where the click looks first: the program's current folder, which is the one it was
        // started in, so the verdict holds for that folder only.
        const QByteArray from = "from the current folder " + currentFolder();
        // Without the search flag, a missing program is an error. With it, the drive C search
        // decides between a warning and an error. That search is the one c.input() gives when set,
        // and searchDriveC otherwise.
        if (!d.autoSearch) {
            c.error(b.section, b.key, value,
                    "program \"" + program + "\" is not found (as written " + from +
                        ", or along PATH): the click does nothing");
        } else {
            const auto dir = c.input().searchDriveC ? c.input().searchDriveC(name) : searchDriveC(name);
            if (dir)
                c.warning(b.section, b.key, value,
                          "program \"" + program + "\" is not found as written " + from +
                              " or along PATH; the search of drive C finds it in " + *dir);
            else
                c.error(b.section, b.key, value,
                        "\"can't find " + name + "\": not found as written " + from + ", along PATH or on drive C");
        }
    }
    // Only "EXE :" targets with parameters go on. Each space-separated piece is checked as a file
    // under the skin folder, and the empty pieces left by repeated spaces are skipped.
    if (!skinRelative || rawParameters.isEmpty())
        return;
    for (const QByteArray& piece : rawParameters.split(' ')) {
        if (piece.isEmpty())
            continue;
        const QByteArray path = c.skinDir + piece;
        if (c.presence(path) == Presence::Missing)
            c.warning(b.section, b.key, value, "argument file \"" + path + "\" does not exist");
    }
}

// For example, "pkg\a.skn" is relative, while "\x", "/x" and "C:\x" are not.
bool isRelative(const QByteArray& systemPath)
{
    return !systemPath.startsWith('\\') && !systemPath.startsWith('/') && platform::driveLetterOf(systemPath) == 0;
}

// Parts of the entry the chosen command never reads.
void checkIgnored(Checker& c, const FaceControl& b, const QByteArray& value, const browse::JumpEntry& entry,
                  const browse::JumpDecision& d)
{
    // Five characters is the length of both "FILE:" and "HTML:".
    const QByteArray prefix = entry.target.left(5);
    if (!entry.parameters.isEmpty() && prefix == "FILE:")
        c.warning(b.section, b.key, value,
                  "a FILE: target takes no parameters: \"" + entry.parameters + "\" is ignored");
    else if (!entry.parameters.isEmpty() && d.action == browse::JumpAction::Navigate && prefix != "HTML:")
        c.warning(b.section, b.key, value,
                  "a target without HTML:, FILE:, EXE:: or EXE : is opened as an address and takes no parameters: \"" +
                      entry.parameters + "\" is ignored");
    // The search flag is warned about whenever the decision is anything but starting a program.
    if (entry.autoSearch && d.action != browse::JumpAction::StartProgram)
        c.warning(b.section, b.key, value, "the search (true) is for EXE:: and EXE : programs only: it is ignored");
}

} // namespace

void checkAddress(Checker& c, const QByteArray& section, const QByteArray& key, const QByteArray& value,
                  const QByteArray& address)
{
    // An address this long gets an error, and its file is not checked.
    if (address.size() > browse::kMaxAddressLength) {
        c.error(section, key, value, "the address is longer than 512 characters: it is not opened");
        return;
    }
    const QByteArray exact = addressFile(address, false);
    // An empty result is an address that is not a file, so there is nothing to check. An exact
    // match needs no finding.
    if (exact.isEmpty() || hostFileExists(exact))
        return;
    // The second try lets a file found only in another case become a warning instead of an error.
    const QByteArray found = addressFile(address, true);
    if (hostFileExists(found))
        c.warning(section, key, value,
                  "page \"" + address + "\" is found only in another letter case, as \"" + found + "\"");
    else
        c.error(section, key, value, "page \"" + address + "\" does not exist");
}

void checkJumps(Checker& c, const skin::SkinFile& file)
{
    // Adapts resolveRelativePath to the resolver that decideJump takes.
    const auto resolve = [](const QByteArray& relative, const QByteArray& base) {
        return resolveRelativePath(relative, base);
    };
    // Only the jump buttons that addButton put on the face are checked.
    for (const FaceControl& b : c.result().face.controls) {
        if (b.section != skin::key::kJump)
            continue;
        // The control's key is the jump number. The value is read again from the file to get the
        // parsed target, parameters and search flag.
        const QByteArray value = file.jumpButton(b.key.toInt());
        const auto parsed = skin::parseButton(value, c.skinDir, c.baseTop, true);
        if (!parsed)
            continue;
        const browse::JumpEntry entry{parsed->text5, parsed->parameters, parsed->autoSearch};
        const browse::JumpDecision d = browse::decideJump(entry, c.skinDir, resolve);
        checkIgnored(c, b, value, entry, d);
        switch (d.action) {
        case browse::JumpAction::Navigate: checkAddress(c, b.section, b.key, value, d.address); break;
        // When checkFile fails for a relative path, the reason of the last finding is extended to
        // name the current folder the path is taken from.
        case browse::JumpAction::FurtherWindow:
            // The further window is started in this one's current folder and takes a relative path
            // ("..\" above a drive root leaves one) from there.
            if (!c.checkFile(b.section, b.key, value, "skin package", d.packagePath) && isRelative(d.packagePath))
                c.result().findings.back().reason +=
                    " (a relative path, taken from the current folder " + currentFolder().toStdString() + ")";
            break;
        case browse::JumpAction::StartProgram:
            checkProgram(c, b, value, d, entry.target.startsWith("EXE :"), entry.parameters);
            break;
        // Jumps handed to the external browser are not checked.
        case browse::JumpAction::ExternalBrowser: break;
        }
    }
}

// Does nothing without a background picture. Each visible control is measured against the
// picture's rectangle and face.opaque, and then clickable controls are checked for overlaps.
void checkLayout(Checker& c)
{
    const SkinFace& face = c.result().face;
    if (face.background.isNull())
        return;
    const QRect area = face.background.rect();
    const std::vector<FaceControl>& controls = face.controls;
    for (const FaceControl& control : controls) {
        if (!control.visible)
            continue;
        const QRect& r = control.bounds;
        const QByteArray& value = control.value;
        if (r.isEmpty()) {
            c.warning(control.section, control.key, value, control.label + " has no area");
            continue;
        }
        if (!area.intersects(r)) {
            c.warning(control.section, control.key, value,
                      control.label + " lies outside the background picture: never seen");
            continue;
        }
        if (!area.contains(r))
            c.warning(control.section, control.key, value,
                      control.label + " lies partly outside the background picture");
        // Example: a 10 x 10 control with 20 pixels off the picture has inside 80. If 50 of its
        // pixels are opaque, the warning reads "30 of its 100 pixels lie over transparent pixels".
        const qint64 inside = pixels(QRegion(r.intersected(area)));
        const qint64 shown = pixels(face.opaque.intersected(r));
        if (shown == 0)
            c.warning(control.section, control.key, value,
                      control.label + " lies wholly over transparent pixels: " +
                          (control.clickable ? "it cannot be clicked" : "it is never seen"));
        else if (shown < inside)
            c.warning(control.section, control.key, value,
                      control.label + ": " + QByteArray::number(inside - shown) + " of its " +
                          QByteArray::number(qint64(r.width()) * r.height()) + " pixels lie over transparent pixels (" +
                          (control.clickable ? "not clickable there" : "cut away") + ")");
    }
    // Only clickable controls with an area are compared, each with the ones before it in the list,
    // so each control is warned about at most once.
    for (size_t j = 0; j < controls.size(); ++j) {
        if (!controls[j].clickable || controls[j].bounds.isEmpty())
            continue;
        // The first control it covers is named; one line per control keeps a crowded face readable.
        for (size_t i = 0; i < j; ++i) {
            if (controls[i].clickable && controls[i].bounds.intersects(controls[j].bounds)) {
                c.warning(controls[j].section, controls[j].key, controls[j].value,
                          controls[j].label + " overlaps " + where(controls[i]) + " and takes the clicks there");
                break;
            }
        }
    }
}

} // namespace skintool
