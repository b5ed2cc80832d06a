#include "app/StartRules.h"

#include "app/Config.h"
#include "platform/Paths.h"

namespace {

bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= ' '; }

void applyOption(const QByteArray& name, const QByteArray& value, const StartEnvironment& env,
                 StartParameters& params)
{
    if (name == "-f") {
        params.skinFileName = value;
    } else if (name == "-u") {
        params.startAddress = value;
    } else if (name == "-t") {
        params.tableFileName = value;
    } else if (name == "-j") {
        const QByteArray path = env.toSystemPath(value);
        params.skinDir = platform::extractFilePath(path);
        params.skinFileName = platform::extractFileName(path);
        params.splashPending = false;
        params.placeOnLoad = false;
    }
}

}  // namespace

QByteArray trimControls(const QByteArray& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && isBlankOrControl(text[first])) ++first;
    while (last > first && isBlankOrControl(text[last - 1])) --last;
    return text.mid(first, last - first);
}

StartDecision applyStartRules(const QList<QByteArray>& args, const StartEnvironment& env, StartParameters& params)
{
    if (args.empty()) {
        const QByteArray package = env.locateSkinPackage();
        const QByteArray dir = platform::extractFilePath(package);
        params.skinFileName = platform::extractFileName(package);
        if (!dir.isEmpty() && env.fileExists(dir + params.skinFileName)) {
            params.skinDir = dir;
            return StartDecision::load;
        }
        return StartDecision::chooseSkin;
    }

    if (!args[0].startsWith('-')) {
        const QByteArray path = env.toSystemPath(args[0]);
        params.skinDir = platform::extractFilePath(path);
        params.skinFileName = platform::extractFileName(path);
        if (!env.fileExists(params.skinDir + params.skinFileName)) {
            params.skinDir = env.currentDirectory();
            if (!params.skinDir.endsWith('\\')) params.skinDir += '\\';
        }
        return StartDecision::load;
    }

    params.skinFileName = "Skin.kzp";
    params.tableFileName = "table.txt";
    params.startAddress.clear();
    params.skinDir.clear();
    // Pairs from the first argument on; a last name without its value is not read.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2)
        applyOption(args[i], trimControls(args[i + 1]), env, params);
    if (params.skinDir.isEmpty()) params.skinDir = platform::extractFilePath(env.locateSkinPackage());
    return StartDecision::load;
}
