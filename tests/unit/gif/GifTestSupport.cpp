/*
 * Test helpers that use giflib as an independent GIF reader and writer, and that build GIF byte
 * strings by hand. slurpWithGiflib decodes bytes through giflib's in-memory reader into a PeerGif,
 * and writeWithGiflib encodes EGifFrame lists into a byte vector. GifBytes appends blocks to its
 * public `bytes` vector through chained calls, and its frame data is compressed by the project's
 * own LZW encoder. testColors is shared by all three, so hand-built, giflib-written and
 * giflib-read colour tables can be compared entry by entry. loadBytes and saved run a TGIFImage
 * over memory streams.
 */
#include "GifTestSupport.h"

#include "gif/internal/LZW.h"

#include "GiflibMemory.h"
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from parsing as a function declaration. A file that cannot
    // be opened yields an empty vector.
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

namespace {
// A null map, meaning the GIF has no such table, gives an empty vector, so "no table" and "empty
// table" compare alike.
std::vector<TGIFColor> colorsOf(const ColorMapObject* map)
{
    std::vector<TGIFColor> colors;
    if (map)
        for (int i = 0; i < map->ColorCount; ++i)
            colors.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue});
    return colors;
}

// The caller owns the returned map and must release it with GifFreeMapObject.
ColorMapObject* makeColorMap(int bits)
{
    const std::vector<TGIFColor> colors = testColors(bits);
    std::vector<GifColorType> entries;
    for (const TGIFColor& c : colors)
        entries.push_back({c.Red, c.Green, c.Blue});
    return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}
} // namespace

bool slurpWithGiflib(const std::vector<uint8_t>& bytes, PeerGif& out)
{
    giflibmem::Reader reader{&bytes};
    int error = 0;
    GifFileType* file = DGifOpen(&reader, giflibmem::read, &error);
    if (!file) {
        ADD_FAILURE() << "giflib cannot open: " << GifErrorString(error);
        return false;
    }
    // DGifSlurp reads every frame and extension into SavedImages; on failure the opened file still
    // has to be closed.
    if (DGifSlurp(file) != GIF_OK) {
        ADD_FAILURE() << "giflib cannot read: " << GifErrorString(file->Error);
        DGifCloseFile(file, &error);
        return false;
    }
    // Resetting clears frames from an earlier call and restores loopCount to -1, which the loop
    // test below depends on.
    out = PeerGif{};
    out.width = file->SWidth;
    out.height = file->SHeight;
    out.background = file->SBackGroundColor;
    out.globalColors = colorsOf(file->SColorMap);
    for (int i = 0; i < file->ImageCount; ++i) {
        const SavedImage& image = file->SavedImages[i];
        PeerFrame f;
        f.left = image.ImageDesc.Left;
        f.top = image.ImageDesc.Top;
        f.width = image.ImageDesc.Width;
        f.height = image.ImageDesc.Height;
        f.interlaced = image.ImageDesc.Interlace;
        f.localColors = colorsOf(image.ImageDesc.ColorMap);
        f.pixels.assign(image.RasterBits, image.RasterBits + size_t(f.width) * size_t(f.height));
        GraphicsControlBlock gcb;
        // This fails when the frame has no graphic control extension, leaving hasGCB false and
        // transparentIndex at -1.
        if (DGifSavedExtensionToGCB(file, i, &gcb) == GIF_OK) {
            f.hasGCB = true;
            f.delay = gcb.DelayTime;
            f.disposal = gcb.DisposalMode;
            f.transparentIndex = gcb.TransparentColor;
        }
        // giflib stores each further data sub-block as a CONTINUE_EXT_FUNC_CODE block after its
        // introducing block, so these flags remember the kind of the last introducing block. Every
        // comment sub-block becomes one string. In an application block the first block is the
        // identifier, and a loop sub-block is a continuation whose first byte has low bits 1.
        bool inComment = false, inLoop = false;
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            const std::string data(reinterpret_cast<const char*>(block.Bytes), size_t(block.ByteCount));
            if (block.Function != CONTINUE_EXT_FUNC_CODE) {
                inComment = block.Function == COMMENT_EXT_FUNC_CODE;
                inLoop =
                    block.Function == APPLICATION_EXT_FUNC_CODE && (data == "NETSCAPE2.0" || data == "ANIMEXTS1.0");
            }
            if (inComment)
                f.comments.push_back(data);
            else if (inLoop && block.Function == CONTINUE_EXT_FUNC_CODE && data.size() >= 3 && (data[0] & 7) == 1 &&
                     out.loopCount < 0)
                out.loopCount = uint8_t(data[1]) | uint8_t(data[2]) << 8;
        }
        out.frames.push_back(std::move(f));
    }
    DGifCloseFile(file, &error);
    return true;
}

std::vector<uint8_t> writeWithGiflib(int width, int height, int globalBits, const std::vector<EGifFrame>& frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* file = EGifOpen(&out, giflibmem::write, &error);
    EXPECT_NE(file, nullptr);
    if (!file)
        return out;
    // Asks giflib to write a GIF89a signature, which the extensions need.
    EGifSetGifVersion(file, true);
    ColorMapObject* global = globalBits > 0 ? makeColorMap(globalBits) : nullptr;
    // Colour resolution 8 and background index 0.
    EXPECT_EQ(EGifPutScreenDesc(file, width, height, 8, 0, global), GIF_OK);
    for (const EGifFrame& f : frames) {
        // A frame whose three fields are all at their defaults gets no extension at all.
        if (f.transparentIndex >= 0 || f.delay > 0 || f.disposal > 0) {
            // Field order is disposal, user-input flag, delay, transparent index.
            GraphicsControlBlock gcb{f.disposal, false, f.delay, f.transparentIndex};
            GifByteType ext[4];
            const size_t n = EGifGCBToExtension(&gcb, ext);
            EXPECT_EQ(EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext), GIF_OK);
        }
        ColorMapObject* local = f.localBits > 0 ? makeColorMap(f.localBits) : nullptr;
        EXPECT_EQ(EGifPutImageDesc(file, f.left, f.top, f.width, f.height, f.interlaced, local), GIF_OK);
        GifFreeMapObject(local);
        std::vector<int> rows;
        if (f.interlaced) {
            // The four GIF interlace passes take rows 0, 8, 16…, then 4, 12…, then 2, 6…, then 1,
            // 3…. For height 5 the rows go out as 0, 4, 2, 1, 3.
            const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < f.height; y += step[pass])
                    rows.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y)
                rows.push_back(y);
        }
        // f.pixels is in top-to-bottom row order and must hold width*height indices; each row is
        // sliced out in pass order.
        for (int y : rows) {
            std::vector<GifPixelType> line(f.pixels.begin() + ptrdiff_t(y) * f.width,
                                           f.pixels.begin() + ptrdiff_t(y + 1) * f.width);
            EXPECT_EQ(EGifPutLine(file, line.data(), f.width), GIF_OK);
        }
    }
    GifFreeMapObject(global);
    EXPECT_EQ(EGifCloseFile(file, &error), GIF_OK);
    return out;
}

std::vector<TGIFColor> testColors(int bits)
{
    std::vector<TGIFColor> colors;
    // Entry i is (i, 255-i, i*7 cut to a byte). For bits 2 that gives (0,255,0), (1,254,7),
    // (2,253,14), (3,252,21).
    for (int i = 0; i < (1 << bits); ++i)
        colors.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    return colors;
}

// ---------------------------------------------------------------------------------------------

GifBytes& GifBytes::raw(std::initializer_list<int> values)
{
    for (int v : values)
        bytes.push_back(static_cast<uint8_t>(v));
    return *this;
}

GifBytes& GifBytes::text(const std::string& s)
{
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
}

GifBytes& GifBytes::u16(int v)
{
    // Little-endian: 0x1234 is written as 0x34, 0x12.
    return raw({v & 0xFF, (v >> 8) & 0xFF});
}

GifBytes& GifBytes::header(int width, int height, int globalBits, const std::string& signature)
{
    text(signature).u16(width).u16(height);
    // 0x80 flags a global table, 0x70 sets colour resolution 8 and the low bits hold size-1, so
    // globalBits 2 gives 0xF1. The two zeros are the background index and the aspect ratio.
    raw({globalBits > 0 ? 0x80 | 0x70 | (globalBits - 1) : 0x70, 0, 0});
    if (globalBits > 0)
        for (const TGIFColor& c : testColors(globalBits))
            raw({c.Red, c.Green, c.Blue});
    return *this;
}

GifBytes& GifBytes::gce(int disposal, int delay, int transparentIndex)
{
    // Extension introducer, GCE label and block size 4. Disposal goes in bits 2-4 and bit 0 flags
    // transparency, so disposal 2 with index 3 gives 0x09. The delay follows little-endian.
    raw({'!', 0xF9, 4, (disposal << 2) | (transparentIndex >= 0 ? 1 : 0)}).u16(delay);
    // Transparent index, then the block terminator.
    return raw({transparentIndex >= 0 ? transparentIndex : 0, 0});
}

GifBytes& GifBytes::comment(const std::vector<std::string>& lines)
{
    // Each line becomes one length-prefixed sub-block; an empty list writes only the terminator.
    raw({'!', 0xFE});
    for (const std::string& line : lines)
        raw({static_cast<int>(line.size())}).text(line);
    return raw({0});
}

GifBytes& GifBytes::application(const std::string& identifier11, const std::vector<std::vector<uint8_t>>& blocks)
{
    // The length byte is fixed at 11, so identifier11 must be exactly 11 bytes for the blocks
    // after it to line up.
    raw({'!', 0xFF, 11}).text(identifier11);
    for (const auto& block : blocks) {
        bytes.push_back(static_cast<uint8_t>(block.size()));
        bytes.insert(bytes.end(), block.begin(), block.end());
    }
    return raw({0});
}

GifBytes& GifBytes::descriptor(int left, int top, int width, int height, int packed)
{
    // ',' is the image separator that starts a descriptor.
    raw({','}).u16(left).u16(top).u16(width).u16(height);
    return raw({packed});
}

GifBytes& GifBytes::frame(int left, int top, int width, int height, std::vector<uint8_t> pixels, bool interlaced,
                          int localBits)
{
    // An empty vector stands for an all-zero frame of width*height pixels.
    if (pixels.empty())
        pixels.assign(size_t(width) * size_t(height), 0);
    // 0x40 marks interlacing; 0x80 with size-1 in the low bits marks a local table.
    int packed = interlaced ? 0x40 : 0;
    if (localBits > 0)
        packed |= 0x80 | (localBits - 1);
    descriptor(left, top, width, height, packed);
    if (localBits > 0)
        for (const TGIFColor& c : testColors(localBits))
            raw({c.Red, c.Green, c.Blue});
    TMemoryStream data;
    // Without a local table the encoder always gets 8 bits and 256 codes, whatever the global
    // table's size.
    const int bits = localBits > 0 ? localBits : 8;
    CompressFrame(data, gcLZW, bits, 1 << bits, pixels.data(), interlaced, height, width);
    bytes.insert(bytes.end(), data.Data().begin(), data.Data().end());
    return *this;
}

std::vector<uint8_t> saved(TGIFImage& gif)
{
    TMemoryStream out;
    gif.SaveToStream(out);
    return out.Data();
}

LoadResult loadBytes(TGIFImage& gif, const std::vector<uint8_t>& bytes)
{
    LoadResult result;
    // The handler captures result by reference, so it is cleared again before result is returned.
    gif.OnWarning = [&](TPersistent*, TGIFSeverity, const std::string& message) { result.warnings.push_back(message); };
    TReadOnlyMemoryStream stream(bytes);
    try {
        gif.LoadFromStream(stream);
    } catch (const GIFException& e) {
        // Only GIFException is caught; any other exception reaches the test.
        result.error = e.Error();
    }
    gif.OnWarning = nullptr;
    return result;
}
