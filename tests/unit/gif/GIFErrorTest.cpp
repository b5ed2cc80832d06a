// The one place the error texts are pinned: every other test compares codes.
#include "gif/GIFError.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

namespace {

// One code and the text it must produce.
struct ErrorText {
    TGIFError error;
    const char* text; // with "x" as the detail
};

// One row per code. A text with a place for a detail shows it filled with "x", the same detail the
// test passes in.
const ErrorText kTexts[] = {
    {TGIFError::geInvalidSignature, "Invalid GIF signature"},
    {TGIFError::geUnsupportedVersion, "Unsupported GIF version"},
    {TGIFError::geScreenColors, "Invalid number of colors specified in Screen Descriptor"},
    {TGIFError::geImageColors, "Invalid number of colors specified in Image Descriptor"},
    {TGIFError::gePrematureEnd, "Premature end of data"},
    {TGIFError::geInvalidData, "Invalid GIF data"},
    {TGIFError::geUnknownExtension, "Unknown extension type"},
    {TGIFError::geExtensionIntroducer, "Invalid extension introducer"},
    {TGIFError::geExtensionLabel, "Internal error: Extension Instance does not match Extension Label"},
    {TGIFError::geAppExtensionSize, "Unsupported Application Extension block size"},
    {TGIFError::geCircularTable, "Circular decoder table entry"},
    {TGIFError::geInvalidDimensions, "Invalid image dimensions"},
    {TGIFError::geWidthTooSmall, "Image width too small for contained frames"},
    {TGIFError::geHeightTooSmall, "Image height too small for contained frames"},
    {TGIFError::geImageEmpty, "Image is empty"},
    {TGIFError::gePixelCoordinates, "Invalid pixel coordinates"},
    {TGIFError::geListIndex, "List index out of bounds (x)"},
    {TGIFError::geColorTableEmpty, "Color table is empty"},
    {TGIFError::geColorTableOverflow, "Color table overflow"},
    {TGIFError::geColorNotInTable, "Color not in color table"},
    {TGIFError::geBitsPerPixel, "Invalid Bits Per Pixel value"},
    {TGIFError::geBitmapList, "Invalid bitmap list"},
    {TGIFError::geUnsupportedColorReduction, "Unsupported color reduction"},
    {TGIFError::geUnsupportedAssign, "Object type not supported for operation"},
    {TGIFError::geStreamOperation, "Invalid stream operation"},
    {TGIFError::geStreamWrite, "Stream write error"},
    {TGIFError::geCannotOpen, "Cannot open file \"x\""},
    {TGIFError::geCannotWrite, "Cannot write file \"x\""},
};

TEST(GIFError, EveryCodeHasItsTextWordForWord)
{
    std::set<TGIFError> seen;
    for (const ErrorText& e : kTexts) {
        // Every code is formatted with the same detail "x". Texts without a place for it must come
        // out unchanged.
        EXPECT_EQ(GIFErrorText(e.error, "x"), e.text);
        seen.insert(e.error);
    }
    // The set only grows for distinct codes, so a code left out of the table, or listed twice,
    // makes the count fall short of kGIFErrorCount.
    EXPECT_EQ(int(seen.size()), kGIFErrorCount);
}

TEST(GIFError, ExceptionCarriesTheCodeAndTheTextWithItsDetail)
{
    // The detail is set inside the quotes of the text. The code is kept apart and can be read back
    // with Error().
    const GIFException open(TGIFError::geCannotOpen, "/tmp/a.gif");
    EXPECT_EQ(open.Error(), TGIFError::geCannotOpen);
    EXPECT_STREQ(open.what(), "Cannot open file \"/tmp/a.gif\"");
    const GIFException index(TGIFError::geListIndex, "7");
    EXPECT_STREQ(index.what(), "List index out of bounds (7)");
    // A text without a place for a detail stays as it is.
    EXPECT_STREQ(GIFException(TGIFError::gePrematureEnd, "ignored").what(), "Premature end of data");
    std::ostringstream out;
    // Streaming a code writes its text, with no detail.
    out << TGIFError::geStreamWrite;
    EXPECT_EQ(out.str(), "Stream write error");
}

} // namespace
