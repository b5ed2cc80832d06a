#pragma once
// The one place where system texts (byte strings in the "ANSI code page", which is the locale's
// character set: UTF-8 on every current system) meet UTF-16 QStrings. Bytes that are not valid
// UTF-8 become the lone surrogates U+DC80..U+DCFF and turn back into the same bytes, so any byte
// string survives a round trip; other lone surrogates become "?" on the way back.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

namespace platform {

// The well-formed UTF-8 sequence at p (at most available bytes): its length (1 to 4) with its code
// point in cp, or 0 when the bytes there are not one.
int utf8Sequence(const std::uint8_t* p, qsizetype available, char32_t& cp);

QString fromAnsi(QByteArrayView text);
QByteArray toAnsi(QStringView text);

} // namespace platform
