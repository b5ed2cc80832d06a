// Files dropped on the window: [CDWEB] Drive as the content root, and the picture table's lines
// looked up and found below it as a drop finds them.
#include "Checker.h"

#include "app/PictureTable.h"
#include "browse/Search.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "skin/SkinPicture.h"

namespace skintool {

namespace {

bool isLetter(char ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

// The resolver's own test: "CD" in any case, then anything.
bool namesCdRom(const QByteArray& drive)
{
    return drive.size() >= 2 && (drive[0] == 'C' || drive[0] == 'c') && (drive[1] == 'D' || drive[1] == 'd');
}

// What a missing picture follows from when the content root itself is at fault.
QByteArray rootNote(const Checker& c)
{
    // A stopped start block comes first: [CDWEB] Drive was then never read, so the note names that
    // error.
    if (!c.startStoppedAt.isEmpty())
        return " (follows from the " + c.startStoppedAt + " error: [CDWEB] Drive is not read)";
    if (c.driveReported)
        return " (follows from [CDWEB] Drive above)";
    return {};
}

// Checks a line in the order a drop fails: an embedded LF, no comma, a key named on an earlier
// line, an empty picture, a missing file, then a picture that does not decode. Each failure
// returns, except a letter-case match, which warns and goes on.
void checkLine(Checker& c, const QByteArray& table, const QByteArray& line, const QByteArray& where)
{
    const qsizetype lineFeed = line.indexOf('\n');
    const QByteArray value = where + ": " + line.left(lineFeed < 0 ? line.size() : lineFeed);
    if (lineFeed >= 0) {
        c.warning("", "", value,
                  "ends with LF alone, so the program reads it and the next line as one: table lines end "
                  "with CR LF");
        return;
    }
    const qsizetype comma = line.indexOf(',');
    if (comma < 0) {
        c.warning("", "", value, "no comma: the line names no picture");
        return;
    }
    const QByteArray key = line.left(comma);
    const QByteArray picture = scanPictureTable(table, key);
    // Scanning the whole table finds the key's first line, and scanning this line alone gives this
    // line's picture, so a difference means an earlier line wins. Two lines with the same key and
    // the same picture pass.
    if (picture != scanPictureTable(line, key)) {
        c.warning("", "", value, "\"" + key + "\" is named on an earlier line, which a drop reads: this one is not");
        return;
    }
    if (picture.isEmpty()) {
        c.warning("", "", value, "names no picture: dropping \"" + key + "\" shows nothing");
        return;
    }
    const QByteArray file = platform::joinPath(c.contentRoot, picture);
    QByteArray found;
    switch (c.presence(file, &found)) {
    case Presence::Missing:
        // The drop does nothing then, without a message.
        c.warning("", "", value,
                  "dropping \"" + key + "\" shows nothing: picture \"" + file + "\" does not exist" + rootNote(c));
        return;
    case Presence::ByLetterCase:
        c.warning("", "", value, "picture \"" + file + "\" is found only in another letter case, as \"" + found + "\"");
        break;
    case Presence::Exact: break;
    }
    // Only whether the load throws matters, and the picture is discarded; the finding is an error
    // because the drop then shows a message.
    try {
        (void)skin::readPicture(file);
    } catch (const std::exception& e) {
        const QByteArray cause = pictureCause(file, e.what());
        c.error("", "", value,
                "dropping \"" + key + "\" shows an error message: picture \"" + file + "\" cannot be loaded" +
                    (cause.isEmpty() ? "" : ": " + cause));
    }
}

} // namespace

// The root is stored before any test, so checkLine uses it even after a warning, and report sets
// driveReported for rootNote. The first case that applies ends the check.
void checkContentDrive(Checker& c, const QByteArray& drive)
{
    using skin::key::kContentDrive;
    const QByteArray root = browse::resolveContentDrive(drive);
    c.contentRoot = root;
    const auto report = [&](const QByteArray& reason) {
        c.warning(kContentDrive, "Drive", drive, reason);
        c.driveReported = true;
    };
    if (namesCdRom(drive)) {
        if (platform::getDriveType(root.left(2)) != platform::DriveType::CDRom)
            report("there is no CD-ROM drive: dropped pictures are looked for below " + root);
        return;
    }
    // A root like "D:\cd" is lettered; one starting with a slash or backslash counts as absolute;
    // anything else is relative to the current folder.
    const bool lettered = root.size() >= 2 && isLetter(root[0]) && root[1] == ':';
    if (lettered && platform::getDriveType(root.left(2)) == platform::DriveType::NoRootDir) {
        report("drive " + root.left(2) + " does not exist: no dropped picture is found");
        return;
    }
    if (!lettered && !root.startsWith('\\') && !root.startsWith('/')) {
        report("names no drive: dropped pictures are looked for below \"" + root + "\" from the current folder " +
               currentFolder());
        return;
    }
    if (!platform::directoryExists(root))
        report("folder \"" + root + "\" does not exist: no dropped picture is found");
}

void checkPictureTable(Checker& c)
{
    const QByteArray path = pictureTablePath(c.skinDir, QByteArray());
    QByteArray found;
    const Presence presence = c.presence(path, &found);
    if (presence == Presence::Missing)
        return; // a skin needs none
    if (presence == Presence::ByLetterCase)
        c.warning("", "", path, "the picture table is found only in another letter case, as \"" + found + "\"");
    const auto table = readPictureTable(c.skinDir, QByteArray());
    if (!table) {
        c.warning("", "", path, "the picture table cannot be read: a dropped file shows no picture");
        return;
    }
    // Lines end at CR, as the drop reads them; an LF right after it belongs to the line end.
    int number = 1;
    qsizetype pos = 0;
    while (pos < table->size()) {
        qsizetype end = table->indexOf('\r', pos);
        if (end < 0)
            end = table->size();
        const QByteArray line = table->mid(pos, end - pos);
        // Empty segments, such as CR CR, are skipped but still counted.
        if (!line.isEmpty())
            checkLine(c, *table, line, path + " line " + QByteArray::number(number));
        number += 1 + int(line.count('\n'));
        pos = end + 1;
        // Only one LF right after a CR is swallowed; a second LF starts the next segment, which
        // checkLine reports as LF alone.
        if (pos < table->size() && table->at(pos) == '\n')
            ++pos;
    }
}

} // namespace skintool
