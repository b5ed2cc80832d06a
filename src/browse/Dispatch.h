#pragma once
// Jump buttons: what a click on one means (decideJump, a plain function of the entry and the skin
// directory) and carrying that out against the main window (executeJump over JumpHost).
#include <functional>
#include <string>
#include <vector>

namespace browse {

// The three fields of a jump button's record that a click reads.
struct JumpEntry {
    std::string target;
    std::string parameters;
    bool autoSearch = false;
};

enum class JumpAction {
    Navigate,        // show `address` in the address box and open it in the embedded browser
    ExternalBrowser, // shell open of `file` ("iexplore.exe") with `parameters` (the address)
    FurtherWindow,   // a further process of this program on `packagePath`, first page `address`
    StartProgram,    // shell open of `file` with `parameters`; on failure maybe search for it
};

struct JumpDecision {
    JumpAction action = JumpAction::Navigate;
    std::string address;
    std::string file;
    std::string parameters;
    std::string packagePath;
    bool autoSearch = false;

    bool operator==(const JumpDecision&) const = default;
};

// Joins a relative path onto a base directory (the configuration's rule; it lives with the
// application, so it is handed in).
using RelativePathResolver = std::function<std::string(const std::string& relative, const std::string& base)>;

// The target's first five characters choose the command, exactly and case-sensitively.
JumpDecision decideJump(const JumpEntry& entry, const std::string& skinDir,
                        const RelativePathResolver& resolveRelativePath);

// "EXE :" arguments: every blank-separated piece of `parameters` (empty pieces included) becomes
// one blank followed by skinDir and the piece.
std::string skinRelativeParameters(const std::string& parameters, const std::string& skinDir);

// The part of a path after its last backslash, colon or slash.
std::string bareFileName(const std::string& path);

// What carrying out a jump needs from the main window.
class JumpHost {
public:
    virtual ~JumpHost() = default;
    virtual void setAddressText(const std::string& text) = 0;
    virtual std::string addressText() const = 0;
    virtual void navigateTo(const std::string& address) = 0;
    // Result above 32: started.
    virtual int shellOpen(const std::string& file, const std::string& parameters, const std::string& directory) = 0;
    virtual void startFurtherWindow(const std::string& packagePath, const std::string& address) = 0;
    virtual void setStatusText(const std::string& text) = 0;
    virtual void setWaitCursor(bool waiting) = 0;
    // Clears the previous result, searches below `root` for `fileName` and keeps the result;
    // returns the directory found (ends with a backslash), or nothing when the file is not found.
    virtual bool searchFile(const std::string& fileName, const std::string& root, std::string& foundDirectory) = 0;
    virtual void showMessage(const std::string& text) = 0;
};

inline constexpr const char* kSearchNotice = "Auto searching the file's directory,please wait for a moment!";
inline constexpr const char* kSearchRoot = "c:\\";
inline constexpr const char* kNotFoundMessage = "can't find ";

void executeJump(const JumpDecision& decision, JumpHost& host);

} // namespace browse
