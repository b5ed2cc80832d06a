#include "skin/SkinFile.h"

#include <algorithm>
#include <climits>

#include "platform/Convert.h"
#include "platform/Encoding.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

namespace skin {

int toInteger(const std::string& text)
{
    return platform::strToInt(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
}

QColor colorFromValue(int value)
{
    return platform::colorFromInt(value);
}

FontStyle parseFontStyle(const std::string& text)
{
    auto has = [&](const char* word) { return text.find(word) != std::string::npos; };
    return {has("fsBold"), has("fsItalic"), has("fsUnderline"), has("fsStrikeOut")};
}

int clampPosition(int v)
{
    return std::clamp(v, -kMaxExtent, kMaxExtent);
}

int clampExtent(int v)
{
    return std::clamp(v, 0, kMaxExtent);
}

namespace {

void needItems(const std::vector<std::string>& items, size_t n, const std::string& value)
{
    if (items.size() < n)
        throw SkinError("The skin value \"" + value + "\" has " + std::to_string(items.size())
                        + " items; " + std::to_string(n) + " are needed.");
}

}  // namespace

std::optional<ElementValue> parseElement(const std::string& value, const std::string& skinDir, int baseTop)
{
    const auto items = splitText(value, ",");
    if (items.empty())
        return std::nullopt;
    needItems(items, 7, value);
    ElementValue e;
    e.file = skinDir + items[0];
    e.left = toInteger(items[1]);
    // Subtracting in 64 bits: a base top of INT_MIN must not overflow.
    e.top = static_cast<int>(std::clamp<long long>(static_cast<long long>(toInteger(items[2])) - baseTop,
                                                   INT_MIN, INT_MAX));
    e.width = toInteger(items[3]);
    e.height = toInteger(items[4]);
    e.visible = items[5] == "1";
    e.color = toInteger(items[6]);
    return e;
}

std::optional<ButtonValue> parseButton(const std::string& value, const std::string& skinDir, int baseTop, bool jump)
{
    const auto items = splitText(value, ",");
    if (items.empty())
        return std::nullopt;
    needItems(items, jump ? kJumpButtonItems : kBrowserButtonItems, value);
    ButtonValue b;
    b.left = toInteger(items[1]);
    b.top = static_cast<int>(std::clamp<long long>(static_cast<long long>(toInteger(items[2])) - baseTop,
                                                   INT_MIN, INT_MAX));
    b.width = toInteger(items[3]);
    b.height = toInteger(items[4]);
    b.imageFile = skinDir + items[0];
    b.text5 = items[5];
    if (jump) {
        b.parameters = items[7];
        b.autoSearch = items[8] == "true";
    }
    return b;
}

SkinFile SkinFile::load(const std::string& systemPath)
{
    return SkinFile(platform::IniFile::load(QByteArrayView(systemPath.data(), static_cast<qsizetype>(systemPath.size())),
                                            &platform::skinEncoding()));
}

SkinFile SkinFile::fromText(const std::string& text)
{
    return SkinFile(platform::IniFile::fromBytes(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
}

std::string SkinFile::text(const char* section, const char* key, const std::string& fallback) const
{
    return ini_.readString(section, key, QByteArray::fromStdString(fallback)).toStdString();
}

int SkinFile::integer(const char* section, const char* key, const std::string& fallback) const
{
    return toInteger(text(section, key, fallback));
}

int SkinFile::integerOr(const char* section, const char* key, int fallback) const
{
    return ini_.readInteger(section, key, fallback);
}

int SkinFile::baseTop() const
{
    const auto items = splitText(text(key::kBaseTop, "1"), ",");
    if (items.size() < 2)
        throw SkinError("\"BaseTOP\" needs two items.");
    return toInteger(items[1]);
}

std::string SkinFile::jumpButton(int i) const
{
    return text(key::kJump, std::to_string(i).c_str());
}

std::vector<int> SkinFile::jumpKeys() const
{
    std::vector<int> keys;
    for (const QByteArray& k : ini_.keys(key::kJump)) {
        if (k.isEmpty() || k.size() > 9 || k[0] == '0')
            continue;
        if (std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; }))
            keys.push_back(k.toInt());
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

SplashDecision decideSplash(const SkinFile& file, const std::string& skinDir,
                            const std::function<bool(const std::string&)>& exists)
{
    SplashDecision d;
    d.picture = file.splashPicture();
    const std::string seconds = file.splashSeconds();
    const auto n = platform::tryStrToInt(QByteArrayView(seconds.data(), static_cast<qsizetype>(seconds.size())));
    if (!n || *n <= 0 || !exists(skinDir + d.picture))
        return d;
    d.seconds = *n;
    d.show = true;
    return d;
}

}  // namespace skin
