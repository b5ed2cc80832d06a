#include "skin/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

namespace skin {
namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* mgr = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, mgr->message);
    std::longjmp(mgr->jump, 1);
}

// Warnings are ignored, except running out of data: libjpeg would pad the rest with grey.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF)
        onError(cinfo);
}

// Kept free of objects with destructors between setjmp and the last libjpeg call, so the
// longjmp out of libjpeg skips nothing that needs cleaning up.
bool decodeInto(const uint8_t* data, size_t size, QImage& out, ErrorManager& mgr)
{
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&mgr.pub);
    mgr.pub.error_exit = onError;
    mgr.pub.emit_message = onMessage;
    mgr.message[0] = 0;
    if (setjmp(mgr.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > kMaxPictureSide ||
        cinfo.image_height > kMaxPictureSide) {
        std::snprintf(mgr.message, sizeof mgr.message, "picture of %ux%u pixels is out of range", cinfo.image_width,
                      cinfo.image_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // libjpeg-turbo writes blue, green, red, pad straight into the 32-bit rows.
    cinfo.out_color_space = JCS_EXT_BGRX;
    if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK) {
        std::snprintf(mgr.message, sizeof mgr.message, "CMYK JPEG pictures are not supported");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_start_decompress(&cinfo);
    out = QImage(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), QImage::Format_RGB32);
    if (out.isNull()) {
        std::snprintf(mgr.message, sizeof mgr.message, "out of memory");
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out.scanLine(static_cast<int>(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

DecodedImage decodeJpeg(const uint8_t* data, size_t size)
{
    DecodedImage result;
    ErrorManager mgr;
    if (size == 0 || !decodeInto(data, size, result.image, mgr)) {
        result.image = QImage();
        result.error = size == 0 ? "empty file" : mgr.message;
    }
    return result;
}

} // namespace skin
