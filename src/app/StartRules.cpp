/*
 * Turns the command line into a start decision plus the skin package, first page and picture table
 * to use. applyStartRules picks among no arguments, a bare package path and option pairs by
 * looking at the first argument. It reaches the file system only through StartEnvironment's
 * callbacks. informationRequested is asked separately for --help and --version.
 */
#include "app/StartRules.h"

#include "app/Config.h"
#include "platform/Paths.h"

#ifndef VORNALY_VERSION
// The version text used when the build gives none.
#define VORNALY_VERSION "unknown"
#endif

namespace {

bool isBlankOrControl(char c)
{
    // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 or code page letters, from
    // counting as control characters.
    return static_cast<unsigned char>(c) <= ' ';
}

void applyOption(const QByteArray& name, const QByteArray& value, const StartEnvironment& env, StartParameters& params)
{
    // Later pairs overwrite earlier ones: -j followed by -f keeps the -j folder but takes the -f
    // file name.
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
        // -j marks a further window, so it gets no opening picture and no start placement.
        params.splashPending = false;
        params.placeOnLoad = false;
    }
}

} // namespace

QByteArray trimControls(const QByteArray& text)
{
    // Example: "\t a.kzp \r" gives a.kzp, and text made only of blanks gives an empty result.
    qsizetype first = 0, last = text.size();
    while (first < last && isBlankOrControl(text[first]))
        ++first;
    while (last > first && isBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

StartDecision applyStartRules(const QList<QByteArray>& args, const StartEnvironment& env, StartParameters& params)
{
    if (args.empty()) {
        const QByteArray package = env.locateSkinPackage();
        const QByteArray dir = platform::extractFilePath(package);
        params.skinFileName = platform::extractFileName(package);
        // Loads only when the located package has a folder and the file is there. skinFileName is
        // set even when the chooser follows.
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
        // A path that is not found keeps its file name but takes the current directory with a
        // trailing backslash. A missing /x/Skin.kzp becomes the current directory plus Skin.kzp.
        if (!env.fileExists(params.skinDir + params.skinFileName)) {
            params.skinDir = env.currentDirectory();
            if (!params.skinDir.endsWith('\\'))
                params.skinDir += '\\';
        }
        return StartDecision::load;
    }

    // Defaults are set before the pairs are read. Without -u, startAddress stays empty.
    params.skinFileName = "Skin.kzp";
    params.tableFileName = "table.txt";
    params.startAddress.clear();
    params.skinDir.clear();
    // Pairs from the first argument on; a last name without its value is not read.
    for (qsizetype i = 0; i + 1 < args.size(); i += 2)
        applyOption(args[i], trimControls(args[i + 1]), env, params);
    // Without -j, the folder is that of the package config.ini names, while the file name stays
    // Skin.kzp or the -f value.
    if (params.skinDir.isEmpty())
        params.skinDir = platform::extractFilePath(env.locateSkinPackage());
    return StartDecision::load;
}

std::optional<QByteArray> informationRequested(const QList<QByteArray>& args)
{
    if (args.isEmpty())
        return std::nullopt;
    // Only the first argument is looked at; later ones are never searched for these options.
    if (args[0] == "--version")
        return QByteArray("vornaly " VORNALY_VERSION "\n");
    if (args[0] != "--help")
        return std::nullopt;
    return QByteArray("Usage: vornaly [SKIN-PACKAGE]\n"
                      "       vornaly [-u ADDRESS] [-f NAME.kzp] [-t TABLE.txt] [-j PATH/Skin.kzp]\n"
                      "A skinnable, frameless HTML browser shell.\n"
                      "\n"
                      "  SKIN-PACKAGE  run that skin package (else the same name in the current folder)\n"
                      "  -u ADDRESS    the first page, instead of the skin's own\n"
                      "  -f NAME.kzp   the skin package's file name, in the folder config.ini names\n"
                      "  -t TABLE.txt  the picture table's file name in the skin folder (default table.txt)\n"
                      "  -j PATH       that skin package, without its opening picture or start placement\n"
                      "  --help        print this text and exit\n"
                      "  --version     print the version and exit\n"
                      "\n"
                      "Without arguments the skin package named by config.ini runs. config.ini is read from\n"
                      "beside the program, else $XDG_CONFIG_HOME/vornaly/ (~/.config/vornaly/), else\n"
                      "vornaly/ in each folder of $XDG_CONFIG_DIRS (/etc/xdg).\n");
}
