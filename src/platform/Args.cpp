/*
 * Turns a single parameter text, or the argv array, into a list of byte-string arguments. Both
 * capped at kMaxArgumentLength bytes each.
 */
#include "platform/Args.h"

namespace platform {

namespace {

bool isSeparator(char c)
{
    // The unsigned comparison makes bytes 128 and above, such as UTF-8 lead bytes, count as
    // argument text rather than as separators.
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

QList<QByteArray> splitArguments(QByteArrayView text)
{
    QList<QByteArray> result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && isSeparator(text[i]))
            ++i;
        if (i >= n)
            break;
        QByteArray argument;
        // Text beyond the limit is still consumed, so it never turns into further arguments.
        auto add = [&](char c) {
            if (argument.size() < kMaxArgumentLength)
                argument.append(c);
        };
        while (i < n && !isSeparator(text[i])) {
            // A quoted stretch may sit inside an argument, so a"b c"d gives the single argument
            // "ab cd"; an unclosed quote runs to the end of the text.
            if (text[i] == '"') {
                ++i;
                while (i < n && text[i] != '"')
                    add(text[i++]);
                if (i < n)
                    ++i;
            } else {
                add(text[i++]);
            }
        }
        // A bare "" pair produces nothing here, so it is dropped.
        if (!argument.isEmpty())
            result.append(argument);
    }
    return result;
}

QList<QByteArray> argumentsFromArgv(int argc, const char* const* argv)
{
    QList<QByteArray> result;
    // Starts at 1 to skip the program name, and stops at the first null entry even if argc counts
    // further.
    for (int i = 1; i < argc && argv && argv[i]; ++i)
        result.append(QByteArray(argv[i]).left(kMaxArgumentLength));
    return result;
}

} // namespace platform
