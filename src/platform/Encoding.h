#pragma once
// Skin packages and picture tables come in the code page of the Windows their author used
// (Shift_JIS, windows-1252, GBK, ...). The program's system texts are UTF-8, so such texts are
// decoded once, where they are read: a text that is valid UTF-8 stays as it is; any other is
// decoded from the code page config.ini's "[Skin] Encoding=" names (default windows-1252) by
// glibc's iconv.
//
// Names are those of the converter, read the way Windows reads them: "Shift_JIS" and its
// aliases are code page 932 (iconv's own Shift_JIS turns the backslash into a yen sign). A
// converter that does not keep printable ASCII as it is cannot hold a skin's paths and lists and
// is refused.
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

inline constexpr const char* kDefaultLegacyEncoding = "windows-1252";

bool isValidUtf8(QByteArrayView text);

class LegacyEncoding {
public:
    // An empty name is the default code page.
    explicit LegacyEncoding(QByteArrayView name = {});

    // False for a name the converter does not know or refuses (see above).
    bool isValid() const { return valid_; }
    const QByteArray& name() const { return name_; }
    // The name handed to iconv.
    const QByteArray& converter() const { return converter_; }

    // UTF-8 text as it is; any other decoded to UTF-8. Bytes the code page does not define are
    // kept as they are (so a file name with them still names the same file); *complete is then
    // false. An unusable encoding keeps every text as it is.
    QByteArray decode(QByteArrayView text, bool* complete = nullptr) const;

private:
    QByteArray name_;
    QByteArray converter_;
    bool valid_ = false;
};

// The encoding of skin packages and picture tables for the whole process: config.ini's
// "[Skin] Encoding" beside the program on first use (an unusable name falls back to the default,
// with a warning in vornaly.skin), or whatever the program, the skin tool or a test set.
const LegacyEncoding& skinEncoding();
void setSkinEncoding(const LegacyEncoding& encoding);

} // namespace platform
