#pragma once
// Argument lists of the program and of programs it starts.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace platform {

inline constexpr qsizetype kMaxArgumentLength = 4096;

// Splits a parameter text: blanks and control characters (bytes up to 32) separate arguments; a
// stretch in double quotes may hold them; the quotes are removed; an argument that comes out empty
// is dropped; each argument keeps at most its first 4096 characters.
QList<QByteArray> splitArguments(QByteArrayView parameterText);

// The program's own arguments after the program name: each argv entry is one argument, as the
// shell gave it, cut to 4096 characters.
QList<QByteArray> argumentsFromArgv(int argc, const char* const* argv);

} // namespace platform
