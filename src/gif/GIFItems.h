#pragma once
// The stream items of a GIF picture: the header, frames, colour tables and trailer, and the lists
// that own them (part of GIFImage.h; the extensions build on these).
#include "gif/GIFPaint.h"
#include "gif/GIFRecords.h"
#include "gif/GIFStream.h"
#include "gif/GIFTypes.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------

class TGIFImage;
class TGIFSubImage;
class TGIFExtension;
class TGIFGraphicControlExtension;
class TGIFPainter;

// Root of everything that can be assigned and that sends warnings and progress.
class TPersistent {
public:
    virtual ~TPersistent() = default;
    // Copies source into this object; an unsupported source raises
    // "Object type not supported for operation".
    virtual void Assign(const TPersistent* source);
};

using TGIFWarning = std::function<void(TPersistent* sender, TGIFSeverity severity, const std::string& message)>;
using TProgressEvent = std::function<void(TPersistent* sender, TProgressStage stage, uint8_t percentDone,
                                          bool redrawNow, const QRect& rect, const std::string& message)>;
using TGIFStrings = std::vector<std::string>;
using TUsageCount = std::array<int64_t, 256>;
using TColorIndexMap = std::array<uint8_t, 256>;

// Base of the stream items: header, frames, extensions, trailer.
class TGIFItem : public TPersistent {
public:
    explicit TGIFItem(TGIFImage* image) : image_(image) { }
    // The lowest GIF version the item needs.
    virtual TGIFVersion GetVersion() const { return gv87a; }
    virtual void Warning(TGIFSeverity severity, const std::string& message);
    virtual void SaveToStream(TStream& stream) = 0;
    virtual void LoadFromStream(TStream& stream) = 0;
    void SaveToFile(const std::string& hostPath);
    void LoadFromFile(const std::string& hostPath);
    TGIFImage* Image() const { return image_; }

protected:
    TGIFImage* image_; // not owned
};

// An owning, ordered list of items.
class TGIFList : public TPersistent {
public:
    explicit TGIFList(TGIFImage* image) : image_(image) { }
    ~TGIFList() override;
    TGIFList(const TGIFList&) = delete;
    TGIFList& operator=(const TGIFList&) = delete;

    virtual void Warning(TGIFSeverity severity, const std::string& message);
    virtual void SaveToStream(TStream& stream);
    virtual void LoadFromStream(TStream& stream, TPersistent* parent) = 0;

    int Add(TGIFItem* item); // takes ownership
    void Clear(); // frees all items
    void Delete(int index); // frees the item
    void Exchange(int a, int b);
    TGIFItem* First() const { return Items(0); }
    TGIFItem* Last() const { return Items(Count() - 1); }
    int IndexOf(const TGIFItem* item) const;
    void Insert(int index, TGIFItem* item); // takes ownership
    void Move(int from, int to);
    int Remove(TGIFItem* item); // gives ownership back to the caller; -1 when not listed
    int Count() const { return static_cast<int>(items_.size()); }
    TGIFItem* Items(int index) const;
    TGIFImage* Image() const { return image_; }

protected:
    void CheckIndex(int index) const;
    std::vector<TGIFItem*> items_;
    TGIFImage* image_; // not owned
};

class TGIFImageList : public TGIFList {
public:
    using TGIFList::TGIFList;
    void LoadFromStream(TStream& stream, TPersistent* parent) override;
    TGIFSubImage* SubImages(int index) const;
};

class TGIFExtensionList : public TGIFList {
public:
    using TGIFList::TGIFList;
    void LoadFromStream(TStream& stream, TPersistent* parent) override;
    TGIFExtension* Extensions(int index) const;
};

// A colour table of at most 256 entries.
class TGIFColorMap : public TPersistent {
public:
    TGIFColorMap() = default;
    virtual void Warning(TGIFSeverity severity, const std::string& message) = 0;
    virtual void BuildHistogram(TUsageCount& histogram) = 0;
    virtual void MapImages(const TColorIndexMap& map) = 0;
    virtual void Optimize() = 0;
    virtual void Changed() = 0;

    void LoadFromStream(TStream& stream, int count);
    void SaveToStream(TStream& stream) const;
    void Clear();
    int Add(TColor color);
    int AddUnique(TColor color);
    int IndexOf(TColor color) const;
    void Delete(int index);
    TColor GetColor(int index);
    void SetColor(int index, TColor color);
    int Count() const { return count_; }
    int Capacity() const { return static_cast<int>(data_.size()); }
    void SetCapacity(int capacity);
    int GetBitsPerPixel() const;
    bool Optimized() const { return optimized_; }
    void SetOptimized(bool optimized) { optimized_ = optimized; }
    const TGIFColor* Data() const { return data_.data(); }

    void ImportPalette(const QList<QRgb>& palette);
    void ImportColorTable(const void* rgbQuads, int count); // blue, green, red, reserved per entry
    void ImportColorMap(const TGIFColor* map, int count);
    void ImportDIBColors(const QImage& image);
    QList<QRgb> ExportPalette() const;
    void Assign(const TPersistent* source) override;

protected:
    // Sorts the table by use, most used first, and rewrites the pixels that refer to it.
    void SortByUse();

private:
    std::vector<TGIFColor> data_;
    int count_ = 0;
    bool optimized_ = false;
};

class TGIFHeader;

class TGIFGlobalColorMap : public TGIFColorMap {
public:
    explicit TGIFGlobalColorMap(TGIFHeader* header) : header_(header) { }
    void Warning(TGIFSeverity severity, const std::string& message) override;
    void BuildHistogram(TUsageCount& histogram) override;
    void MapImages(const TColorIndexMap& map) override;
    void Optimize() override { SortByUse(); }
    void Changed() override;

private:
    TGIFHeader* header_;
};

class TGIFLocalColorMap : public TGIFColorMap {
public:
    explicit TGIFLocalColorMap(TGIFSubImage* frame) : frame_(frame) { }
    void Warning(TGIFSeverity severity, const std::string& message) override;
    void BuildHistogram(TUsageCount& histogram) override;
    void MapImages(const TColorIndexMap& map) override;
    void Optimize() override { SortByUse(); }
    void Changed() override;

private:
    TGIFSubImage* frame_;
};

// Logical screen descriptor and global colour table.
class TGIFHeader : public TGIFItem {
public:
    explicit TGIFHeader(TGIFImage* image);
    void Assign(const TPersistent* source) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void Clear();
    // Rebuilds the packed fields from the colour tables before writing.
    void Prepare();

    TGIFScreenRec& ScreenRec() { return screen_; }
    const TGIFScreenRec& ScreenRec() const { return screen_; }
    TGIFGlobalColorMap& ColorMap() { return colorMap_; }
    int Width() const { return screen_.ScreenWidth; }
    int Height() const { return screen_.ScreenHeight; }
    void SetWidth(int width) { screen_.ScreenWidth = static_cast<uint16_t>(width); }
    void SetHeight(int height) { screen_.ScreenHeight = static_cast<uint16_t>(height); }
    uint8_t BackgroundColorIndex() const { return screen_.BackgroundColorIndex; }
    void SetBackgroundColorIndex(uint8_t index) { screen_.BackgroundColorIndex = index; }
    TColor BackgroundColor();
    uint8_t AspectRatio() const { return screen_.AspectRatio; }
    int BitsPerPixel() const { return colorMap_.GetBitsPerPixel(); }
    int ColorResolution() const { return ((screen_.PackedFields >> 4) & 7) + 1; }

private:
    TGIFScreenRec screen_;
    TGIFGlobalColorMap colorMap_;
};

namespace gifdetail {
struct FreeDeleter {
    void operator()(uint8_t* p) const noexcept { std::free(p); }
};
} // namespace gifdetail

// What drawing a frame needs, taken together: its bitmap (8-bit indexed, 256-entry table) and,
// drawn with transparency, either the transparent index (the bitmap shows the frame's own indices
// at their own size) or a mask (MonoLSB, 1 where shown).
struct TGIFDrawSource {
    QImage bitmap;
    QImage mask;
    int transparentIndex = -1;
};

// One frame: its extensions, local colour table, descriptor and pixels (one colour index per byte,
// rows top to bottom, no padding).
class TGIFSubImage : public TGIFItem {
public:
    explicit TGIFSubImage(TGIFImage* image);
    ~TGIFSubImage() override; // also leaves the picture's frame list
    void Assign(const TPersistent* source) override;
    // The frame becomes the bitmap at 0,0 with a local table: a bitmap of at most 256 colours keeps
    // them exactly (pixels of alpha below 128 become transparent when the table has room); more are
    // reduced with the picture's colour reduction, reduction bits and dither mode (the unit-wide
    // defaults without a picture). Raises "Invalid image dimensions" for a bitmap without pixels or
    // above GIFMaximumFramePixels, "Unsupported color reduction" when the reduction gives no palette.
    void Assign(const QImage& bitmap);
    TGIFVersion GetVersion() const override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    void Clear();
    // Reads the frame's image data into a new pixel buffer.
    void Decompress(TStream& stream);
    // Writes the pixel buffer as image data with the picture's compression.
    void Compress(TStream& stream);

    TGIFExtensionList& Extensions() { return *extensions_; }
    TGIFLocalColorMap& ColorMap() { return colorMap_; }
    // The local table when it has entries, else the picture's global table (nullptr without picture).
    TGIFColorMap* ActiveColorMap();
    TImageDescriptor& ImageDescriptor() { return descriptor_; }
    const TImageDescriptor& ImageDescriptor() const { return descriptor_; }

    // Bounds by index: 1 left, 2 top, 3 width, 4 height. A new width or height keeps the pixels
    // that still fit and fills the rest with 0.
    int GetBounds(int index) const;
    void SetBounds(int index, int value);
    int Left() const { return descriptor_.Left; }
    int Top() const { return descriptor_.Top; }
    int Width() const { return descriptor_.Width; }
    int Height() const { return descriptor_.Height; }
    QRect BoundsRect() const { return QRect(Left(), Top(), Width(), Height()); }
    bool Interlaced() const { return descriptor_.PackedFields & 0x40; }
    void SetInterlaced(bool interlaced);
    bool Transparent() const { return transparent_; }
    TGIFGraphicControlExtension* GraphicControlExtension() const { return gce_; }
    bool Empty() const { return !data_ || dataSize_ == 0 || Width() == 0 || Height() == 0; }
    uint8_t* Data() { return data_.get(); }
    const uint8_t* Data() const { return data_.get(); }
    int64_t DataSize() const { return dataSize_; }
    // Pixel access raises "Image is empty" or "Invalid pixel coordinates".
    uint8_t Pixels(int x, int y) const;
    void SetPixels(int x, int y, uint8_t index);
    uint8_t* ScanLine(int row);

    // The frame rendered once (8-bit indexed, opaque); null when empty. With its active colour
    // table, or, when the picture dithers, error-diffused onto the web palette (the bitmap's colour
    // table; GetPalette stays the frame's own colours).
    QImage GetBitmap();
    // One bit per pixel, 1 where the pixel is shown, 0 where it holds the transparent index; null
    // when the frame is not transparent.
    QImage GetMask();
    QList<QRgb> GetPalette();
    bool HasBitmap() const { return !bitmap_.isNull(); }
    // Draws the frame on surface (ARGB32 premultiplied), rect standing for the whole logical
    // screen: scaled into it, or with tile repeated across it at the frame's own size. changed
    // receives the bounds of what the drawing may have changed on surface.
    void Draw(QImage& surface, const QRect& rect, bool transparent, bool tile, QRect* changed = nullptr);
    // The frame's rectangle scaled from the logical screen into rect.
    QRect ScaleRect(const QRect& rect) const;
    // The frame's bitmap stretched (or tiled) into rect; through its mask when transparent is
    // asked and the frame has one.
    void StretchDraw(QImage& surface, const QRect& rect, bool transparent, bool tile, QRect* changed = nullptr);
    // What drawing needs (see TGIFDrawSource); ownColors gives the frame's own indices and table
    // even where the picture renders dithered, and neither renders nor reports progress.
    TGIFDrawSource DrawSource(bool transparent, bool ownSize, bool ownColors);
    // Drops the rendered bitmap, mask and palette (they are made again on demand).
    void FreeBitmap();

private:
    friend class TGIFGraphicControlExtension;
    friend class TGIFImageList;
    void AllocatePixels(int64_t size, int fill); // fill < 0: unset
    bool PicturesFollow() const; // a frame with pixels comes later in the picture
    // A new rendering of the pixels; progress (null on painter threads) hears of each band of
    // rows and ends the rendering (null image) by returning false.
    QImage Render(const std::function<bool(uint8_t percent)>& progress);
    QImage RenderDirect();
    QImage RenderDithered(const std::function<bool(uint8_t percent)>& progress);
    void BuildMask(); // the render lock held
    // The picture's render lock (none without a picture).
    std::unique_lock<std::recursive_mutex> RenderLock() const;

    std::unique_ptr<TGIFExtensionList> extensions_;
    TGIFLocalColorMap colorMap_;
    TImageDescriptor descriptor_;
    // Shared with the rendered bitmap, which shows these pixels without a copy of its own.
    std::shared_ptr<uint8_t> data_;
    int64_t dataSize_ = 0;
    QImage bitmap_;
    QImage mask_;
    bool needMask_ = true;
    bool transparent_ = false;
    // Set while a new frame loads before it joins the picture's list: no other thread can reach
    // it then, so dropping its bitmap needs no render lock.
    bool unlisted_ = false;
    TGIFGraphicControlExtension* gce_ = nullptr; // lives in extensions_
    QList<QRgb> palette_;
};

// The ';' that ends a GIF.
class TGIFTrailer : public TGIFItem {
public:
    using TGIFItem::TGIFItem;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
};
