/*
 * Converts between byte strings and UTF-16 by decoding and encoding UTF-8 by hand. utf8Sequence
 * checks one sequence; fromAnsi uses it and escapes each byte that starts no valid sequence as
 * U+DC00 plus the byte value, and toAnsi undoes that escape while encoding all else as UTF-8.
 */
#include "platform/Charset.h"

#include <cstdint>

namespace platform {

// The locale's character set is taken to be UTF-8, as Qt itself does on Unix; bytes that do not
// form valid UTF-8 are escaped one by one into U+DC80..U+DCFF.

int utf8Sequence(const std::uint8_t* p, qsizetype available, char32_t& cp)
{
    const std::uint8_t b = p[0];
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    int length = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 are left out: they could only start overlong two-byte forms.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (length > available)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[k] & 0x3F);
    }
    // Rejects overlong forms (E0 80 80 decodes to 0, under 0x800), values past U+10FFFF (F4 90 80
    // 80 gives 0x110000) and encoded surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

QString fromAnsi(QByteArrayView text)
{
    QString out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        char32_t cp = 0;
        const int length = utf8Sequence(p + i, n - i, cp);
        if (length == 0) {
            // Only this byte is escaped and the next starts a fresh attempt; bytes below 0x80
            // always decode, so escapes fall in U+DC80..U+DCFF, e.g. 0xFF becomes U+DCFF.
            out.append(QChar(char16_t(0xDC00 + p[i])));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += length;
    }
    return out;
}

QByteArray toAnsi(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(char16_t(cp), text[i + 1].unicode());
            ++i;
        } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
            // Reverses the escape of fromAnsi: U+DCFF gives back byte 0xFF.
            out.append(char(cp - 0xDC00));
            continue;
        } else if (QChar::isSurrogate(cp)) {
            // Any other unpaired surrogate has no byte form.
            out.append('?');
            continue;
        }
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

} // namespace platform
