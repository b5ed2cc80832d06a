/*
 * Parses skin values and reads the skin's INI data for the loader. Element and button lines are
 * split on commas, and their item count is checked before any item is indexed. Integer items go
 * through toInteger, which raises on bad text, so one malformed geometry item aborts the whole
 * value. Each top is shifted up by the base top in 64 bits and clamped to int. SkinFile wraps the
 * INI file and feeds these parsers. decideSplash combines its opening-picture keys with a
 * file-existence test.
 */
#include "skin/SkinFile.h"

#include <algorithm>
#include <climits>

#include "platform/Convert.h"
#include "platform/Encoding.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

namespace skin {

int toInteger(QByteArrayView text)
{
    return platform::strToInt(text);
}

QColor colorFromValue(int value)
{
    return platform::colorFromInt(value);
}

FontStyle parseFontStyle(const QByteArray& text)
{
    // Plain substring tests, so a value such as "fsBold,fsItalic" sets both flags, and the words
    // match only in this exact case.
    auto has = [&](const char* word) { return text.contains(word); };
    return {has("fsBold"), has("fsItalic"), has("fsUnderline"), has("fsStrikeOut")};
}

int clampPosition(int v)
{
    // Example: 10000 becomes 8192 and -10000 becomes -8192.
    return std::clamp(v, -kMaxExtent, kMaxExtent);
}

int clampExtent(int v)
{
    // A negative width or height becomes 0.
    return std::clamp(v, 0, kMaxExtent);
}

namespace {

void needItems(const QList<QByteArray>& items, size_t n, const QByteArray& value)
{
    // Raising here guarantees that items[0] … items[n-1] exist for the reads that follow.
    if (static_cast<size_t>(items.size()) < n)
        throw SkinError("The skin value \"" + value.toStdString() + "\" has " + std::to_string(items.size()) +
                        " items; " + std::to_string(n) + " are needed.");
}

} // namespace

std::optional<ElementValue> parseElement(const QByteArray& value, const QByteArray& skinDir, int baseTop)
{
    const auto items = myCommon::splitText(value, ",");
    if (items.empty())
        return std::nullopt;
    // Item 6, the colour, is the last one read, hence seven items.
    needItems(items, 7, value);
    ElementValue e;
    e.file = skinDir + items[0];
    e.left = toInteger(items[1]);
    // Subtracting in 64 bits: a base top of INT_MIN must not overflow.
    e.top = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(toInteger(items[2])) - baseTop, INT_MIN, INT_MAX));
    // Example: item 2 of 100 with a base top of 30 gives a top of 70.
    e.width = toInteger(items[3]);
    e.height = toInteger(items[4]);
    // Any other text, "true" included, leaves the element hidden.
    e.visible = items[5] == "1";
    e.color = toInteger(items[6]);
    return e;
}

std::optional<ButtonValue> parseButton(const QByteArray& value, const QByteArray& skinDir, int baseTop, bool jump)
{
    const auto items = myCommon::splitText(value, ",");
    if (items.empty())
        return std::nullopt;
    // A browser button reads items 0 to 5; a jump button also reads items 7 and 8, so it needs
    // nine. Item 6 is never read here.
    needItems(items, jump ? kJumpButtonItems : kBrowserButtonItems, value);
    ButtonValue b;
    b.left = toInteger(items[1]);
    b.top = static_cast<int>(
        std::clamp<long long>(static_cast<long long>(toInteger(items[2])) - baseTop, INT_MIN, INT_MAX));
    b.width = toInteger(items[3]);
    b.height = toInteger(items[4]);
    b.imageFile = skinDir + items[0];
    b.text5 = items[5];
    if (jump) {
        b.parameters = items[7];
        // Unlike an element's visible flag, this needs exactly "true"; "1" leaves it false.
        b.autoSearch = items[8] == "true";
    }
    return b;
}

SkinFile SkinFile::load(QByteArrayView systemPath)
{
    return SkinFile(platform::IniFile::load(systemPath, &platform::skinEncoding()));
}

SkinFile SkinFile::fromText(QByteArrayView text)
{
    return SkinFile(platform::IniFile::fromBytes(text));
}

QByteArray SkinFile::text(const char* section, const char* key, const QByteArray& fallback) const
{
    return ini_.readString(section, key, fallback);
}

int SkinFile::integer(const char* section, const char* key, const QByteArray& fallback) const
{
    // The fallback text goes through the same rule, so it must itself parse as an integer whenever
    // the key is absent.
    return toInteger(text(section, key, fallback));
}

int SkinFile::integerOr(const char* section, const char* key, int fallback) const
{
    return ini_.readInteger(section, key, fallback);
}

int SkinFile::baseTop() const
{
    // The list lives under key "1"; the value "0,25" yields 25.
    const auto items = myCommon::splitText(text(key::kBaseTop, "1"), ",");
    if (items.size() < 2)
        throw SkinError("\"BaseTOP\" needs two items.");
    return toInteger(items[1]);
}

QByteArray SkinFile::jumpButton(int i) const
{
    // The key is the decimal number itself: button 3 is read from key "3".
    return text(key::kJump, QByteArray::number(i).constData());
}

std::vector<int> SkinFile::jumpKeys() const
{
    std::vector<int> keys;
    for (const QByteArray& k : ini_.keys(key::kJump)) {
        // Leaving out leading zeros keeps "0" and "01" out. The nine-digit limit keeps every
        // accepted key below INT_MAX, so toInt cannot overflow.
        if (k.isEmpty() || k.size() > 9 || k[0] == '0')
            continue;
        if (std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
            keys.push_back(k.toInt());
    }
    std::sort(keys.begin(), keys.end());
    // The list comes out ascending with each number once, even when the file repeats a key.
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

SplashDecision decideSplash(const SkinFile& file, const QByteArray& skinDir,
                            const std::function<bool(const QByteArray&)>& exists)
{
    SplashDecision d;
    d.picture = file.splashPicture();
    const auto n = platform::tryStrToInt(file.splashSeconds());
    // A time that is not an integer, or is 0 or below, or a picture that does not exist under the
    // skin folder, leaves show false and seconds 0. The picture name is still filled in.
    if (!n || *n <= 0 || !exists(skinDir + d.picture))
        return d;
    d.seconds = *n;
    d.show = true;
    return d;
}

} // namespace skin
