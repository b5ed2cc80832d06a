#pragma once
// What the GIF library reports when it cannot go on: one code per failure, one text per code.
// Callers decide by the code; the text is for people (what() of the exception).
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

enum class TGIFError : uint8_t {
    geInvalidSignature,
    geUnsupportedVersion,
    geScreenColors,
    geImageColors,
    gePrematureEnd,
    geInvalidData,
    geUnknownExtension,
    geExtensionIntroducer,
    geExtensionLabel,
    geAppExtensionSize,
    geCircularTable,
    geInvalidDimensions,
    geWidthTooSmall,
    geHeightTooSmall,
    geImageEmpty,
    gePixelCoordinates,
    geListIndex, // detail: the index
    geColorTableEmpty,
    geColorTableOverflow,
    geColorNotInTable,
    geBitsPerPixel,
    geBitmapList,
    geUnsupportedColorReduction,
    geUnsupportedAssign,
    geStreamOperation,
    geStreamWrite,
    geCannotOpen, // detail: the host path
    geCannotWrite, // detail: the host path
};
inline constexpr int kGIFErrorCount = int(TGIFError::geCannotWrite) + 1;

// The code's text with the detail put in where the text has a place for one.
std::string GIFErrorText(TGIFError error, const std::string& detail = {});

// Prints the text without detail (test failures name the error this way).
std::ostream& operator<<(std::ostream& out, TGIFError error);

class GIFException : public std::runtime_error {
public:
    explicit GIFException(TGIFError error, const std::string& detail = {}) :
        std::runtime_error(GIFErrorText(error, detail)),
        error_(error)
    {
    }
    TGIFError Error() const { return error_; }

private:
    TGIFError error_;
};
