#pragma once
// The command line of vornaly-skin:
//   vornaly-skin check PACKAGE [--config config.ini] [--cwd DIR] [--json]
//   vornaly-skin render PACKAGE OUT.png [--config config.ini] [--cwd DIR]
// PACKAGE is a skin package file or a folder holding "Skin.kzp". Without --config the config.ini
// beside the tool is read, as the program reads the one beside it. --cwd: the folder Vornaly is
// taken to run in (default: the tool's own). Exit status, for both: 0 without errors (warnings
// are printed), 1 with errors, 2 for a bad command line.
#include <ostream>
#include <string>
#include <vector>

#include "SkinCheck.h"

namespace skintool {

int runSkinTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// One finding per line: "error: [Section] key=value: reason".
std::string formatFinding(const Finding& finding);
// The findings as one JSON array of {"severity", "section", "key", "value", "reason"}.
std::string findingsAsJson(const std::vector<Finding>& findings);

} // namespace skintool
