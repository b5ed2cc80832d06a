// Picture optimisation: every step keeps what a viewer shows (CompositeTimeline) and only makes
// the stream smaller.
#include "gif/GIFOptimize.h"
#include "gif/GIFImage.h"
#include "gif/internal/GIFScreen.h"
#include "gif/internal/LZW.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {
// True when each extension is a graphic control (label 0xF9); a frame with no extensions also
// counts.
bool holdsOnlyGraphicControl(TGIFSubImage& frame)
{
    for (int i = 0; i < frame.Extensions().Count(); ++i)
        if (frame.Extensions().Extensions(i)->GetExtensionType() != 0xF9)
            return false;
    return true;
}

// Adds a graphic control at the front of the list when the frame has none, and returns whatever
// the frame reports as its graphic control after that insert.
TGIFGraphicControlExtension& graphicControl(TGIFSubImage& frame)
{
    if (!frame.GraphicControlExtension()) {
        auto* gce = new TGIFGraphicControlExtension(&frame);
        frame.Extensions().Insert(0, gce);
    }
    return *frame.GraphicControlExtension();
}

int frameDelay(const TGIFSubImage& frame)
{
    // A frame without a graphic control counts as delay 0.
    return frame.GraphicControlExtension() ? frame.GraphicControlExtension()->Delay() : 0;
}

// ---- ooCleanup ----------------------------------------------------------------------------

std::string applicationBytes(TGIFUnknownAppExtension& app)
{
    // The block's full serialised bytes, used to tell two application blocks apart.
    TMemoryStream out;
    app.SaveToStream(out);
    return std::string(out.Data().begin(), out.Data().end());
}

// Two passes: the first drops graphic controls, loop counts and application blocks that add
// nothing; the second moves the extensions of frames without pixels onto the next frame that has
// pixels.
void cleanup(TGIFImage& gif)
{
    TGIFImageList& frames = gif.Images();
    // Both are kept across frames, so only the first loop block and the first copy of each
    // application block in the whole picture stay.
    bool loopSeen = false;
    std::vector<std::string> unknownSeen;
    for (int i = 0; i < frames.Count(); ++i) {
        TGIFSubImage& frame = *frames.SubImages(i);
        TGIFExtensionList& extensions = frame.Extensions();
        // What the frame shows as transparent now, whichever graphic control marked it.
        const int transparent = FrameTransparentIndex(frame);
        // j advances only when the extension stays, since Delete shifts the later ones down.
        for (int j = 0; j < extensions.Count();) {
            TGIFExtension* extension = extensions.Extensions(j);
            bool useless = false;
            if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
                // Only the frame's first graphic control counts; one that asks for nothing is noise.
                useless = gce != frame.GraphicControlExtension() || frame.Empty() ||
                    (transparent < 0 && !gce->UserInput() && gce->DisposalValue() == 0 && gce->Delay() == 0);
            } else if (dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
                useless = loopSeen; // viewers read the first loop count only
                loopSeen = true;
            } else if (auto* app = dynamic_cast<TGIFUnknownAppExtension*>(extension)) {
                // Some encoders repeat the same application block on every frame: once tells all.
                useless = std::any_of(unknownSeen.begin(), unknownSeen.end(),
                                      [&](const std::string& seen) { return seen == applicationBytes(*app); });
                if (!useless)
                    unknownSeen.push_back(applicationBytes(*app));
            }
            // Delete also frees the extension.
            if (useless)
                extensions.Delete(j);
            else
                ++j;
        }
        // A graphic control going clears the frame's transparency even when it was not the one in
        // use; the one that stays now says it.
        if (transparent >= 0 && !frame.Empty()) {
            // Restores the transparency read before the loop: a frame that showed index 5 as
            // transparent has 5 written again into the graphic control it kept or got.
            TGIFGraphicControlExtension& gce = graphicControl(frame);
            gce.SetTransparentColorIndex(uint8_t(transparent));
            gce.SetTransparent(true);
        }
    }
    // A frame of extensions alone hands them to the next frame with pixels, where a reader puts them.
    for (int i = 0; i < frames.Count(); ++i) {
        TGIFSubImage& frame = *frames.SubImages(i);
        if (!frame.Empty())
            continue;
        // Finds the first later frame with pixels.
        int next = i + 1;
        while (next < frames.Count() && frames.SubImages(next)->Empty())
            ++next;
        if (next == frames.Count())
            break; // extensions after the last picture stay where they are
        TGIFSubImage& target = *frames.SubImages(next);
        // Walking backwards and inserting each copy at 0 keeps the original order in front of the
        // target's own extensions: [A,B] onto [X] gives [B,X], then [A,B,X]. Graphic controls are
        // not copied and go with the deleted frame.
        for (int j = frame.Extensions().Count() - 1; j >= 0; --j) {
            const TGIFExtension* extension = frame.Extensions().Extensions(j);
            if (extension->GetExtensionType() == 0xF9)
                continue;
            // The copy is made through the extension's own class and freed if Assign fails, since
            // it is not listed yet.
            TGIFExtension* copy = extension->ClassType()->Create(&target);
            try {
                copy->Assign(extension);
            } catch (...) {
                delete copy;
                throw;
            }
            target.Extensions().Insert(0, copy);
        }
        // i-- makes the loop look at the same index again, which now holds the next frame.
        frames.Delete(i--);
    }
}

// ---- ooMerge ------------------------------------------------------------------------------

void merge(TGIFImage& gif)
{
    // The screen composites the frames in order; when it is not valid the picture is left as it
    // is.
    TGIFScreen screen(gif);
    if (!screen.Valid())
        return;
    TGIFImageList& frames = gif.Images();
    TGIFSubImage* kept = nullptr;
    std::vector<QRgb> keptShown;
    // A frame that changes nothing on the screen is folded into the last kept frame, whose delay
    // grows by its own.
    for (int i = 0; i < frames.Count(); ++i) {
        TGIFSubImage& frame = *frames.SubImages(i);
        if (frame.Empty())
            continue;
        const std::vector<QRgb> before = screen.Pixels();
        screen.Draw(frame);
        std::vector<QRgb> shown = screen.Pixels();
        screen.Dispose(frame);
        // Three snapshots are compared: before drawing, after drawing, and after disposal.
        const bool drewNothing = shown == before;
        const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
        // Folding needs all of these: the drawing changed no pixel, the screen still shows exactly
        // what the kept frame showed, disposal changes nothing, the frame holds only graphic
        // controls, it waits for no user input, and the summed delay fits 16 bits. Delays 10 and
        // 20 give the kept frame 30, while 40000 and 30000 keep both frames.
        if (kept && drewNothing && before == keptShown && screen.Pixels() == before && holdsOnlyGraphicControl(frame) &&
            !(gce && gce->UserInput()) && frameDelay(*kept) + frameDelay(frame) <= 65535) {
            const int delay = frameDelay(*kept) + frameDelay(frame);
            // When the summed delay is 0, no graphic control is added for it.
            if (delay > 0)
                graphicControl(*kept).SetDelay(delay);
            // i-- makes the loop look at the same index again, which now holds the following
            // frame.
            frames.Delete(i--);
            continue;
        }
        // keptShown is what the kept frame displays before its disposal, which later frames must
        // match in order to be folded.
        kept = &frame;
        keptShown = std::move(shown);
    }
}

// ---- ooCrop -------------------------------------------------------------------------------

// Bytes the image data of pixels would take.
int64_t encodedSize(TGIFSubImage& frame, const std::vector<uint8_t>& pixels, int width, int height)
{
    // Measures by compressing into memory with the frame's table depth (8 bits without a table)
    // and its interlace setting.
    const TGIFColorMap* map = frame.ActiveColorMap();
    const int bits = map && map->Count() > 0 ? map->GetBitsPerPixel() : 8;
    TMemoryStream out;
    CompressFrame(out, frame.Image() ? frame.Image()->Compression() : GIFImageDefaultCompression, bits, 256,
                  pixels.data(), frame.Interlaced(), height, width);
    return out.Size();
}

// Pixels where colour and clear differ may take either value: runs the coder's own steps and picks,
// pixel by pixel, the value that continues the current string (else the transparent index, which
// starts the longest strings on unchanged ground).
std::vector<uint8_t> chooseForLZW(TGIFSubImage& frame, const std::vector<uint8_t>& colour,
                                  const std::vector<uint8_t>& clear, int width, int height, bool preferClear)
{
    const TGIFColorMap* map = frame.ActiveColorMap();
    // The code size is at least 2 bits; the first free code lies past the roots plus the clear and
    // end codes, 258 for 8 bits.
    const int bits = std::max(2, map && map->Count() > 0 ? map->GetBitsPerPixel() : 8);
    const int firstFree = (1 << bits) + 2;
    auto table = std::make_unique<THashTable>();
    int next = firstFree;
    std::vector<uint8_t> out(colour.size());
    std::vector<int> rows;
    // Rows are visited in the order the coder writes them; an interlaced frame of height 5 gives
    // rows 0, 4, 2, 1, 3.
    static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (frame.Interlaced() ? 4 : 1); ++pass)
        for (int y = frame.Interlaced() ? kStart[pass] : 0; y < height; y += frame.Interlaced() ? kStep[pass] : 1)
            rows.push_back(y);
    // The string carries across row ends because the image data is one code stream.
    int prefix = -1;
    for (int y : rows) {
        for (size_t i = size_t(y) * size_t(width), end = i + size_t(width); i < end; ++i) {
            const uint8_t a = colour[i], b = clear[i];
            // The very first pixel takes its clear value and starts the first string.
            if (prefix < 0) {
                prefix = out[i] = b;
                continue;
            }
            const uint8_t first = preferClear ? b : a, second = preferClear ? a : b;
            int slot = -1;
            int code = table->Lookup(uint32_t(prefix) << 8 | first, slot);
            uint8_t chosen = first;
            // When the preferred value ends the string and the other value differs, the other is
            // tried. With preferClear false, the clear value is taken even when it also misses;
            // with preferClear true, the colour value is taken only if it continues the string.
            if (code < 0 && b != a) {
                int other = -1;
                code = table->Lookup(uint32_t(prefix) << 8 | second, other);
                if (code >= 0 || !preferClear) {
                    chosen = second; // a new string starts on the transparent index either way
                    slot = code >= 0 ? slot : other;
                }
            }
            out[i] = chosen;
            // A continued string: its code becomes the new prefix.
            if (code >= 0) {
                prefix = code;
                continue;
            }
            // The table is cleared when the codes run out or no slot was found, in the way a coder
            // resets; otherwise the new string gets the next code.
            if (next > 4094 || slot < 0) {
                table->Clear();
                next = firstFree;
            } else {
                table->Store(slot, uint32_t(prefix) << 8 | chosen, next++);
            }
            prefix = chosen;
        }
    }
    return out;
}

// Copies box out of a buffer with the given row stride; box is in frame coordinates.
std::vector<uint8_t> cut(const uint8_t* pixels, int stride, const QRect& box)
{
    std::vector<uint8_t> out(size_t(box.width()) * size_t(box.height()));
    for (int y = 0; y < box.height(); ++y)
        std::memcpy(out.data() + size_t(y) * size_t(box.width()), pixels + int64_t(box.top() + y) * stride + box.left(),
                    size_t(box.width()));
    return out;
}

// The frame shrinks to the box of the pixels that change the screen, and the pixels inside that
// leave the screen as it was become transparent when that makes the data smaller.
void cropFrame(TGIFSubImage& frame, const TGIFScreen& screen)
{
    const int x0 = frame.Left(), y0 = frame.Top(), width = frame.Width(), height = frame.Height();
    // Only the part of the frame that lies on the logical screen is examined.
    const QRect visible = frame.BoundsRect() & QRect(0, 0, screen.Width(), screen.Height());
    if (visible.isEmpty())
        return;
    const QList<QRgb> palette = frame.GetPalette();
    const TGIFColorMap* map = frame.ActiveColorMap();
    // Without a table, all 256 indices are possible.
    const int tableSize = map && map->Count() > 0 ? map->Count() : 256;
    // A transparent index past the table cannot be written for pixels: another one is chosen.
    const int oldTransparent = FrameTransparentIndex(frame);
    // An index past the table counts as no transparency: with 16 entries and index 20, a new one
    // is looked for.
    const bool wasTransparent = oldTransparent >= 0 && oldTransparent < tableSize;
    int transparent = wasTransparent ? FrameTransparentIndex(frame) : -1;
    // The first table index that no pixel uses becomes the new transparent index; when every entry
    // is used, transparent stays -1 and no pixel can be replaced.
    bool used[256] = {};
    for (int64_t i = 0; i < frame.DataSize(); ++i)
        used[frame.Data()[i]] = true;
    if (!wasTransparent) {
        for (int i = 0; map && i < map->Count(); ++i)
            if (!used[i]) {
                transparent = i;
                break;
            }
    }
    std::vector<uint8_t> replaced(frame.Data(), frame.Data() + frame.DataSize());
    QRect change;
    bool anyReplaced = false;
    // Per row: pixels already transparent are skipped, pixels equal to what the screen shows
    // become transparent in replaced, and the rest widen the change box.
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        uint8_t* row = replaced.data() + int64_t(y - y0) * width;
        int first = -1, last = -1;
        for (int x = visible.left(); x <= visible.right(); ++x) {
            uint8_t& index = row[x - x0];
            if (index == transparent || index == oldTransparent)
                continue;
            // The screen is compared with the palette colour made opaque.
            if (screen.At(x, y) == (palette[index] | 0xFF000000u)) {
                if (transparent >= 0) {
                    index = uint8_t(transparent);
                    anyReplaced = true;
                }
                continue;
            }
            if (first < 0)
                first = x;
            last = x;
        }
        if (first >= 0)
            change |= QRect(first, y, last - first + 1, 1);
    }
    // Clearing to the background covers the frame's whole box, so that box stays (within the screen).
    QRect box = FrameDisposal(frame) == dmBackground ? visible : change;
    // When nothing would change, a 1x1 frame at the visible top-left corner stays.
    if (box.isEmpty())
        box = QRect(visible.topLeft(), QSize(1, 1));
    // Into frame coordinates for cut.
    box.translate(-x0, -y0);
    std::vector<uint8_t> pixels = cut(frame.Data(), width, box);
    if (anyReplaced) {
        std::vector<uint8_t> clear = cut(replaced.data(), width, box);
        // A mix often codes best: each unchanged pixel takes whichever of its two values the
        // string being coded can go on with.
        const int64_t extra = wasTransparent || frame.GraphicControlExtension() ? 0 : 8;
        int64_t clearSize = encodedSize(frame, clear, box.width(), box.height());
        // Keeps the smallest of the all-transparent data and the two mixes.
        for (bool preferClear : {true, false}) {
            std::vector<uint8_t> mixed = chooseForLZW(frame, pixels, clear, box.width(), box.height(), preferClear);
            const int64_t mixedSize = encodedSize(frame, mixed, box.width(), box.height());
            if (mixedSize < clearSize) {
                clear = std::move(mixed);
                clearSize = mixedSize;
            }
        }
        // The transparent form is used only when it is strictly smaller, counting the extra block.
        if (clearSize + extra < encodedSize(frame, pixels, box.width(), box.height())) {
            pixels = std::move(clear);
            if (!wasTransparent) {
                TGIFGraphicControlExtension& gce = graphicControl(frame);
                gce.SetTransparentColorIndex(uint8_t(transparent));
                gce.SetTransparent(true);
            }
        }
    }
    box.translate(x0, y0);
    // Width and height are set first, then the position; the resize keeps pixels that still fit,
    // and the memcpy below then overwrites all of them with the box's pixels, which are box width
    // by box height bytes.
    if (box != frame.BoundsRect() || height != box.height()) {
        frame.SetBounds(3, box.width());
        frame.SetBounds(4, box.height());
        frame.SetBounds(1, box.left());
        frame.SetBounds(2, box.top());
    }
    std::memcpy(frame.Data(), pixels.data(), pixels.size());
    // The cached rendering no longer matches the pixels.
    frame.FreeBitmap();
}

void crop(TGIFImage& gif)
{
    // The screen advances past each frame after it is cropped, so every frame is compared with
    // what a viewer shows just before it.
    TGIFScreen screen(gif);
    if (!screen.Valid())
        return;
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage& frame = *gif.Images().SubImages(i);
        if (frame.Empty())
            continue;
        cropFrame(frame, screen);
        screen.Draw(frame);
        screen.Dispose(frame);
    }
}

// ---- ooReduceColors -----------------------------------------------------------------------

// Frames with local tables move to one global table when all shown colours fit in it (lossless).
void shareColors(TGIFImage& gif)
{
    // Stops without change as soon as a frame has no usable table, a pixel lies past its table, or
    // the colours no longer fit.
    TGIFImageList& frames = gif.Images();
    std::vector<TColor> colors;
    bool anyLocal = false, anyTransparent = false;
    // Returns colors.size() when the colour is not collected yet.
    const auto indexOf = [&](TColor c) { return int(std::find(colors.begin(), colors.end(), c) - colors.begin()); };
    for (int i = 0; i < frames.Count(); ++i) {
        TGIFSubImage& frame = *frames.SubImages(i);
        if (frame.Empty())
            continue;
        TGIFColorMap* map = frame.ActiveColorMap();
        if (!map || map->Count() == 0)
            return;
        anyLocal = anyLocal || frame.ColorMap().Count() > 0;
        const int transparent = FrameTransparentIndex(frame);
        anyTransparent = anyTransparent || transparent >= 0;
        TUsageCount use{};
        for (int64_t p = 0; p < frame.DataSize(); ++p)
            ++use[frame.Data()[p]];
        for (int c = 0; c < 256; ++c) {
            // The transparent index needs no colour of its own.
            if (!use[size_t(c)] || c == transparent)
                continue;
            if (c >= map->Count())
                return;
            const TColor color = map->GetColor(c);
            if (indexOf(color) == int(colors.size())) {
                colors.push_back(color);
                // One slot is reserved once any frame is transparent; a transparent frame seen
                // later is caught by the check after the loop.
                if (colors.size() + anyTransparent > 256)
                    return;
            }
        }
    }
    if (!anyLocal || colors.size() + anyTransparent > 256)
        return;
    TGIFColorMap& global = gif.GetColorMap();
    int background = 0;
    // The background colour gets its own entry when there is room; without room the background
    // index becomes 0.
    if (global.Count() > gif.GetBackgroundColorIndex()) {
        background = indexOf(global.GetColor(gif.GetBackgroundColorIndex()));
        if (background == int(colors.size()) && colors.size() + anyTransparent < 256)
            colors.push_back(global.GetColor(gif.GetBackgroundColorIndex()));
        else if (background == int(colors.size()))
            background = 0;
    }
    // All transparent frames share this one slot after the colours.
    const int transparentSlot = int(colors.size());
    for (int i = 0; i < frames.Count(); ++i) {
        TGIFSubImage& frame = *frames.SubImages(i);
        if (frame.Empty())
            continue;
        TGIFColorMap& map = *frame.ActiveColorMap();
        TColorIndexMap remap{};
        for (int c = 0; c < map.Count(); ++c)
            remap[size_t(c)] = uint8_t(std::min(indexOf(map.GetColor(c)), 255));
        const int transparent = FrameTransparentIndex(frame);
        if (transparent >= 0) {
            remap[size_t(transparent)] = uint8_t(transparentSlot);
            // Each frame's transparent index moves to the shared slot.
            frame.GraphicControlExtension()->SetTransparentColorIndex(uint8_t(transparentSlot));
        }
        for (int64_t p = 0; p < frame.DataSize(); ++p)
            frame.Data()[p] = remap[frame.Data()[p]];
        // With its local table cleared, the frame draws from the global table.
        frame.ColorMap().Clear();
        frame.FreeBitmap();
    }
    std::vector<TGIFColor> table;
    for (TColor c : colors)
        table.push_back(TGIFColor{uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
    if (anyTransparent)
        table.push_back(TGIFColor{});
    global.ImportColorMap(table.data(), int(table.size()));
    gif.Header().SetBackgroundColorIndex(uint8_t(background));
}

// ---- ooColorMap ---------------------------------------------------------------------------

// Orders one table by use, drops what nothing uses. frames: those drawn with the table.
void optimizeTable(TGIFColorMap& map, const std::vector<TGIFSubImage*>& frames, int* background)
{
    if (map.Count() == 0)
        return;
    TUsageCount use{};
    for (TGIFSubImage* frame : frames) {
        for (int64_t p = 0; p < frame->DataSize(); ++p)
            ++use[frame->Data()[p]];
        const int transparent = FrameTransparentIndex(*frame);
        // A transparent index that no pixel uses shows nothing, so transparency is switched off.
        if (transparent >= 0 && use[size_t(transparent)] == 0)
            frame->GraphicControlExtension()->SetTransparent(false); // nothing is transparent
    }
    // A pixel past the table stops the step, though any transparency switched off above stays off.
    for (int c = map.Count(); c < 256; ++c)
        if (use[size_t(c)])
            return; // damaged pixels: leave the table as it is
    // Counting the background as used keeps its colour in the table.
    if (background && *background < map.Count() && use[size_t(*background)] == 0)
        use[size_t(*background)] = 1; // the background colour stays what it was
    std::vector<int> order(size_t(map.Count()));
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps table order among equal counts: uses {0:5, 1:0, 2:9} give the order 2,
    // 0, 1; two entries are kept, and 2 maps to 0 and 0 maps to 1.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return use[size_t(a)] > use[size_t(b)]; });
    int kept = 0;
    while (kept < map.Count() && use[size_t(order[size_t(kept)])] > 0)
        ++kept;
    if (kept == 0)
        return;
    TColorIndexMap remap{};
    std::vector<TGIFColor> table(static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i) {
        table[size_t(i)] = map.Data()[order[size_t(i)]];
        remap[size_t(order[size_t(i)])] = uint8_t(i);
    }
    for (TGIFSubImage* frame : frames) {
        for (int64_t p = 0; p < frame->DataSize(); ++p)
            frame->Data()[p] = remap[frame->Data()[p]];
        if (TGIFGraphicControlExtension* gce = frame->GraphicControlExtension())
            gce->SetTransparentColorIndex(frame->Transparent() ? remap[gce->TransparentColorIndex()] : 0);
        frame->FreeBitmap();
    }
    if (background)
        *background = *background < map.Count() ? remap[size_t(*background)] : 0;
    map.ImportColorMap(table.data(), kept);
    // Sets the sort flag that Prepare writes into the header.
    map.SetOptimized(true);
}

// Each frame with a local table is optimised alone; the frames without one share the global table
// together with the background index.
void optimizeColorMaps(TGIFImage& gif)
{
    std::vector<TGIFSubImage*> globalUsers;
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage* frame = gif.Images().SubImages(i);
        if (frame->Empty())
            continue;
        if (frame->ColorMap().Count() > 0)
            optimizeTable(frame->ColorMap(), {frame}, nullptr);
        else
            globalUsers.push_back(frame);
    }
    int background = gif.GetBackgroundColorIndex();
    optimizeTable(gif.GetColorMap(), globalUsers, &background);
    gif.Header().SetBackgroundColorIndex(uint8_t(background));
}
int64_t savedSize(TGIFImage& gif)
{
    TMemoryStream out;
    try {
        gif.SaveToStream(out);
    } catch (const GIFException&) {
        // -1 means the picture cannot be saved at all.
        return -1;
    }
    return out.Size();
}

// Runs a step that usually pays; undoes it when the picture would come out larger.
template <class Step>
void keepIfSmaller(TGIFImage& gif, Step step)
{
    // A full copy is taken first so the step can be undone.
    TGIFImage before;
    before.Assign(&gif);
    const int64_t size = savedSize(gif);
    step(gif);
    const int64_t after = savedSize(gif);
    // The step is undone when it made the picture larger or unsaveable; equal size keeps it, and
    // so does a picture that could not be saved before.
    if (size >= 0 && (after < 0 || after > size))
        gif.Assign(&before);
}
} // namespace

// The steps run in a fixed order: cleanup, merge, crop, then the two colour steps, each of which
// is kept only if it does not grow the picture.
void TGIFImage::Optimize(TGIFOptimizeOptions options)
{
    // Painting is stopped before the frames change.
    PaintStop();
    // The trial saves and copies inside are no progress of the caller's.
    struct Quiet {
        TGIFImage& gif;
        TProgressEvent progress;
        // Restores the caller's handler on every exit, thrown exceptions included.
        ~Quiet() { gif.OnProgress = std::move(progress); }
    } quiet{*this, std::move(OnProgress)};
    OnProgress = nullptr;
    if (options.Contains(ooCleanup))
        cleanup(*this);
    if (options.Contains(ooMerge))
        merge(*this);
    if (options.Contains(ooCrop))
        crop(*this);
    if (options.Contains(ooReduceColors))
        keepIfSmaller(*this, shareColors);
    if (options.Contains(ooColorMap))
        keepIfSmaller(*this, optimizeColorMaps);
    Pack();
    Changed();
}
