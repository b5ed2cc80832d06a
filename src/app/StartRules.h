#pragma once
// What the command line asks for: which skin package, which first page, which picture table, and
// whether this is a first window (splash, start placement) or one opened from a link.
#include <QByteArray>
#include <QList>
#include <functional>
#include <optional>

struct StartParameters {
    QByteArray skinDir; // ends with a backslash, or empty for a bare name in the current directory
    QByteArray skinFileName;
    QByteArray startAddress;
    QByteArray tableFileName;
    bool splashPending = true;
    bool placeOnLoad = true;
};

enum class StartDecision {
    load, // load skinDir + skinFileName
    chooseSkin, // nothing found: let the user pick a package; stop when they cancel
};

// What the rules may look at besides the arguments.
struct StartEnvironment {
    std::function<bool(const QByteArray&)> fileExists; // system path
    std::function<QByteArray()> locateSkinPackage; // the package config.ini names
    std::function<QByteArray()> currentDirectory; // system form
    // A package path typed on a Linux command line is a host path; system texts pass unchanged.
    std::function<QByteArray(const QByteArray&)> toSystemPath;
};

// Arguments exclude the program name. Without arguments: the package config.ini names if it
// exists, else the chooser. A first argument not starting with "-" is a package path. Otherwise
// the arguments are read as (name, value) pairs: -f file name, -u first address, -t picture
// table, -j full package path of a further window; unknown names are skipped with their value.
StartDecision applyStartRules(const QList<QByteArray>& args, const StartEnvironment& env, StartParameters& params);

// Blanks and control characters removed from both ends.
QByteArray trimControls(const QByteArray& text);

// "--help" or "--version" as the first argument: the text to print instead of starting. Any other
// command line is nothing here and keeps its meaning.
std::optional<QByteArray> informationRequested(const QList<QByteArray>& args);
