#pragma once
// Jump buttons: what a click on one means (decideJump, a plain function of the entry and the skin
// directory) and carrying that out against the main window (executeJump over JumpHost).
#include <QByteArray>

#include <functional>

namespace browse {

// The three fields of a jump button's record that a click reads.
struct JumpEntry {
    QByteArray target;
    QByteArray parameters;
    bool autoSearch = false;
};

enum class JumpAction {
    Navigate, // show `address` in the address box and open it in the embedded browser
    ExternalBrowser, // shell open of `file` ("iexplore.exe") with `parameters` (the address)
    FurtherWindow, // a further process of this program on `packagePath`, first page `address`
    StartProgram, // shell open of `file` with `parameters`; on failure maybe search for it
};

struct JumpDecision {
    JumpAction action = JumpAction::Navigate;
    QByteArray address;
    QByteArray file;
    QByteArray parameters;
    QByteArray packagePath;
    bool autoSearch = false;
};

// Joins a relative path onto a base directory (the configuration's rule; it lives with the
// application, so it is handed in).
using RelativePathResolver = std::function<QByteArray(const QByteArray& relative, const QByteArray& base)>;

// The target's first five characters choose the command, exactly and case-sensitively.
JumpDecision decideJump(const JumpEntry& entry, const QByteArray& skinDir,
                        const RelativePathResolver& resolveRelativePath);

// "EXE :" arguments: every blank-separated piece of `parameters` (empty pieces included) becomes
// one blank followed by skinDir and the piece.
QByteArray skinRelativeParameters(const QByteArray& parameters, const QByteArray& skinDir);

// The part of a path after its last backslash, colon or slash.
QByteArray bareFileName(const QByteArray& path);

// What carrying out a jump needs from the main window.
class JumpHost {
public:
    virtual ~JumpHost() = default;
    virtual void setAddressText(const QByteArray& text) = 0;
    virtual QByteArray addressText() const = 0;
    virtual void navigateTo(const QByteArray& address) = 0;
    // Result above 32: started.
    virtual int shellOpen(const QByteArray& file, const QByteArray& parameters, const QByteArray& directory) = 0;
    virtual void startFurtherWindow(const QByteArray& packagePath, const QByteArray& address) = 0;
    virtual void setStatusText(const QByteArray& text) = 0;
    virtual void setWaitCursor(bool waiting) = 0;
    // Clears the window's previous result, searches below `root` for `fileName` and keeps the
    // result; true when found, with the directory (ending with a backslash) in foundDirectory.
    virtual bool searchFile(const QByteArray& fileName, const QByteArray& root, QByteArray& foundDirectory) = 0;
    virtual void showMessage(const QByteArray& text) = 0;
};

inline constexpr const char* kSearchNotice = "Auto searching the file's directory,please wait for a moment!";
inline constexpr const char* kSearchRoot = "c:\\";
inline constexpr const char* kNotFoundMessage = "can't find ";

void executeJump(const JumpDecision& decision, JumpHost& host);

} // namespace browse
