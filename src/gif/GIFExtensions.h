#pragma once
// Extensions and their class registries (part of GIFImage.h; built on the stream items).
#include "gif/GIFItems.h"

#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Extensions and their class registries

class TGIFExtension;
struct TGIFExtensionClassRec;
// A class reference: the class's name, virtual constructor and class operation.
using TGIFExtensionClass = const TGIFExtensionClassRec*;
struct TGIFExtensionClassRec {
    const char* ClassName;
    TGIFExtension* (*Create)(TGIFSubImage* frame);
    // Positioned after the label: a more specific class for the data ahead, the class itself, or
    // nullptr when the data cannot tell.
    TGIFExtensionClass (*FindSubExtension)(TGIFExtensionClass self, TStream& stream);
};

struct TExtRegistration {
    uint8_t Label;
    TGIFExtensionClass Class;
};
struct TAppExtRegistration {
    TGIFApplicationRec Record;
    TGIFExtensionClass Class;
};
// The registries, created on first use with the unit's own classes; later entries win lookups.
std::vector<TExtRegistration>& TExtensionList();
std::vector<TAppExtRegistration>& TAppExtensionList();

class TGIFExtension : public TGIFItem {
public:
    explicit TGIFExtension(TGIFSubImage* frame);
    TGIFVersion GetVersion() const override { return gv89a; }
    virtual uint8_t GetExtensionType() const = 0;
    virtual TGIFExtensionClass ClassType() const = 0;
    // Reads and checks the introducer and the label; subclasses read their body after it.
    void LoadFromStream(TStream& stream) override;
    // Writes the introducer and the label.
    void SaveToStream(TStream& stream) override;
    TGIFSubImage* SubImage() const { return frame_; }

    static TGIFExtensionClass FindExtension(TStream& stream); // positioned after the '!'
    static void RegisterExtension(uint8_t label, TGIFExtensionClass extensionClass);
    static TGIFExtensionClass DefaultFindSubExtension(TGIFExtensionClass self, TStream& stream);

protected:
    TGIFSubImage* frame_; // not owned
};

class TGIFGraphicControlExtension : public TGIFExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFGraphicControlExtension(TGIFSubImage* frame);
    ~TGIFGraphicControlExtension() override;
    uint8_t GetExtensionType() const override { return 0xF9; }
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    TGIFGCERec& Record() { return rec_; }
    bool Transparent() const { return rec_.PackedFields & 0x01; }
    void SetTransparent(bool transparent);
    uint8_t TransparentColorIndex() const { return rec_.TransparentColorIndex; }
    void SetTransparentColorIndex(uint8_t index) { rec_.TransparentColorIndex = index; }
    TColor TransparentColor();
    int Delay() const { return rec_.DelayTime; }
    void SetDelay(int delay) { rec_.DelayTime = static_cast<uint16_t>(delay); }
    bool UserInput() const { return rec_.PackedFields & 0x02; }
    void SetUserInput(bool userInput);
    // The disposal field as stored (0..7); values 4 to 7 have no TDisposalMethod.
    int DisposalValue() const { return (rec_.PackedFields >> 2) & 7; }
    TDisposalMethod Disposal() const { return DisposalValue() <= 3 ? TDisposalMethod(DisposalValue()) : dmNone; }
    void SetDisposal(TDisposalMethod disposal);

private:
    TGIFGCERec rec_;
};

class TGIFTextExtension : public TGIFExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFTextExtension(TGIFSubImage* frame) : TGIFExtension(frame) { }
    uint8_t GetExtensionType() const override { return 0x01; }
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

    TGIFPlainTextExtensionRec& Record() { return rec_; }
    TGIFStrings& Text() { return text_; }
    int GetBounds(int index) const; // 1 left, 2 top, 3 width, 4 height of the text grid
    void SetBounds(int index, int value);
    int CharWidth() const { return rec_.CellWidth; }
    int CharHeight() const { return rec_.CellHeight; }
    uint8_t ForegroundColorIndex() const { return rec_.TextFGColorIndex; }
    uint8_t BackgroundColorIndex() const { return rec_.TextBGColorIndex; }
    TColor ForegroundColor();
    TColor BackgroundColor();

private:
    TColor ColorOf(uint8_t index);
    TGIFPlainTextExtensionRec rec_;
    TGIFStrings text_;
};

class TGIFCommentExtension : public TGIFExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFCommentExtension(TGIFSubImage* frame) : TGIFExtension(frame) { }
    uint8_t GetExtensionType() const override { return 0xFE; }
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    TGIFStrings& Text() { return text_; }

private:
    TGIFStrings text_;
};

class TGIFApplicationExtension : public TGIFExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFApplicationExtension(TGIFSubImage* frame) : TGIFExtension(frame) { }
    uint8_t GetExtensionType() const override { return 0xFF; }
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // The application's data sub-blocks; this class knows no data layout and refuses both.
    virtual void SaveData(TStream& stream);
    virtual void LoadData(TStream& stream);

    static TGIFExtensionClass FindSubExtension(TGIFExtensionClass self, TStream& stream);
    static void RegisterExtension(const TGIFApplicationRec& record, TGIFExtensionClass extensionClass);

    TGIFApplicationRec& Record() { return rec_; }
    std::string Identifier() const { return std::string(rec_.Identifier.begin(), rec_.Identifier.end()); }
    std::string Authentication() const { return std::string(rec_.Authentication.begin(), rec_.Authentication.end()); }
    void SetIdentifier(const std::string& identifier); // padded with zeros to 8
    void SetAuthentication(const std::string& authentication); // padded with zeros to 3

protected:
    TGIFApplicationRec rec_;
};

// A data sub-block kept as read.
class TGIFBlock {
public:
    explicit TGIFBlock(uint8_t size) : data_(size, 0) { }
    uint8_t Size() const { return static_cast<uint8_t>(data_.size()); }
    uint8_t* Data() { return data_.data(); }
    const uint8_t* Data() const { return data_.data(); }
    void LoadFromStream(TStream& stream) { stream.ReadExactly(data_.data(), Size()); }
    void SaveToStream(TStream& stream) const;

private:
    std::vector<uint8_t> data_;
};

class TGIFUnknownAppExtension : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFUnknownAppExtension(TGIFSubImage* frame) : TGIFApplicationExtension(frame) { }
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void SaveData(TStream& stream) override;
    void LoadData(TStream& stream) override;
    std::vector<std::unique_ptr<TGIFBlock>>& Blocks() { return blocks_; }

private:
    std::vector<std::unique_ptr<TGIFBlock>> blocks_;
};

// The looping extension ("NETSCAPE2.0", "ANIMEXTS1.0").
class TGIFAppExtNSLoop : public TGIFApplicationExtension {
public:
    static const TGIFExtensionClassRec Class;
    explicit TGIFAppExtNSLoop(TGIFSubImage* frame);
    TGIFExtensionClass ClassType() const override { return &Class; }
    void Assign(const TPersistent* source) override;
    void SaveData(TStream& stream) override;
    void LoadData(TStream& stream) override;
    int Loops() const { return loops_; } // 0 means endless
    void SetLoops(int loops) { loops_ = static_cast<uint16_t>(loops); }
    uint32_t BufferSize() const { return bufferSize_; }
    void SetBufferSize(uint32_t size) { bufferSize_ = size; }

private:
    uint16_t loops_ = 0;
    uint32_t bufferSize_ = 0;
};

// Sub-block texts: each sub-block is one line, cut at its first zero byte.
void ReadSubBlockLines(TStream& stream, TGIFStrings& lines);
void WriteSubBlockLines(TStream& stream, const TGIFStrings& lines);
