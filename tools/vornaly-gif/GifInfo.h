#pragma once
// The commands of vornaly-gif, callable from tests without a process.
#include <iosfwd>
#include <string>
#include <vector>

// args are the command-line arguments after the program name. Returns the exit code:
// 0 on success, 1 on a GIFException or an output file that cannot be written, 2 on bad usage.
int runGifTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
