#pragma once
// The check's working state, shared by its parts (package keys, the face, the jump targets).
#include "SkinCheck.h"

#include <QByteArrayView>

#include "platform/Encoding.h"
#include "skin/SkinFile.h"

namespace skintool {

inline QByteArrayView view(const std::string& s)
{
    return QByteArrayView(s.data(), static_cast<qsizetype>(s.size()));
}

// Where a file the package names stands on disk.
enum class Presence { Exact, ByLetterCase, Missing };

class Checker {
public:
    Checker(const CheckInput& input, CheckResult& result) : input_(input), result_(result) {}

    void error(const std::string& section, const std::string& key, const std::string& value,
               const std::string& reason);
    void warning(const std::string& section, const std::string& key, const std::string& value,
                 const std::string& reason);

    // A file the package names (a system path): missing is an error, found only in another
    // letter case a warning. found: the host path it was found at.
    Presence presence(const std::string& systemPath, std::string* found = nullptr) const;
    bool checkFile(const std::string& section, const std::string& key, const std::string& value,
                   const std::string& what, const std::string& systemPath);
    // A picture: present (as above) and decodable by the picture registry within its limits.
    QImage checkPicture(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& systemPath);

    const CheckInput& input() const { return input_; }
    CheckResult& result() { return result_; }
    std::string skinDir;
    int baseTop = 0;

private:
    const CheckInput& input_;
    CheckResult& result_;
};

// The parts of the check, in the order the loader reads the package.
void checkNames(Checker& c, const platform::IniFile& ini);
void checkEncoding(Checker& c, const platform::IniFile& ini, const platform::LegacyEncoding& encoding);
void checkVersion(Checker& c, const skin::SkinFile& file);
// The start block and the keys read before the window mode is chosen; false in title-bar mode.
bool checkStart(Checker& c, const skin::SkinFile& file);
void checkFace(Checker& c, const skin::SkinFile& file);
void checkLayout(Checker& c);
void checkJumps(Checker& c, const skin::SkinFile& file);
// A file address ("file:\D:\cd\a.htm") or an address the browser is given: its file must exist.
void checkAddress(Checker& c, const std::string& section, const std::string& key, const std::string& value,
                  const std::string& address);

} // namespace skintool
