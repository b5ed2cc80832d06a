// Start rules, path joining and the version rule over arbitrary bytes: the input is an argument
// list separated by NUL bytes.
#include "app/Config.h"
#include "app/StartRules.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QList>

namespace {

// The skin directory the start rules leave must be empty or end in a backslash or colon; any other
// ending aborts the run.
bool isDirectoryText(const QByteArray& dir)
{
    return dir.isEmpty() || dir.endsWith('\\') || dir.endsWith(':');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QList<QByteArray> args;
    QByteArray current;
    // Each NUL byte ends an argument, so "a\0\0b" gives "a", "" and "b".
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    // No input means no arguments; otherwise the last piece is kept even when empty, so "a\0"
    // gives "a" and "".
    if (size > 0)
        args.push_back(current);

    StartEnvironment env;
    // Existence depends only on the length, so both outcomes are reached: a path of 3 or 6 bytes
    // exists.
    env.fileExists = [](const QByteArray& p) { return p.size() % 3 == 0; };
    env.locateSkinPackage = [] { return QByteArray("C:\\app\\Skin.kzp"); };
    env.currentDirectory = [] { return QByteArray("C:\\work"); };
    env.toSystemPath = [](const QByteArray& p) { return p; };
    StartParameters params;
    applyStartRules(args, env, params);
    if (!isDirectoryText(params.skinDir))
        std::abort();

    if (args.size() >= 2) {
        const QByteArray joined = resolveRelativePath(args[0], args[1]);
        // An empty relative path must resolve to nothing, whatever the base.
        if (args[0].isEmpty() && !joined.isEmpty())
            std::abort();
        skinPackagePath(args[0], args[1]);
    }
    if (!args.empty()) {
        try {
            const int v = versionNumber(args[0]);
            // Three groups of three digits give at most 999999999, so anything outside
            // 0..999999999 breaks the version rule.
            if (v < 0 || v > 999999999)
                std::abort();
        } catch (const VersionFormatError&) {
        }
    }
    return 0;
}
