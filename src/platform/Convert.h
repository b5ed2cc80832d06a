#pragma once
// The one integer rule of configuration and skin values: optional leading blanks and sign, then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing may follow.
// Decimal values must fit 32 bits; hexadecimal values may use all 32 bits ("$FFFFFFFF" is -1),
// so colours written with a high byte stay usable. Colours are integers with red in the lowest
// byte, then green, then blue.
#include <QByteArrayView>
#include <QColor>
#include <optional>

namespace platform {

std::optional<int> tryStrToInt(QByteArrayView text);
// Throws ConvertError "'<text>' is not a valid integer value".
int strToInt(QByteArrayView text);
int strToIntDef(QByteArrayView text, int fallback);

// Colour integer (red in the lowest byte) to and from QColor; the top byte is ignored.
QColor colorFromInt(int value);
int colorToInt(const QColor& color);

} // namespace platform
