// The extension classes: graphic control, plain text, comment and application blocks.
#include "gif/GIFImage.h"

#include <algorithm>

namespace {
template <class T>
TGIFExtension* construct(TGIFSubImage* frame)
{
    // The caller receives the new extension.
    return new T(frame);
}

TColor colorInFrame(TGIFSubImage* frame, uint8_t index)
{
    // Throws geColorTableEmpty when there is no frame or the frame has no active colour map; the
    // index is not checked here.
    TGIFColorMap* map = frame ? frame->ActiveColorMap() : nullptr;
    if (!map)
        throw GIFException(TGIFError::geColorTableEmpty);
    return map->GetColor(index);
}
} // namespace

const TGIFExtensionClassRec TGIFGraphicControlExtension::Class = {
    "TGIFGraphicControlExtension", &construct<TGIFGraphicControlExtension>, &TGIFExtension::DefaultFindSubExtension};
const TGIFExtensionClassRec TGIFTextExtension::Class = {"TGIFTextExtension", &construct<TGIFTextExtension>,
                                                        &TGIFExtension::DefaultFindSubExtension};
const TGIFExtensionClassRec TGIFCommentExtension::Class = {"TGIFCommentExtension", &construct<TGIFCommentExtension>,
                                                           &TGIFExtension::DefaultFindSubExtension};
// Application classes use FindSubExtension, so that the data after the label can select a more
// specific class such as the looping one.
const TGIFExtensionClassRec TGIFApplicationExtension::Class = {
    "TGIFApplicationExtension", &construct<TGIFApplicationExtension>, &TGIFApplicationExtension::FindSubExtension};
const TGIFExtensionClassRec TGIFUnknownAppExtension::Class = {
    "TGIFUnknownAppExtension", &construct<TGIFUnknownAppExtension>, &TGIFApplicationExtension::FindSubExtension};
const TGIFExtensionClassRec TGIFAppExtNSLoop::Class = {"TGIFAppExtNSLoop", &construct<TGIFAppExtNSLoop>,
                                                       &TGIFApplicationExtension::FindSubExtension};

// An extension made without a frame belongs to no image.
TGIFExtension::TGIFExtension(TGIFSubImage* frame) : TGIFItem(frame ? frame->Image() : nullptr), frame_(frame)
{
}

void TGIFExtension::LoadFromStream(TStream& stream)
{
    uint8_t introducer, label;
    stream.ReadExactly(&introducer, 1);
    // The introducer byte must be '!', and the label must be the subclass's own type; otherwise
    // loading stops with an exception.
    if (introducer != '!')
        throw GIFException(TGIFError::geExtensionIntroducer);
    stream.ReadExactly(&label, 1);
    if (label != GetExtensionType())
        throw GIFException(TGIFError::geExtensionLabel);
}

void TGIFExtension::SaveToStream(TStream& stream)
{
    stream.WriteByte('!');
    stream.WriteByte(GetExtensionType());
}

// ---------------------------------------------------------------------------------------------

TGIFGraphicControlExtension::TGIFGraphicControlExtension(TGIFSubImage* frame) : TGIFExtension(frame)
{
    // Only the first graphic control made for a frame becomes its gce_; later ones leave the link
    // alone.
    if (frame_ && !frame_->gce_)
        frame_->gce_ = this;
}

TGIFGraphicControlExtension::~TGIFGraphicControlExtension()
{
    if (!frame_)
        return;
    // Undoes what this extension set on the frame: the transparent flag when its own bit is set,
    // and the gce_ link only when the link points here.
    if (Transparent())
        frame_->transparent_ = false;
    if (frame_->gce_ == this)
        frame_->gce_ = nullptr;
}

void TGIFGraphicControlExtension::Assign(const TPersistent* source)
{
    // Only the record is copied; the frame's transparent_ flag is not updated here.
    if (const auto* other = dynamic_cast<const TGIFGraphicControlExtension*>(source))
        rec_ = other->rec_;
    else
        TGIFExtension::Assign(source);
}

void TGIFGraphicControlExtension::LoadFromStream(TStream& stream)
{
    TGIFExtension::LoadFromStream(stream);
    TGIFGCERec rec;
    // A short record is only a warning; rec_ keeps its earlier values.
    if (stream.Read(&rec, sizeof rec) != sizeof rec) {
        Warning(gsWarning, "Premature end of data");
        return;
    }
    rec_ = rec;
    // Loading only sets the frame's flag; a record with bit 0 clear leaves the flag as it was.
    if (Transparent() && frame_)
        frame_->transparent_ = true;
}

void TGIFGraphicControlExtension::SaveToStream(TStream& stream)
{
    TGIFExtension::SaveToStream(stream);
    stream.WriteBuffer(&rec_, sizeof rec_);
}

void TGIFGraphicControlExtension::SetTransparent(bool transparent)
{
    rec_.PackedFields = uint8_t(transparent ? rec_.PackedFields | 0x01 : rec_.PackedFields & ~0x01);
    if (frame_) {
        frame_->transparent_ = transparent;
        // Freeing the cached bitmap makes the next render follow the new transparency.
        frame_->FreeBitmap();
    }
}

TColor TGIFGraphicControlExtension::TransparentColor()
{
    return colorInFrame(frame_, rec_.TransparentColorIndex);
}

void TGIFGraphicControlExtension::SetUserInput(bool userInput)
{
    rec_.PackedFields = uint8_t(userInput ? rec_.PackedFields | 0x02 : rec_.PackedFields & ~0x02);
}

void TGIFGraphicControlExtension::SetDisposal(TDisposalMethod disposal)
{
    // Disposal sits in bits 2 to 4 (mask 0x1C). For example, disposal 2 on packed fields 0x01
    // gives 0x01 | 0x08 = 0x09.
    rec_.PackedFields = uint8_t((rec_.PackedFields & ~0x1C) | (int(disposal) & 7) << 2);
}

// ---------------------------------------------------------------------------------------------

void TGIFTextExtension::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TGIFTextExtension*>(source)) {
        rec_ = other->rec_;
        text_ = other->text_;
    } else {
        TGIFExtension::Assign(source);
    }
}

void TGIFTextExtension::LoadFromStream(TStream& stream)
{
    TGIFExtension::LoadFromStream(stream);
    // A fixed record is followed by the text sub-blocks.
    stream.ReadExactly(&rec_, sizeof rec_);
    ReadSubBlockLines(stream, text_);
}

void TGIFTextExtension::SaveToStream(TStream& stream)
{
    TGIFExtension::SaveToStream(stream);
    stream.WriteBuffer(&rec_, sizeof rec_);
    WriteSubBlockLines(stream, text_);
}

int TGIFTextExtension::GetBounds(int index) const
{
    switch (index) {
    case 1: return rec_.Left;
    case 2: return rec_.Top;
    case 3: return rec_.Width;
    case 4: return rec_.Height;
    default: return 0;
    }
}

void TGIFTextExtension::SetBounds(int index, int value)
{
    // Values are cut to 16 bits: 70000 is stored as 4464. Indexes outside 1 to 4 are ignored.
    const auto v = static_cast<uint16_t>(value);
    switch (index) {
    case 1: rec_.Left = v; break;
    case 2: rec_.Top = v; break;
    case 3: rec_.Width = v; break;
    case 4: rec_.Height = v; break;
    default: break;
    }
}

TColor TGIFTextExtension::ColorOf(uint8_t index)
{
    return colorInFrame(frame_, index);
}

TColor TGIFTextExtension::ForegroundColor()
{
    return ColorOf(rec_.TextFGColorIndex);
}

TColor TGIFTextExtension::BackgroundColor()
{
    return ColorOf(rec_.TextBGColorIndex);
}

// ---------------------------------------------------------------------------------------------

void TGIFCommentExtension::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TGIFCommentExtension*>(source))
        text_ = other->text_;
    else
        TGIFExtension::Assign(source);
}

void TGIFCommentExtension::LoadFromStream(TStream& stream)
{
    TGIFExtension::LoadFromStream(stream);
    ReadSubBlockLines(stream, text_);
}

void TGIFCommentExtension::SaveToStream(TStream& stream)
{
    TGIFExtension::SaveToStream(stream);
    WriteSubBlockLines(stream, text_);
}

// ---------------------------------------------------------------------------------------------

void TGIFApplicationExtension::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TGIFApplicationExtension*>(source))
        rec_ = other->rec_;
    else
        TGIFExtension::Assign(source);
}

void TGIFApplicationExtension::LoadFromStream(TStream& stream)
{
    TGIFExtension::LoadFromStream(stream);
    uint8_t size;
    stream.ReadExactly(&size, 1);
    // Size 10 fills the 8 identifier bytes and the first 2 authentication bytes, and the third
    // authentication byte is zeroed. Sizes below 10 are rejected. Larger sizes read 11 bytes and
    // skip the rest: a size of 14 skips 3.
    if (size == 10) {
        // An old form without the last authentication byte.
        stream.ReadExactly(&rec_, 10);
        rec_.Authentication[2] = 0;
    } else if (size < 11) {
        throw GIFException(TGIFError::geAppExtensionSize);
    } else {
        stream.ReadExactly(&rec_, 11);
        stream.Seek(size - 11, TSeekOrigin::soCurrent);
    }
    LoadData(stream);
}

void TGIFApplicationExtension::SaveToStream(TStream& stream)
{
    TGIFExtension::SaveToStream(stream);
    // Saving always writes the 11-byte form, whatever size was read.
    stream.WriteByte(11);
    stream.WriteBuffer(&rec_, sizeof rec_);
    SaveData(stream);
}

// Only a block larger than 11 bytes that no registered class claims ends up here.
void TGIFApplicationExtension::LoadData(TStream&)
{
    throw GIFException(TGIFError::geAppExtensionSize);
}

void TGIFApplicationExtension::SaveData(TStream& stream)
{
    // Only the terminator is written, so no data sub-blocks are saved.
    stream.WriteByte(0);
}

void TGIFApplicationExtension::SetIdentifier(const std::string& identifier)
{
    rec_.Identifier.fill('\0');
    // Longer identifiers are cut: "NETSCAPE2" keeps its first 8 characters.
    std::copy_n(identifier.begin(), std::min<size_t>(identifier.size(), 8), rec_.Identifier.begin());
}

void TGIFApplicationExtension::SetAuthentication(const std::string& authentication)
{
    rec_.Authentication.fill(0);
    std::copy_n(authentication.begin(), std::min<size_t>(authentication.size(), 3), rec_.Authentication.begin());
}

void TGIFBlock::SaveToStream(TStream& stream) const
{
    // Size() fits a byte, so a block holds at most 255 data bytes.
    stream.WriteByte(Size());
    stream.WriteBuffer(data_.data(), Size());
}

void TGIFUnknownAppExtension::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TGIFUnknownAppExtension*>(source)) {
        rec_ = other->rec_;
        // Blocks are copied one by one, so the two extensions share none.
        blocks_.clear();
        for (const auto& block : other->blocks_)
            blocks_.push_back(std::make_unique<TGIFBlock>(*block));
    } else {
        TGIFApplicationExtension::Assign(source);
    }
}

void TGIFUnknownAppExtension::LoadData(TStream& stream)
{
    blocks_.clear();
    uint8_t size;
    // Blocks are read until a zero size or the end of the stream; each is kept as read, so
    // SaveData writes it back unchanged.
    while (stream.ReadByte(size) && size != 0) {
        auto block = std::make_unique<TGIFBlock>(size);
        block->LoadFromStream(stream);
        blocks_.push_back(std::move(block));
    }
}

void TGIFUnknownAppExtension::SaveData(TStream& stream)
{
    for (const auto& block : blocks_)
        block->SaveToStream(stream);
    stream.WriteByte(0);
}

TGIFAppExtNSLoop::TGIFAppExtNSLoop(TGIFSubImage* frame) : TGIFApplicationExtension(frame)
{
    // A new looping extension starts with the "NETSCAPE" identifier, "2.0" authentication, endless
    // loops and no buffer size.
    SetIdentifier("NETSCAPE");
    SetAuthentication("2.0");
}

void TGIFAppExtNSLoop::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TGIFAppExtNSLoop*>(source)) {
        rec_ = other->rec_;
        loops_ = other->loops_;
        bufferSize_ = other->bufferSize_;
    } else {
        TGIFApplicationExtension::Assign(source);
    }
}

void TGIFAppExtNSLoop::LoadData(TStream& stream)
{
    // A stream that ends inside the data ends the block as its terminator would.
    uint8_t n;
    while (stream.ReadByte(n) && n != 0) {
        uint8_t id;
        if (!stream.ReadByte(id))
            return;
        // The sub-block length n includes the id byte. For example, n 3 with id 1 leaves 2 loop
        // bytes and nothing to skip.
        --n;
        if ((id & 7) == 1) {
            if (n < 2)
                throw GIFException(TGIFError::geInvalidData);
            uint16_t loops;
            // A short read keeps the previous value.
            if (stream.Read(&loops, 2) == 2)
                loops_ = loops;
            n -= 2;
        } else if ((id & 7) == 2) {
            if (n < 4)
                throw GIFException(TGIFError::geInvalidData);
            uint32_t size;
            if (stream.Read(&size, 4) == 4)
                bufferSize_ = size;
            n -= 4;
        }
        // Skips whatever the sub-block holds beyond the known fields; sub-blocks with other ids
        // are skipped whole.
        stream.Seek(n, TSeekOrigin::soCurrent);
    }
}

void TGIFAppExtNSLoop::SaveData(TStream& stream)
{
    // The loop sub-block has size 3 and id 1, and the count is stored low byte first: 300 is
    // written as 3, 1, 0x2C, 0x01.
    const uint8_t loops[] = {3, 1, uint8_t(loops_ & 0xFF), uint8_t(loops_ >> 8)};
    stream.WriteBuffer(loops, sizeof loops);
    // The buffer-size sub-block (size 5, id 2, four bytes low byte first) is written only when the
    // buffer size is non-zero.
    if (bufferSize_ > 0) {
        const uint8_t size[] = {5,
                                2,
                                uint8_t(bufferSize_),
                                uint8_t(bufferSize_ >> 8),
                                uint8_t(bufferSize_ >> 16),
                                uint8_t(bufferSize_ >> 24)};
        stream.WriteBuffer(size, sizeof size);
    }
    stream.WriteByte(0);
}
