// The texts of the library's errors; they are read by people and by skin authors' tools, so they
// stay word for word as they have always been.
#include "gif/GIFError.h"

#include <array>
#include <ostream>
#include <string_view>

namespace {
// "%" stands for the detail.
constexpr std::array<std::string_view, kGIFErrorCount> kTexts = {
    "Invalid GIF signature",
    "Unsupported GIF version",
    "Invalid number of colors specified in Screen Descriptor",
    "Invalid number of colors specified in Image Descriptor",
    "Premature end of data",
    "Invalid GIF data",
    "Unknown extension type",
    "Invalid extension introducer",
    "Internal error: Extension Instance does not match Extension Label",
    "Unsupported Application Extension block size",
    "Circular decoder table entry",
    "Invalid image dimensions",
    "Image width too small for contained frames",
    "Image height too small for contained frames",
    "Image is empty",
    "Invalid pixel coordinates",
    "List index out of bounds (%)",
    "Color table is empty",
    "Color table overflow",
    "Color not in color table",
    "Invalid Bits Per Pixel value",
    "Invalid bitmap list",
    "Unsupported color reduction",
    "Object type not supported for operation",
    "Invalid stream operation",
    "Stream write error",
    "Cannot open file \"%\"",
    "Cannot write file \"%\"",
};
} // namespace

std::string GIFErrorText(TGIFError error, const std::string& detail)
{
    const auto index = size_t(error);
    // A code beyond the table gets a generic text instead of reading past the array.
    if (index >= kTexts.size())
        return "Unknown GIF error";
    std::string text(kTexts[index]);
    // Only the first "%" is replaced. For example, geListIndex with detail "7" gives "List index
    // out of bounds (7)". Texts without "%" ignore the detail.
    if (const size_t at = text.find('%'); at != std::string::npos)
        text.replace(at, 1, detail);
    return text;
}

std::ostream& operator<<(std::ostream& out, TGIFError error)
{
    // With no detail, the place for it becomes empty, as in "Cannot open file """.
    return out << GIFErrorText(error);
}
