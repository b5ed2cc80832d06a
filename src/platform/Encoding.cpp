/*
 * Decodes skin and picture-table text from a legacy code page to UTF-8 with glibc's iconv. A
 * LegacyEncoding maps its name to an iconv name with converterFor, then accepts it only if a probe
 * Converter passes printable ASCII through unchanged. decode opens a fresh Converter on each call,
 * so the const object carries no conversion state between calls. skinEncoding builds the
 * process-wide encoding on first use from config.ini beside the program, under a mutex.
 * setSkinEncoding moves the old encoding into a retired list instead of freeing it, so references
 * handed out earlier keep working.
 */
#include "platform/Encoding.h"

#include "platform/Charset.h"

#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Logging.h"

#include <QMutex>

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <memory>
#include <vector>

namespace platform {

namespace {

// The names under which Windows' code page 932 travels.
QByteArray converterFor(const QByteArray& name)
{
    // Upper-casing and dropping '-' and '_' lets all spellings compare alike: "x-sjis" becomes
    // "XSJIS" and is sent to CP932; any name not matched is passed on unchanged.
    QByteArray key = name.toUpper();
    key.replace('-', "").replace('_', "");
    if (key == "SHIFTJIS" || key == "SJIS" || key == "MSKANJI" || key == "CSSHIFTJIS" || key == "XSJIS")
        return "CP932";
    return name;
}

// Owns one iconv descriptor that converts to UTF-8; copying is deleted because the destructor
// closes the descriptor. A failed iconv_open leaves (iconv_t)-1, which ok() checks and the
// destructor skips.
class Converter {
public:
    explicit Converter(const QByteArray& from) : cd_(::iconv_open("UTF-8", from.constData())) { }
    ~Converter()
    {
        if (ok())
            ::iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Undefined bytes are kept as they are and counted.
    QByteArray run(QByteArrayView text, int& undefined)
    {
        QByteArray out;
        out.reserve(text.size() * 2 + 16);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = size_t(text.size());
        char buffer[4096];
        // iconv converts as much as fits into the 4096-byte buffer, and the output is appended
        // after every call; a full buffer (E2BIG) just loops again. For "ab", an undefined byte
        // and "c": "ab" converts, the byte is copied raw and counted (undefined = 1), the
        // descriptor state is reset, and "c" follows.
        while (inLeft > 0) {
            char* o = buffer;
            size_t oLeft = sizeof buffer;
            const size_t r = ::iconv(cd_, &in, &inLeft, &o, &oLeft);
            out.append(buffer, o - buffer);
            if (r != size_t(-1) || errno == E2BIG)
                continue;
            // EILSEQ, or EINVAL for a sequence cut short by the end of the text.
            out.append(*in);
            ++in;
            --inLeft;
            ++undefined;
            ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        // A final call with no input lets the descriptor write whatever it still holds to close
        // its shift state.
        char* o = buffer;
        size_t oLeft = sizeof buffer;
        ::iconv(cd_, nullptr, nullptr, &o, &oLeft);
        out.append(buffer, o - buffer);
        return out;
    }

private:
    iconv_t cd_;
};

} // namespace

// utf8Sequence's length of 0 is taken as an invalid sequence and ends the walk; an empty text
// counts as valid.
bool isValidUtf8(QByteArrayView text)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = 0;
        const int length = utf8Sequence(p + i, n - i, cp);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

// A blank or all-space name gives the default code page; valid_ stays false whenever iconv cannot
// open the converter.
LegacyEncoding::LegacyEncoding(QByteArrayView name) :
    name_(name.trimmed().isEmpty() ? QByteArray(kDefaultLegacyEncoding) : name.trimmed().toByteArray())
{
    converter_ = converterFor(name_);
    Converter probe(converter_);
    if (!probe.ok())
        return;
    // The probe is tab, LF, CR and 0x20..0x7E. A converter that changes any of them, such as one
    // that turns the backslash into another sign, leaves valid_ false.
    QByteArray ascii = "\t\n\r";
    for (char c = 0x20; c < 0x7F; ++c)
        ascii.append(c);
    int undefined = 0;
    valid_ = probe.run(ascii, undefined) == ascii && undefined == 0;
}

QByteArray LegacyEncoding::decode(QByteArrayView text, bool* complete) const
{
    if (complete)
        *complete = true;
    // Valid UTF-8 is returned before any conversion, so already decoded or plain ASCII text is
    // never converted twice; *complete stays true on every pass-through path.
    if (!valid_ || isValidUtf8(text))
        return text.toByteArray();
    Converter converter(converter_);
    if (!converter.ok())
        return text.toByteArray();
    int undefined = 0;
    QByteArray out = converter.run(text, undefined);
    if (complete)
        *complete = undefined == 0;
    return out;
}

namespace {

// Guards both currentEncoding and retiredEncodings.
QMutex encodingMutex;
std::unique_ptr<LegacyEncoding> currentEncoding;
// Replaced encodings stay alive for whoever still holds a reference.
std::vector<std::unique_ptr<LegacyEncoding>> retiredEncodings;

} // namespace

const LegacyEncoding& skinEncoding()
{
    QMutexLocker lock(&encodingMutex);
    if (!currentEncoding) {
        // Cuts the program path after its last '/', e.g. "/opt/app/prog" to "/opt/app/". With no
        // program path, lastIndexOf gives -1 and the result is an empty prefix, so "config.ini" is
        // read relative to the current directory. A missing file gives an empty name, which is the
        // default.
        QByteArray dir = programHostPath();
        dir.truncate(dir.lastIndexOf('/') + 1);
        const IniFile config = IniFile::fromBytes(readWholeHostFile(dir + "config.ini").value_or(QByteArray()));
        const QByteArray name = config.readString("Skin", "Encoding");
        currentEncoding = std::make_unique<LegacyEncoding>(name);
        if (!currentEncoding->isValid()) {
            qCWarning(lcSkin) << "config.ini: encoding" << name << "cannot be used; using" << kDefaultLegacyEncoding;
            currentEncoding = std::make_unique<LegacyEncoding>();
        }
    }
    // The reference outlives the lock, because replaced encodings are retired and never freed.
    return *currentEncoding;
}

void setSkinEncoding(const LegacyEncoding& encoding)
{
    QMutexLocker lock(&encodingMutex);
    if (currentEncoding)
        retiredEncodings.push_back(std::move(currentEncoding));
    currentEncoding = std::make_unique<LegacyEncoding>(encoding);
}

} // namespace platform
