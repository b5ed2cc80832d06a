// Items and lists of the stream: header, frame list, extension list, trailer.
#include "gif/GIFImage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Forwards the warning to the owning picture with this item as sender; an item without a picture
// drops it.
void TGIFItem::Warning(TGIFSeverity severity, const std::string& message)
{
    if (image_)
        image_->Warning(this, severity, message);
}

// The whole item is serialised into memory first, so a SaveToStream that throws does so before the
// file is touched, and the bytes reach the file in one WriteFileAtomically call.
void TGIFItem::SaveToFile(const std::string& hostPath)
{
    TMemoryStream stream;
    SaveToStream(stream);
    WriteFileAtomically(hostPath, stream.Data());
}

// Opens the file read-only and hands the stream to the item's own LoadFromStream.
void TGIFItem::LoadFromFile(const std::string& hostPath)
{
    TFileStream stream(hostPath, TFileStream::fmOpenRead);
    LoadFromStream(stream);
}

// ---------------------------------------------------------------------------------------------

TGIFList::~TGIFList()
{
    // The list owns its items, so destroying it frees each of them through Clear.
    Clear();
}

// Same routing as TGIFItem::Warning, with the list as the sender.
void TGIFList::Warning(TGIFSeverity severity, const std::string& message)
{
    if (image_)
        image_->Warning(this, severity, message);
}

// Writes each item in list order; the list adds no bytes of its own.
void TGIFList::SaveToStream(TStream& stream)
{
    for (TGIFItem* item : items_)
        item->SaveToStream(stream);
}

// Valid indices run from 0 to Count()-1; the exception text carries the rejected index.
void TGIFList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw GIFException(TGIFError::geListIndex, std::to_string(index));
}

// Appends without looking for the pointer already being listed, and returns its index; the list
// owns the item from here.
int TGIFList::Add(TGIFItem* item)
{
    items_.push_back(item);
    return Count() - 1;
}

void TGIFList::Clear()
{
    // Items may leave the list from their destructor: take them out first.
    std::vector<TGIFItem*> doomed;
    // Swapping first leaves items_ empty before any destructor runs, so an item that removes
    // itself from this list while being deleted finds nothing to erase and cannot upset this loop.
    doomed.swap(items_);
    // Frees the items from last to first.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
        delete *it;
}

// The pointer leaves the vector before it is deleted, so a destructor that looks for itself in
// this list finds nothing.
void TGIFList::Delete(int index)
{
    CheckIndex(index);
    TGIFItem* item = items_[static_cast<size_t>(index)];
    items_.erase(items_.begin() + index);
    delete item;
}

// Swaps only the pointers; ownership does not change.
void TGIFList::Exchange(int a, int b)
{
    CheckIndex(a);
    CheckIndex(b);
    std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]);
}

// Linear search by pointer identity; -1 when the item is not listed.
int TGIFList::IndexOf(const TGIFItem* item) const
{
    const auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// Unlike CheckIndex, this accepts index == Count() to append: on a 3-item list, 3 appends and 4
// throws.
void TGIFList::Insert(int index, TGIFItem* item)
{
    if (index < 0 || index > Count())
        throw GIFException(TGIFError::geListIndex, std::to_string(index));
    items_.insert(items_.begin() + index, item);
}

// Both indices are checked against the current count, and to is applied after the erase: for
// [A,B,C], Move(0,2) erases A to give [B,C], then inserts at 2 to give [B,C,A].
void TGIFList::Move(int from, int to)
{
    CheckIndex(from);
    CheckIndex(to);
    TGIFItem* item = items_[static_cast<size_t>(from)];
    items_.erase(items_.begin() + from);
    items_.insert(items_.begin() + to, item);
}

// The item is not freed; the caller owns it again and gets its old index.
int TGIFList::Remove(TGIFItem* item)
{
    const int at = IndexOf(item);
    if (at >= 0)
        items_.erase(items_.begin() + at);
    return at;
}

// Bounds-checked access; an invalid index raises geListIndex.
TGIFItem* TGIFList::Items(int index) const
{
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
}

// Unchecked downcast: every item of this list is taken to be a TGIFSubImage.
TGIFSubImage* TGIFImageList::SubImages(int index) const
{
    return static_cast<TGIFSubImage*>(Items(index));
}

TGIFExtension* TGIFExtensionList::Extensions(int index) const
{
    return static_cast<TGIFExtension*>(Items(index));
}

namespace {
// Reads the next byte that is not 0x00; false at the end of the stream.
bool readBlockByte(TStream& stream, uint8_t& b)
{
    // Skips zero bytes between blocks; returns false only when no byte is left.
    do {
        if (!stream.ReadByte(b))
            return false;
    } while (b == 0);
    return true;
}
} // namespace

// Each '!' or ',' starts a frame whose own LoadFromStream reads from that byte on; the loop stops
// at the ';' trailer, at an unknown byte, or at the end of the stream.
void TGIFImageList::LoadFromStream(TStream& stream, TPersistent* parent)
{
    // parent may be null; progress is reported only when it is a picture with an OnProgress
    // handler.
    auto* picture = static_cast<TGIFImage*>(parent);
    // The stream size is fetched once, and only when progress is reported.
    int64_t streamSize = -1;
    uint8_t b;
    if (!readBlockByte(stream, b))
        return;
    while (b != ';') {
        // Steps back so the frame reads its own introducer byte.
        stream.Seek(-1, TSeekOrigin::soCurrent);
        // An unknown block type ends the frame list with a warning, keeping the frames already
        // loaded.
        if (b != '!' && b != ',') {
            Warning(gsWarning, "Unknown GIF block type");
            break;
        }
        auto* frame = new TGIFSubImage(picture);
        // Marked unlisted while it loads outside the picture's list, so dropping its bitmap takes
        // no render lock.
        frame->unlisted_ = true;
        try {
            frame->LoadFromStream(stream);
        } catch (...) {
            // The frame never joined the list, so it is freed here before the exception passes on.
            delete frame;
            throw;
        }
        frame->unlisted_ = false;
        Add(frame);
        if (picture && picture->OnProgress) {
            if (streamSize < 0)
                streamSize = stream.Size();
            const int64_t position = stream.Position();
            // percent = position*100/size, capped at 100: 250 bytes read of 1000 gives 25; a
            // stream that reports size 0 gives 100.
            const auto percent =
                static_cast<uint8_t>(streamSize > 0 ? std::min<int64_t>(100, position * 100 / streamSize) : 100);
            picture->Progress(picture, psRunning, percent, GIFImageRenderOnLoad, QRect(), "Loading...");
        }
        // End of stream without a trailer ends loading without a warning.
        if (!readBlockByte(stream, b))
            return;
    }
    // Back to the block that ends the list, for the trailer.
    stream.Seek(-1, TSeekOrigin::soCurrent);
}

// Reads the extensions in front of a frame's image; the stream is left on the ',' or ';' that
// follows them so the caller can read it.
void TGIFExtensionList::LoadFromStream(TStream& stream, TPersistent* parent)
{
    auto* frame = static_cast<TGIFSubImage*>(parent);
    uint8_t b;
    // An empty stream leaves the list empty.
    if (!stream.ReadByte(b))
        return;
    while (b != ',' && b != ';') {
        if (b != '!') {
            Warning(gsWarning, "Invalid extension introducer");
            break;
        }
        const TGIFExtensionClass extensionClass = TGIFExtension::FindExtension(stream);
        // An unknown extension label is fatal, whereas a wrong introducer byte only warns.
        if (!extensionClass)
            throw GIFException(TGIFError::geUnknownExtension);
        // The step back puts the stream where the extension's own LoadFromStream starts reading.
        stream.Seek(-1, TSeekOrigin::soCurrent);
        TGIFExtension* extension = extensionClass->Create(frame);
        try {
            extension->LoadFromStream(stream);
        } catch (...) {
            // Not yet listed, so it must be freed here before the exception passes on.
            delete extension;
            throw;
        }
        Add(extension);
        if (!stream.ReadByte(b))
            return;
    }
    // Back onto the byte that ended the loop, so the frame can read it.
    stream.Seek(-1, TSeekOrigin::soCurrent);
}

// ---------------------------------------------------------------------------------------------

TGIFHeader::TGIFHeader(TGIFImage* image) : TGIFItem(image), colorMap_(this)
{
}

// Self-assignment does nothing; another header copies the screen record and the colour table; null
// clears; any other source goes to the base, which raises.
void TGIFHeader::Assign(const TPersistent* source)
{
    if (source == this)
        return;
    if (const auto* other = dynamic_cast<const TGIFHeader*>(source)) {
        screen_ = other->screen_;
        colorMap_.Assign(&other->colorMap_);
        return;
    }
    if (source == nullptr) {
        Clear();
        return;
    }
    TGIFItem::Assign(source);
}

void TGIFHeader::LoadFromStream(TStream& stream)
{
    // Compares only the first three bytes, ignoring case; the version bytes are not checked here.
    const auto isGIF = [](const char* s) {
        return std::toupper(static_cast<unsigned char>(s[0])) == 'G' &&
            std::toupper(static_cast<unsigned char>(s[1])) == 'I' &&
            std::toupper(static_cast<unsigned char>(s[2])) == 'F';
    };
    // The start is kept so the signature can be looked for again after a 4-byte prefix.
    const int64_t start = stream.Position();
    char signature[6];
    stream.ReadExactly(signature, 6);
    if (!isGIF(signature)) {
        // Some files carry a 4-byte prefix before the signature.
        stream.SetPosition(start);
        // The second try expects the signature at offsets 4 to 9 from the start.
        stream.Seek(4, TSeekOrigin::soCurrent);
        stream.ReadExactly(signature, 6);
        if (!isGIF(signature))
            throw GIFException(TGIFError::geInvalidSignature);
    }
    // Reads the screen descriptor bytes straight into the record, so its layout must match the
    // stream's byte order.
    stream.ReadExactly(&screen_, sizeof screen_);
    if (screen_.PackedFields & 0x80) {
        // Bit 0x80 flags a global table, whose size is 2 << (low 3 bits): 0 gives 2 entries, 7
        // gives 256.
        const int count = 2 << (screen_.PackedFields & 7);
        if (count < 2 || count > 256)
            throw GIFException(TGIFError::geScreenColors);
        colorMap_.LoadFromStream(stream, count);
    } else {
        // Without the flag, any table left from earlier is dropped.
        colorMap_.Clear();
    }
}

void TGIFHeader::Prepare()
{
    uint8_t packed = 0;
    // The colour resolution is the largest bits-per-pixel minus one over the global table and
    // every frame's local table: a 4-bit global table and one 8-bit local table give 7, packed as
    // 111 in bits 4 to 6.
    int resolution = std::max(0, colorMap_.GetBitsPerPixel() - 1);
    if (const TGIFImage* image = Image()) {
        const TGIFImageList& frames = image->Images();
        for (int i = 0; i < frames.Count(); ++i)
            resolution = std::max(resolution, frames.SubImages(i)->ColorMap().GetBitsPerPixel() - 1);
    }
    if (colorMap_.Count() > 0) {
        packed |= 0x80;
        // The sort flag 0x08 follows the table's Optimized state, which optimizeTable sets.
        if (colorMap_.Optimized())
            packed |= 0x08;
    }
    packed |= uint8_t((resolution & 7) << 4);
    // Low 3 bits hold the global table's bits minus one, clamped at 0.
    packed |= uint8_t(std::max(0, colorMap_.GetBitsPerPixel() - 1) & 7);
    screen_.PackedFields = packed;
}

void TGIFHeader::SaveToStream(TStream& stream)
{
    // Without a picture or with an unknown version, the exception comes before any byte is
    // written.
    const TGIFVersion version = Image() ? Image()->GetVersion() : gvUnknown;
    if (version == gvUnknown)
        throw GIFException(TGIFError::geUnsupportedVersion);
    stream.WriteBuffer("GIF", 3);
    stream.WriteBuffer(GIFVersions[version].data(), 3);
    // Packing happens right before writing, so the flag and size bits match the table written
    // next, which is written only when it has entries.
    Prepare();
    stream.WriteBuffer(&screen_, sizeof screen_);
    if (screen_.PackedFields & 0x80)
        colorMap_.SaveToStream(stream);
}

// Keeps the background index and the aspect ratio; Prepare then packs an empty table, which clears
// the table flag.
void TGIFHeader::Clear()
{
    colorMap_.Clear();
    screen_.ScreenWidth = 0;
    screen_.ScreenHeight = 0;
    Prepare();
}

TColor TGIFHeader::BackgroundColor()
{
    return colorMap_.GetColor(screen_.BackgroundColorIndex);
}

// ---------------------------------------------------------------------------------------------

void TGIFTrailer::LoadFromStream(TStream& stream)
{
    uint8_t b;
    // Reaching the end of the stream passes silently; any byte other than ';' is consumed and only
    // warned about.
    if (stream.ReadByte(b) && b != ';')
        Warning(gsWarning, "Invalid Image trailer");
}

void TGIFTrailer::SaveToStream(TStream& stream)
{
    // The trailer is this single byte.
    stream.WriteByte(';');
}
