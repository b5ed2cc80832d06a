#pragma once
// The check's working state, shared by its parts (package keys, the face, the jump targets).
#include "SkinCheck.h"

#include <QByteArrayView>

#include "platform/Encoding.h"
#include "skin/SkinFile.h"

namespace skintool {

// Where a file the package names stands on disk.
enum class Presence { Exact, ByLetterCase, Missing };

class Checker {
public:
    Checker(const CheckInput& input, CheckResult& result) : input_(input), result_(result) { }

    void error(const QByteArray& section, const QByteArray& key, const QByteArray& value, const QByteArray& reason);
    void warning(const QByteArray& section, const QByteArray& key, const QByteArray& value, const QByteArray& reason);

    // A file the package names (a system path): missing is an error, found only in another
    // letter case a warning. found: the host path it was found at.
    Presence presence(const QByteArray& systemPath, QByteArray* found = nullptr) const;
    bool checkFile(const QByteArray& section, const QByteArray& key, const QByteArray& value, const QByteArray& what,
                   const QByteArray& systemPath);
    // A picture: present (as above) and decodable by the picture registry within its limits.
    QImage checkPicture(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                        const QByteArray& systemPath);

    const CheckInput& input() const { return input_; }
    CheckResult& result() { return result_; }
    // Appends note to the reason of every finding made since `from` (a count of findings).
    void noteSince(size_t from, const QByteArray& note);

    const platform::IniFile* ini = nullptr;
    QByteArray skinDir;
    int baseTop = 0;
    // Where dropped pictures are looked for, as the start block resolves [CDWEB] Drive.
    QByteArray contentRoot;
    // Set when the start block stopped: "[Section]" of the step it stopped at.
    QByteArray startStoppedAt;
    // The written base top differs from the 0 a stopped start block leaves (or cannot be read).
    bool placementFollowsStop = false;
    // [CDWEB] Drive was reported as naming no usable folder.
    bool driveReported = false;

private:
    const CheckInput& input_;
    CheckResult& result_;
};

// An exception's text as a clause the finding goes on after: without a closing full stop.
QByteArray clause(const std::exception& e);
// The picture registry's reason for a picture that does not load, without the picture's name,
// which the finding gives already.
QByteArray pictureCause(const QByteArray& systemPath, const std::string& why);
// The folder taken as Vornaly's current one (host form), which programs, music and relative
// paths are looked for from.
QByteArray currentFolder();

// The parts of the check, in the order the loader reads the package.
void checkNames(Checker& c, const platform::IniFile& ini);
void checkEncoding(Checker& c, const platform::IniFile& ini, const platform::LegacyEncoding& encoding);
void checkVersion(Checker& c, const skin::SkinFile& file);
// The start block and the keys read before the window mode is chosen; false in title-bar mode.
bool checkStart(Checker& c, const skin::SkinFile& file);
void checkFace(Checker& c, const skin::SkinFile& file);
void checkLayout(Checker& c);
void checkJumps(Checker& c, const skin::SkinFile& file);
// [CDWEB] Drive as the start block resolves it: c.contentRoot, and a warning when it names no
// drive or folder dropped pictures could be found in.
void checkContentDrive(Checker& c, const QByteArray& drive);
// The picture table: each line's picture as a drop would look for it below c.contentRoot.
void checkPictureTable(Checker& c);
// A file address ("file:\D:\cd\a.htm") or an address the browser is given: its file must exist.
void checkAddress(Checker& c, const QByteArray& section, const QByteArray& key, const QByteArray& value,
                  const QByteArray& address);

} // namespace skintool
