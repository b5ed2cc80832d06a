#pragma once
// The writing commands of vornaly-gif: save, reduce, encode.
#include <iosfwd>
#include <string>
#include <vector>

// args start with the command name. Returns the exit code: 0 on success, 1 on bad input (a picture
// that cannot be read or encoded, a bad option value, an output that cannot be written), 2 on bad
// usage. The output file is replaced only when the whole GIF has been written.
int runGifWriteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
bool isGifWriteCommand(const std::string& command);

// "PATH: is a folder, not a WHAT" when path names a folder, else empty: the readers would only
// report the folder's missing data.
std::string folderMessage(const std::string& path, const char* what);
