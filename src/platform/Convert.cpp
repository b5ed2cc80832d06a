/*
 * Parses integers in the configuration grammar into a 32-bit int and converts colours to and from
 * red-lowest integers. tryStrToInt does all parsing; strToInt throws on failure and strToIntDef
 * substitutes a fallback.
 */
#include "platform/Convert.h"

#include "platform/Error.h"

#include <cstdint>
#include <string>

namespace platform {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<int> tryStrToInt(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only spaces are skipped, not tabs; trailing blanks make the text fail.
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    // The sign comes before the hex marker, so "-$10" parses as -16.
    if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Empty text, or a sign or marker with no digits, fails.
    if (i >= n)
        return std::nullopt;

    std::uint64_t magnitude = 0;
    // Hexadecimal may use all 32 bits; decimal must fit a signed 32-bit integer.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    for (; i < n; ++i) {
        const int d = hex ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (d < 0)
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + std::uint64_t(d);
        // Checked after each digit, so the 64-bit magnitude stays at most 0xFFFFFFFF * 16 + 15 and
        // cannot overflow.
        if (magnitude > limit)
            return std::nullopt;
    }
    // Negation in unsigned arithmetic: "-2147483648" gives INT_MIN, and "$FFFFFFFF" keeps all bits
    // set, giving -1.
    const std::uint32_t bits = negative ? std::uint32_t(0u - std::uint32_t(magnitude)) : std::uint32_t(magnitude);
    return static_cast<int>(bits);
}

int strToInt(QByteArrayView text)
{
    if (auto v = tryStrToInt(text))
        return *v;
    throw ConvertError("'" + std::string(text.data(), size_t(text.size())) + "' is not a valid integer value");
}

int strToIntDef(QByteArrayView text, int fallback)
{
    return tryStrToInt(text).value_or(fallback);
}

QColor colorFromInt(int value)
{
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

int colorToInt(const QColor& color)
{
    const QColor c = color.toRgb();
    // Example: red 0x11, green 0x22, blue 0x33 gives 0x332211; toRgb first converts a colour held
    // in another spec.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

} // namespace platform
