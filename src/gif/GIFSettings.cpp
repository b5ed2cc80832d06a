// Unit-wide settings, the extension class registries and the helpers every item shares.
#include "gif/GIFImage.h"

#include <algorithm>

// Indexed by TGIFVersion, so entries 1 and 2 hold the three signature characters of the 87a and
// 89a formats, written and compared as raw bytes.
const std::array<TGIFVersionRec, 3> GIFVersions = {TGIFVersionRec{'\0', '\0', '\0'}, TGIFVersionRec{'8', '7', 'a'},
                                                   TGIFVersionRec{'8', '9', 'a'}};

// Every new picture starts from these six options. The static_assert below fixes the bit mask they
// make, so a change to the values of TGIFDrawOption fails to compile instead of quietly changing
// the defaults.
TGIFDrawOptions GIFImageDefaultDrawOptions = {goAsync, goTransparent, goAnimate, goLoop, goDither, goAutoDither};
TColorReduction GIFImageDefaultColorReduction = rmNetscape;
int GIFImageDefaultColorReductionBits = 8;
TDitherMode GIFImageDefaultDitherMode = dmNearest;
TGIFCompression GIFImageDefaultCompression = gcLZW;
TThreadPriority GIFImageDefaultThreadPriority = tpNormal;
int GIFImageDefaultAnimationSpeed = 100;
int GIFDefaultDelay = 10;
int GIFMinimumDelay = 3;
int GIFMaximumDelay = 1000;
int GIFDelayExp = 12;
bool DoAutoDither = false;
bool PaletteDevice = false;
bool GIFImageRenderOnLoad = false;
bool GIFImageOptimizeOnStream = false;
const char* const CF_GIF = "GIF Image";
int64_t GIFMaximumFramePixels = int64_t(1) << 28;
int64_t GIFMaximumTotalPixels = int64_t(1) << 30;

static_assert(TGIFDrawOptions{goAsync, goTransparent, goAnimate, goLoop, goDither, goAutoDither}.Mask() == 0x060F);

// The base accepts only itself. Any other source, including null, raises geUnsupportedAssign, so a
// derived Assign hands it the sources it cannot copy.
void TPersistent::Assign(const TPersistent* source)
{
    if (source != this)
        throw GIFException(TGIFError::geUnsupportedAssign);
}

// ---------------------------------------------------------------------------------------------
// Registries

std::vector<TExtRegistration>& TExtensionList()
{
    // A function-local static is built on its first call, so a RegisterExtension run while another
    // unit is statically initialised still finds the list constructed.
    static std::vector<TExtRegistration> list = {
        {0x01, &TGIFTextExtension::Class},
        {0xF9, &TGIFGraphicControlExtension::Class},
        {0xFE, &TGIFCommentExtension::Class},
        {0xFF, &TGIFApplicationExtension::Class},
    };
    return list;
}

std::vector<TAppExtRegistration>& TAppExtensionList()
{
    // Both application records map to the same loop class. As with the label list, later entries
    // win because lookups search from the back.
    static std::vector<TAppExtRegistration> list = {
        {TGIFApplicationRec{{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E'}, {'2', '.', '0'}}, &TGIFAppExtNSLoop::Class},
        {TGIFApplicationRec{{'A', 'N', 'I', 'M', 'E', 'X', 'T', 'S'}, {'1', '.', '0'}}, &TGIFAppExtNSLoop::Class},
    };
    return list;
}

void TGIFExtension::RegisterExtension(uint8_t label, TGIFExtensionClass extensionClass)
{
    // The new entry goes at the end, and FindExtension searches from the back, so a class
    // registered later for an existing label replaces the built-in one.
    TExtensionList().push_back({label, extensionClass});
}

void TGIFApplicationExtension::RegisterExtension(const TGIFApplicationRec& record, TGIFExtensionClass extensionClass)
{
    TAppExtensionList().push_back({record, extensionClass});
}

// Returning the class itself tells FindExtension that no more specific class is known, which ends
// its refinement loop.
TGIFExtensionClass TGIFExtension::DefaultFindSubExtension(TGIFExtensionClass self, TStream&)
{
    return self;
}

TGIFExtensionClass TGIFExtension::FindExtension(TStream& stream)
{
    // Lookups only peek: the position is put back at the end, so the chosen class reads the block
    // from its label byte on.
    const int64_t start = stream.Position();
    uint8_t label;
    if (!stream.ReadByte(label))
        return nullptr;
    const auto& list = TExtensionList();
    const auto hit =
        std::find_if(list.rbegin(), list.rend(), [&](const TExtRegistration& r) { return r.Label == label; });
    if (hit == list.rend())
        return nullptr;
    TGIFExtensionClass result = hit->Class;
    // A class may know a more specific one from the data ahead; a further step that does not
    // change the class, or cannot tell, settles it.
    for (;;) {
        // Each round asks the current class about the bytes after the label. The loop stops when a
        // step returns the same class or null, and the last class found before that is kept.
        const TGIFExtensionClass sub = result->FindSubExtension(result, stream);
        if (sub == result || sub == nullptr)
            break;
        result = sub;
    }
    stream.SetPosition(start);
    return result;
}

TGIFExtensionClass TGIFApplicationExtension::FindSubExtension(TGIFExtensionClass self, TStream& stream)
{
    const int64_t start = stream.Position();
    uint8_t size;
    if (!stream.ReadByte(size))
        return nullptr;
    // A size of 10 cannot match an 11-byte record, so once the 10 bytes are present the block goes
    // to TGIFUnknownAppExtension. A short read gives null.
    if (size == 10) {
        uint8_t bytes[10];
        return stream.Read(bytes, 10) == 10 ? &TGIFUnknownAppExtension::Class : nullptr;
    }
    if (size == 11) {
        TGIFApplicationRec rec;
        // The packed record (11 bytes) is read raw and compared whole, identifier and
        // authentication code together. A pair nobody registered becomes the unknown class.
        if (stream.Read(&rec, 11) == 11) {
            const auto& list = TAppExtensionList();
            const auto hit =
                std::find_if(list.rbegin(), list.rend(), [&](const TAppExtRegistration& r) { return r.Record == rec; });
            return hit == list.rend() ? &TGIFUnknownAppExtension::Class : hit->Class;
        }
    }
    // Any other size, or a short 11-byte read, rewinds and keeps the class as it is, which
    // FindExtension takes as final.
    stream.SetPosition(start);
    return self;
}

// ---------------------------------------------------------------------------------------------
// Sub-block texts

void ReadSubBlockLines(TStream& stream, TGIFStrings& lines)
{
    lines.clear();
    uint8_t size;
    char buffer[255];
    // Each sub-block is a size byte and that many bytes, ended by a zero size. Each block becomes
    // one line, cut at its first NUL: bytes 3 'a' 'b' 'c' 0 give the single line "abc". A stream
    // that ends before the terminator ends the list quietly, while a block cut short raises
    // through ReadExactly.
    while (stream.ReadByte(size) && size != 0) {
        stream.ReadExactly(buffer, size);
        const auto end = std::find(buffer, buffer + size, '\0');
        lines.emplace_back(buffer, end);
    }
}

void WriteSubBlockLines(TStream& stream, const TGIFStrings& lines)
{
    for (const std::string& line : lines) {
        // A line longer than 255 bytes is split into several blocks, so a 600-byte line is written
        // as 255, 255 and 90. An empty line writes no block, because a zero size byte is the
        // terminator written after the loop.
        for (size_t at = 0; at < line.size(); at += 255) {
            const auto piece = static_cast<uint8_t>(std::min<size_t>(255, line.size() - at));
            stream.WriteByte(piece);
            stream.WriteBuffer(line.data() + at, piece);
        }
    }
    stream.WriteByte(0);
}
