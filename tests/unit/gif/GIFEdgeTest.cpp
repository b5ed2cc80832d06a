// What the reader makes of unusual and damaged byte strings: each case is a small hand-built
// GIF, the error or warnings it must give, and what the picture must then hold.
#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <thread>

namespace {

using Bytes = std::vector<uint8_t>;

// One row of the reader suite. An empty error means the load must succeed. A frame count of -1
// skips the count check. A null check adds nothing beyond the error and warnings. The count and
// the check are only looked at when no error is expected, because the test returns early on an
// error.
struct EdgeCase {
    const char* name;
    Bytes bytes;
    std::optional<TGIFError> error = {}; // none: the load succeeds
    std::vector<std::string> warnings = {}; // exactly these, in order
    int frames = -1; // frames in the list (when the load succeeds)
    // Runs on the loaded picture after the error, warning and frame-count checks have passed, for
    // what the row cannot state as plain data.
    std::function<void(TGIFImage&)> check = nullptr;
};

// googletest calls this to print a failing parameter, so a failure shows the case name instead of
// a dump of its bytes.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Starts every edge case from the same screen. The default 4×2 gives 8 pixels for a full-screen
// frame, which several size checks below rely on.
GifBytes gif(int w = 4, int h = 2)
{
    return GifBytes().header(w, h, 2);
}

// Image data with a clear, pixel 1 and the end code: only the first pixel is decoded.
GifBytes& firstPixelOnly(GifBytes& b)
{
    return b.raw({2, 2, 0x4C, 0x01, 0});
}

// Each name becomes the test's name through the generator at the instantiation, so names must stay
// unique and be plain identifiers.
std::vector<EdgeCase> edgeCases()
{
    std::vector<EdgeCase> cases;
    // Takes the case by value and moves it in, so the byte vectors built for each case are not
    // copied a second time.
    auto add = [&](EdgeCase c) { cases.push_back(std::move(c)); };

    {
        // Four junk bytes come before the signature, yet the load succeeds with one frame: the
        // reader also looks for the signature 4 bytes in.
        Bytes b = {0xDE, 0xAD, 0xBE, 0xEF};
        const Bytes rest = gif().frame(0, 0, 4, 2).trailer().bytes;
        b.insert(b.end(), rest.begin(), rest.end());
        add({"SignatureAfterFourBytePrefix", b, std::nullopt, {}, 1});
    }
    // The signature is matched without regard to case, and the three version bytes here are not a
    // known version, yet the file loads.
    add({"LowerCaseSignatureAnyVersion",
         GifBytes().header(4, 2, 2, "gifXYZ").frame(0, 0, 4, 2).trailer().bytes,
         std::nullopt,
         {},
         1});
    // A near-miss signature at the start must be refused outright, not read as a truncated or odd
    // file.
    add({"NoSignatureAtAll", GifBytes().header(4, 2, 2, "GIX89a").frame(0, 0, 4, 2).trailer().bytes,
         TGIFError::geInvalidSignature});
    // Four bytes cannot hold the six-byte signature, so the reader reports running out of data
    // rather than a bad signature.
    add({"TooShortForASignature", GifBytes().text("GIF8").bytes, TGIFError::gePrematureEnd});
    {
        Bytes cut = gif().bytes;
        // Dropping the last two bytes of the header output cuts into the global colour table that
        // follows the screen descriptor.
        cut.resize(cut.size() - 2);
        add({"CutInsideTheGlobalTable", cut, TGIFError::gePrematureEnd});
    }
    // Stray zero bytes before, between and after frames are skipped without any warning. Compare
    // the zero after an extension further down, which does warn.
    add({"ZeroBytesBetweenBlocks",
         gif().raw({0, 0}).frame(0, 0, 4, 2).raw({0}).frame(1, 0, 3, 2).raw({0, 0, 0}).trailer().bytes,
         std::nullopt,
         {},
         2});
    // A file that simply stops after its last frame loads without error or warning.
    add({"MissingTrailer", gif().frame(0, 0, 4, 2).bytes, std::nullopt, {}, 1});
    // A zero width makes the frame take the whole 5×3 screen size, ignoring the given height of 7.
    // Placed at 1,1, that frame overruns the screen, hence the warning, and it holds 5·3 = 15
    // pixels.
    add({"ZeroWidthFrameTakesScreenSize",
         gif(5, 3).descriptor(1, 1, 0, 7).raw({2, 2, 0x4C, 0x01, 0}).trailer().bytes,
         std::nullopt,
         {"Image exceeds Logical Screen size"},
         1,
         [](TGIFImage& g) {
             TGIFSubImage* f = g.Images().SubImages(0);
             EXPECT_EQ(f->BoundsRect(), QRect(1, 1, 5, 3));
             EXPECT_EQ(f->DataSize(), 15);
         }});
    // An extension after the last image still gets a frame of its own: an empty second frame whose
    // only item is the comment.
    add({"ExtensionsOnlyFinalFrame",
         gif().frame(0, 0, 4, 2).comment({"end"}).trailer().bytes,
         std::nullopt,
         {},
         2,
         [](TGIFImage& g) {
             TGIFSubImage* last = g.Images().SubImages(1);
             EXPECT_TRUE(last->Empty());
             ASSERT_EQ(last->Extensions().Count(), 1);
             EXPECT_NE(dynamic_cast<TGIFCommentExtension*>(last->Extensions().Extensions(0)), nullptr);
         }});
    {
        // The first graphic control extension is written with no transparent index, then patched
        // below.
        GifBytes b = gif(2, 2).gce(0, 0, -1);
        // In a graphic control block the byte before the terminator is the transparent index, so
        // size()-2 sets index 5 and leaves the flag bit as written.
        b.bytes[b.bytes.size() - 2] = 5; // transparent index 5, transparent bit clear
        // A second control extension, this one with index 3, comes before the same image.
        b.gce(0, 0, 3).descriptor(0, 0, 2, 2);
        firstPixelOnly(b).trailer();
        // The assertions pin down the outcome. The first control extension is the one the frame
        // keeps, and its index 5 is both what it reports and the fill for pixels the short data
        // never reaches. The frame still reports itself transparent.
        add({"TwoGraphicControlExtensions", b.bytes, std::nullopt, {}, 1, [](TGIFImage& g) {
                 TGIFSubImage* f = g.Images().SubImages(0);
                 EXPECT_TRUE(f->Transparent());
                 ASSERT_EQ(f->GraphicControlExtension(), f->Extensions().Extensions(0));
                 EXPECT_EQ(f->GraphicControlExtension()->TransparentColorIndex(), 5);
                 // Undecoded pixels keep the fill: the governing extension's index.
                 EXPECT_EQ(std::vector<uint8_t>(f->Data(), f->Data() + 4), (std::vector<uint8_t>{1, 5, 5, 5}));
             }});
    }
    // An application identifier the reader has no class for must still come back out of
    // SaveToStream as exactly the bytes that went in, sub-blocks included.
    add({"UnknownApplicationKeptByteForByte",
         gif().application("XMP DataXMP", {{1, 2, 3}, {0, 255}}).frame(0, 0, 4, 2).trailer().bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             auto* app = dynamic_cast<TGIFUnknownAppExtension*>(g.Images().SubImages(0)->Extensions().Extensions(0));
             ASSERT_NE(app, nullptr);
             EXPECT_EQ(app->Identifier() + app->Authentication(), "XMP DataXMP");
             TMemoryStream written;
             app->SaveToStream(written);
             EXPECT_EQ(written.Data(), GifBytes().application("XMP DataXMP", {{1, 2, 3}, {0, 255}}).bytes);
         }});
    // Introducer, application label and a block size of 10 instead of 11. Then one 2-byte
    // sub-block and its terminator. There is no trailer.
    add({"ApplicationBlockOfTen",
         gif().raw({'!', 0xFF, 10}).text("OLDAPP0012").raw({2, 7, 8, 0}).frame(0, 0, 4, 2).bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             auto* app = dynamic_cast<TGIFUnknownAppExtension*>(g.Images().SubImages(0)->Extensions().Extensions(0));
             ASSERT_NE(app, nullptr);
             // With ten bytes the identifier keeps its eight characters. The authentication code
             // gets the remaining two plus a zero byte to fill its three.
             EXPECT_EQ(app->Identifier(), "OLDAPP00");
             EXPECT_EQ(app->Authentication(), std::string("12\0", 3));
             ASSERT_EQ(app->Blocks().size(), 1u);
         }});
    // A size of 5 is refused, as is 12 below, while 10 above and the usual 11 both load.
    add({"ApplicationBlockTooSmall", gif().raw({'!', 0xFF, 5}).text("ABCDE").raw({0}).bytes,
         TGIFError::geAppExtensionSize});
    add({"ApplicationBlockTooLarge", gif().raw({'!', 0xFF, 12}).text("UNKNOWN!1.0x").raw({0}).frame(0, 0, 4, 2).bytes,
         TGIFError::geAppExtensionSize});
    // Loop sub-block 1 carries the count 5 as a little-endian word. Sub-block 2 carries a
    // little-endian 32-bit buffer size: 0x10, 0x20, 0, 0 reads as 0x2010. Sub-block 4 has an id
    // this code does not read and is passed over without error.
    add({"LoopCountAndBufferSize",
         gif().application("NETSCAPE2.0", {{1, 5, 0}, {2, 0x10, 0x20, 0, 0}, {4, 9}}).frame(0, 0, 4, 2).bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(g.Images().SubImages(0)->Extensions().Extensions(0));
             ASSERT_NE(loop, nullptr);
             EXPECT_EQ(loop->Loops(), 5);
             EXPECT_EQ(loop->BufferSize(), 0x2010u);
         }});
    // This second identifier is read into the same loop extension class.
    add({"AnimExtsLoop",
         gif().application("ANIMEXTS1.0", {{1, 0, 0}}).frame(0, 0, 4, 2).bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(g.Images().SubImages(0)->Extensions().Extensions(0)), nullptr);
         }});
    // A loop sub-block holding its id and only one byte of the count is invalid data, not a short
    // read.
    add({"LoopSubBlockTooShort", gif().application("NETSCAPE2.0", {{1, 5}}).frame(0, 0, 4, 2).bytes,
         TGIFError::geInvalidData});
    // Label 0x02 is no extension the reader knows, and the whole load fails rather than skipping
    // the block.
    add({"UnknownExtensionLabel", gif().raw({'!', 0x02, 1, 0, 0}).frame(0, 0, 4, 2).trailer().bytes,
         TGIFError::geUnknownExtension});
    // The data sub-block claims 10 bytes but the stream ends after 3. For image data that is only
    // a warning, and the frame is kept.
    add({"ShortImageDataSubBlock",
         gif().descriptor(0, 0, 4, 2).raw({2, 10, 0x4C, 0x01}).bytes,
         std::nullopt,
         {"Premature end of data"},
         1});
    // A comment sub-block that claims 9 bytes but has 2 fails the load. Compare image data just
    // above, which only warns.
    add({"ShortCommentSubBlock", gif().raw({'!', 0xFE, 9, 'a', 'b'}).bytes, TGIFError::gePrematureEnd});
    // A graphic control block of the standard size 4 with only two bytes left in the stream. The
    // load only warns. The extension still gets a frame, and the test pins the record it ends up
    // with.
    add({"ShortGraphicControlBlock",
         gif().raw({'!', 0xF9, 4, 1, 0}).bytes,
         std::nullopt,
         {"Premature end of data"},
         1,
         [](TGIFImage& g) {
             TGIFSubImage* f = g.Images().SubImages(0);
             ASSERT_NE(f->GraphicControlExtension(), nullptr);
             EXPECT_FALSE(f->Transparent());
             EXPECT_EQ(f->GraphicControlExtension()->Record().BlockSize, 4);
             EXPECT_EQ(f->GraphicControlExtension()->Record().PackedFields, 0);
         }});
    // A comment line is cut at its first zero byte, so the second line reads as "tw".
    add({"CommentLinesCutAtZero",
         gif().comment({"one", std::string("tw\0o", 4)}).frame(0, 0, 4, 2).bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             auto* c = dynamic_cast<TGIFCommentExtension*>(g.Images().SubImages(0)->Extensions().Extensions(0));
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->Text(), (TGIFStrings{"one", "tw"}));
         }});
    // Plain text block of 12 bytes: left 1, top 2, width 30, height 10 as little-endian words,
    // then cell width 6, cell height 8, and the two colour indices. After it comes one 5-byte text
    // sub-block.
    add({"PlainText",
         gif()
             .raw({'!', 0x01, 12, 1, 0, 2, 0, 30, 0, 10, 0, 6, 8, 1, 0})
             .raw({5})
             .text("hello")
             .raw({0})
             .frame(0, 0, 4, 2)
             .bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) {
             auto* t = dynamic_cast<TGIFTextExtension*>(g.Images().SubImages(0)->Extensions().Extensions(0));
             ASSERT_NE(t, nullptr);
             // Index 3 of the bounds is the third word, the width, hence 30.
             EXPECT_EQ(t->GetBounds(3), 30);
             EXPECT_EQ(t->CharHeight(), 8);
             EXPECT_EQ(t->Text(), (TGIFStrings{"hello"}));
         }});
    // A 65535×65535 frame is refused by the pixel limits before any buffer for it is made.
    add({"HugeFrameRefused", gif().descriptor(0, 0, 65535, 65535).raw({2, 2, 0x4C, 0x01, 0}).trailer().bytes,
         TGIFError::geInvalidDimensions});
    // The zero-size frame first takes the huge screen size, which gives the overrun warning. Only
    // then is it refused for size, so the warning is still expected alongside the error.
    add({"ZeroWidthFrameOnHugeScreenRefused",
         gif(65535, 65535).descriptor(0, 0, 0, 0).raw({2, 2, 0x4C, 0x01, 0}).trailer().bytes,
         TGIFError::geInvalidDimensions,
         {"Image exceeds Logical Screen size"}});
    // A byte that starts no known block warns and ends the reading of frames. The frame after it
    // is never read, and the missing trailer warns as well.
    add({"UnknownBlockTypeEndsFrames",
         gif().frame(0, 0, 4, 2).raw({'B'}).frame(0, 0, 4, 2).trailer().bytes,
         std::nullopt,
         {"Unknown GIF block type", "Invalid Image trailer"},
         1});
    // A zero right after an extension warns. The pending control extension is closed into an empty
    // first frame, so the image that follows has none.
    add({"ZeroByteBetweenExtensionAndImage",
         gif().gce(2, 0, -1).raw({0}).frame(0, 0, 4, 2).trailer().bytes,
         std::nullopt,
         {"Invalid extension introducer"},
         2,
         [](TGIFImage& g) {
             EXPECT_TRUE(g.Images().SubImages(0)->Empty());
             EXPECT_EQ(g.Images().SubImages(1)->GraphicControlExtension(), nullptr);
         }});
    // A header and trailer alone are a valid picture with an empty frame list.
    add({"NoFramesAtAll", gif().trailer().bytes, std::nullopt, {}, 0});
    add({"LocalColorTable",
         gif().frame(1, 0, 2, 2, {0, 1, 2, 3}, false, 2).trailer().bytes,
         std::nullopt,
         {},
         1,
         [](TGIFImage& g) { EXPECT_EQ(g.Images().SubImages(0)->ColorMap().Count(), 4); }});
    return cases;
}

// googletest fixture that feeds each edge case in as the test parameter.
class ReaderEdgeCase : public testing::TestWithParam<EdgeCase> { };

TEST_P(ReaderEdgeCase, GivesItsMessagesAndContent)
{
    const EdgeCase& c = GetParam();
    // The GIF starts inside the stream, so a failed load must put the position back there.
    Bytes stream = {'x', 'y', 'z'};
    stream.insert(stream.end(), c.bytes.begin(), c.bytes.end());
    TReadOnlyMemoryStream s(stream);
    s.SetPosition(3);
    TGIFImage picture;
    std::vector<std::string> warnings;
    // Every message must come as a plain warning. Any other severity fails the case while its text
    // is still recorded.
    picture.OnWarning = [&](TPersistent*, TGIFSeverity severity, const std::string& message) {
        EXPECT_EQ(severity, gsWarning);
        warnings.push_back(message);
    };
    std::optional<TGIFError> error;
    // Only the reader's own exception is caught. Any other exception escapes and fails the test.
    try {
        picture.LoadFromStream(s);
    } catch (const GIFException& e) {
        error = e.Error();
    }
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(warnings, c.warnings);
    if (c.error) {
        EXPECT_EQ(s.Position(), 3);
        return;
    }
    // A count of -1 in the row leaves the number of frames unchecked.
    if (c.frames >= 0) {
        EXPECT_EQ(picture.Images().Count(), c.frames);
    }
    if (c.check)
        c.check(picture);
}

// The generator names each test after its case, which is why the case names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(Bytes, ReaderEdgeCase, testing::ValuesIn(edgeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

// Puts the class registries back as they were.
struct RegistryGuard {
    // Copies of both registries taken at construction, before the test registers anything.
    std::vector<TExtRegistration> extensions = TExtensionList();
    std::vector<TAppExtRegistration> applications = TAppExtensionList();
    // Restoring in the destructor also undoes the test's registrations when an ASSERT leaves the
    // test early, so later tests see the built-in classes.
    ~RegistryGuard()
    {
        TExtensionList() = extensions;
        TAppExtensionList() = applications;
    }
};

// A comment extension with its own class record. The reader's use of the registry then shows in
// ClassType, while the contents are still parsed as a comment.
class TTaggedComment : public TGIFCommentExtension {
public:
    static const TGIFExtensionClassRec Class;
    using TGIFCommentExtension::TGIFCommentExtension;
    TGIFExtensionClass ClassType() const override { return &Class; }
};
// The record gives a name, a factory that makes the extension for a frame, and the default lookup
// for sub-extensions.
const TGIFExtensionClassRec TTaggedComment::Class = {
    "TTaggedComment", [](TGIFSubImage* f) -> TGIFExtension* { return new TTaggedComment(f); },
    &TGIFExtension::DefaultFindSubExtension};

TEST(ExtensionRegistry, LaterRegistrationWinsForLabelsAndApplications)
{
    RegistryGuard guard;
    const Bytes bytes = gif().comment({"c"}).application("NETSCAPE2.0", {{1, 3, 0}}).frame(0, 0, 4, 2).trailer().bytes;

    // Both registrations replace built-in entries: the comment label gets the tagged class, and
    // the loop identifier gets the generic application class.
    TGIFExtension::RegisterExtension(0xFE, &TTaggedComment::Class);
    TGIFApplicationRec netscape;
    // Copies the eleven identifier and authentication characters without the literal's closing
    // zero into the raw record.
    std::copy_n("NETSCAPE2.0", 11, reinterpret_cast<char*>(&netscape));
    TGIFApplicationExtension::RegisterExtension(netscape, &TGIFUnknownAppExtension::Class);

    TGIFImage picture;
    ASSERT_EQ(loadBytes(picture, bytes).error, std::nullopt);
    TGIFExtensionList& list = picture.Images().SubImages(0)->Extensions();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Extensions(0)->ClassType(), &TTaggedComment::Class);
    auto* app = dynamic_cast<TGIFUnknownAppExtension*>(list.Extensions(1));
    ASSERT_NE(app, nullptr);
    // Read by the generic class, the loop sub-block stays as one raw block of its 3 bytes instead
    // of being parsed into a count.
    ASSERT_EQ(app->Blocks().size(), 1u);
    EXPECT_EQ(app->Blocks()[0]->Size(), 3);
}

TEST(ExtensionRegistry, AClassForTheWrongLabelIsAnInternalError)
{
    RegistryGuard guard;
    // The factory for the comment label now makes a graphic control extension, and the reader
    // reports the mismatch as an internal error.
    TGIFExtension::RegisterExtension(0xFE, &TGIFGraphicControlExtension::Class);
    TGIFImage picture;
    EXPECT_EQ(loadBytes(picture, gif().comment({"c"}).frame(0, 0, 4, 2).bytes).error, TGIFError::geExtensionLabel);
}

TEST(FrameLimits, TotalPixelsOfOneLoadAreBounded)
{
    const int64_t saved = GIFMaximumTotalPixels;
    // With 20 allowed, two 4×2 frames (16 pixels) fit, while a third brings the total to 24.
    GIFMaximumTotalPixels = 20;
    const Bytes bytes = gif().frame(0, 0, 4, 2).frame(0, 0, 4, 2).frame(0, 0, 4, 2).trailer().bytes;
    TGIFImage picture;
    const LoadResult twice = loadBytes(picture, gif().frame(0, 0, 4, 2).frame(0, 0, 4, 2).trailer().bytes);
    const LoadResult thrice = loadBytes(picture, bytes);
    GIFMaximumTotalPixels = saved;
    EXPECT_EQ(twice.error, std::nullopt);
    EXPECT_EQ(thrice.error, TGIFError::geInvalidDimensions);
    // The count starts again with every load.
    EXPECT_EQ(loadBytes(picture, bytes).error, std::nullopt);
}

// One row of the per-picture limit suite. Unset fields of the limits leave the unit-wide values in
// force.
struct PictureLimitCase {
    const char* name;
    TGIFLimits limits;
    Bytes bytes;
    std::optional<TGIFError> error;
    // Counted even after a failed load, since frames read before the refused one stay in the list.
    int frames; // in the list after the load
};

void PrintTo(const PictureLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PictureLimits : public ::testing::TestWithParam<PictureLimitCase> { };

// A picture's own limits hold before anything is allocated, while the unit-wide ones stay as they are.
TEST_P(PictureLimits, AreCheckedBeforeAllocating)
{
    const auto& c = GetParam();
    // Kept to show that SetLimits changes only this picture and never the unit-wide variables.
    const int64_t frameDefault = GIFMaximumFramePixels, totalDefault = GIFMaximumTotalPixels;
    TGIFImage picture;
    picture.SetLimits(c.limits);
    EXPECT_EQ(loadBytes(picture, c.bytes).error, c.error);
    EXPECT_EQ(picture.Images().Count(), c.frames);
    EXPECT_EQ(GIFMaximumFramePixels, frameDefault);
    EXPECT_EQ(GIFMaximumTotalPixels, totalDefault);
}

// The limits are inclusive. A 4×2 screen passes with sides 4 and 2 and fails with 3 or 1, and a
// 4×2 frame passes with 8 pixels and fails with 7. A total of 12 lets the first 8-pixel frame in
// and refuses the second, leaving one frame. With nothing set, an 8000×8000 screen loads under the
// unit defaults.
INSTANTIATE_TEST_SUITE_P(
    Limits, PictureLimits,
    ::testing::Values(
        PictureLimitCase{"ScreenWithinSides",
                         {.ScreenWidth = 4, .ScreenHeight = 2},
                         gif().frame(0, 0, 4, 2).trailer().bytes,
                         std::nullopt,
                         1},
        PictureLimitCase{"ScreenWiderThanAllowed",
                         {.ScreenWidth = 3},
                         gif().frame(0, 0, 1, 1).trailer().bytes,
                         TGIFError::geInvalidDimensions,
                         0},
        PictureLimitCase{"ScreenTallerThanAllowed",
                         {.ScreenHeight = 1},
                         gif().frame(0, 0, 1, 1).trailer().bytes,
                         TGIFError::geInvalidDimensions,
                         0},
        PictureLimitCase{"FrameAboveItsPixels",
                         {.FramePixels = 7},
                         gif().frame(0, 0, 4, 2).trailer().bytes,
                         TGIFError::geInvalidDimensions,
                         0},
        PictureLimitCase{
            "FrameAtItsPixels", {.FramePixels = 8}, gif().frame(0, 0, 4, 2).trailer().bytes, std::nullopt, 1},
        PictureLimitCase{"FramesAboveTheTotal",
                         {.TotalPixels = 12},
                         gif().frame(0, 0, 4, 2).frame(0, 0, 4, 2).trailer().bytes,
                         TGIFError::geInvalidDimensions,
                         1},
        PictureLimitCase{
            "UnsetFollowsTheUnit", {}, gif(8000, 8000).frame(0, 0, 4, 2).trailer().bytes, std::nullopt, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureLimits, UnsetLimitsAreTheUnitWideOnesAtTheTimeOfTheCheck)
{
    TGIFImage picture;
    // Only the total is set here. The frame limit then reads the unit-wide variable whenever it is
    // asked for.
    picture.SetLimits({.TotalPixels = 100});
    const int64_t saved = GIFMaximumFramePixels;
    // Changed after SetLimits, yet seen both by the getter and by the load's check, so the 8-pixel
    // frame is refused.
    GIFMaximumFramePixels = 7;
    EXPECT_EQ(picture.MaximumFramePixels(), 7);
    EXPECT_EQ(picture.MaximumTotalPixels(), 100);
    const LoadResult result = loadBytes(picture, gif().frame(0, 0, 4, 2).trailer().bytes);
    GIFMaximumFramePixels = saved;
    EXPECT_EQ(result.error, TGIFError::geInvalidDimensions);
}

TEST(PictureLimits, BitmapLoaderTakesThemToo)
{
    const Bytes bytes = gif(4, 2).frame(0, 0, 4, 2).trailer().bytes;
    TReadOnlyMemoryStream within(std::span<const uint8_t>(bytes.data(), bytes.size()));
    // The bitmap entry takes the same limits: the screen passes at exactly 4×2 and is refused at
    // width 3.
    EXPECT_EQ(LoadGIFBitmap(within, {.ScreenWidth = 4, .ScreenHeight = 2}).size(), QSize(4, 2));
    TReadOnlyMemoryStream beyond(std::span<const uint8_t>(bytes.data(), bytes.size()));
    EXPECT_THROW(LoadGIFBitmap(beyond, {.ScreenWidth = 3}), GIFException);
}

} // namespace

namespace {

// Every prefix of a file either fails with a message for the cut (a cut right after an
// extension introducer leaves no label, which reads as an unknown extension) or loads the frames
// before the cut exactly as the whole file has them.
TEST(TruncatedFile, EveryPrefixFailsCleanlyOrGivesTheFramesBeforeTheCut)
{
    // Three animated files, one of them interlaced and one with transparency and restore-previous
    // disposal, so cuts land in many kinds of blocks.
    for (const char* name :
         {"suite/animated_loop_interlaced.gif", "suite/animated_transparent_frame_restoreprev_loop.gif",
          "encoders/gs-anim-optimized.gif"}) {
        SCOPED_TRACE(name);
        const Bytes full = readFileBytes(std::string(VORNALY_DATA_DIR) + "/gif/" + name);
        TGIFImage whole;
        ASSERT_EQ(loadBytes(whole, full).error, std::nullopt);
        // Tries every proper prefix, from zero bytes up to one byte short of the file.
        for (size_t n = 0; n < full.size(); ++n) {
            TGIFImage cut;
            const LoadResult r = loadBytes(cut, Bytes(full.begin(), full.begin() + long(n)));
            if (r.error) {
                // Only running out of data or a cut just after an introducer is an acceptable
                // failure. Any other code means the reader misread a partial block.
                EXPECT_TRUE(r.error == TGIFError::gePrematureEnd || r.error == TGIFError::geUnknownExtension)
                    << n << ": " << *r.error;
                continue;
            }
            ASSERT_LE(cut.Images().Count(), whole.Images().Count()) << n;
            for (int i = 0; i < cut.Images().Count(); ++i) {
                TGIFSubImage* part = cut.Images().SubImages(i);
                TGIFSubImage* all = whole.Images().SubImages(i);
                // A frame that has begun keeps its full-size buffer even when its data is cut, so
                // its size matches the whole file's. Only frames with no image have size 0.
                EXPECT_EQ(part->DataSize(), part->Empty() ? 0 : all->DataSize()) << n;
                // The last frame of a cut file may stop partway through its data, so only the
                // frames before it must match pixel for pixel.
                if (i + 1 < cut.Images().Count()) {
                    EXPECT_EQ(std::vector<uint8_t>(part->Data(), part->Data() + part->DataSize()),
                              std::vector<uint8_t>(all->Data(), all->Data() + all->DataSize()))
                        << "cut at " << n << ", frame " << i;
                }
            }
        }
    }
}

} // namespace

TEST(WarningHandler, MayLoadAnotherPictureWhileAFrameIsBeingDecoded)
{
    // 256 different pixels take two data sub-blocks; the second is cut short, so "Premature end
    // of data" comes halfway through the frame and decoding goes on with the codes that did arrive.
    Bytes pixels(256);
    // Multiplying by 7, an odd number, visits all 256 byte values, so each pixel differs and no
    // code repeats the way runs would.
    for (int i = 0; i < 256; ++i)
        pixels[size_t(i)] = uint8_t(i * 7);
    Bytes outer = GifBytes().header(16, 16, 8).frame(0, 0, 16, 16, pixels).bytes;
    // Removes the last data byte, the sub-block terminator and all that follows. The last
    // sub-block then claims more bytes than remain, which brings the warning halfway through the
    // frame.
    outer.resize(outer.size() - 3); // the last data byte, the terminator and nothing after
    const Bytes inner = GifBytes().header(8, 8, 2).frame(0, 0, 8, 8, Bytes(64, 3)).trailer().bytes;

    // Loads the damaged picture once. When nested is set, the first warning also loads a whole
    // second picture into other from inside the callback, while the first frame is still being
    // decoded.
    const auto load = [&](bool nested, TGIFImage& other) {
        TGIFImage picture;
        std::vector<std::string> warnings;
        picture.OnWarning = [&](TPersistent*, TGIFSeverity, const std::string& message) {
            warnings.push_back(message);
            // The count check makes the inner load happen only once, even if more warnings follow.
            if (nested && other.Images().Count() == 0) {
                TReadOnlyMemoryStream s(inner);
                other.LoadFromStream(s);
            }
        };
        TReadOnlyMemoryStream s(outer);
        picture.LoadFromStream(s);
        EXPECT_EQ(warnings.front(), "Premature end of data");
        const TGIFSubImage& frame = *picture.Images().SubImages(0);
        return Bytes(frame.Data(), frame.Data() + frame.DataSize());
    };
    TGIFImage unused, other;
    const Bytes alone = load(false, unused);
    // The first 200 pixels come from codes that arrived before the cut and must be exact. Beyond
    // them the test only asks that the nested run agrees.
    EXPECT_EQ(Bytes(alone.begin(), alone.begin() + 200), Bytes(pixels.begin(), pixels.begin() + 200));
    // Loading another picture inside the callback must leave the outer decode's state alone, so
    // both runs give the same bytes.
    EXPECT_EQ(load(true, other), alone);
    ASSERT_EQ(other.Images().Count(), 1);
    const TGIFSubImage& frame = *other.Images().SubImages(0);
    EXPECT_EQ(Bytes(frame.Data(), frame.Data() + frame.DataSize()), Bytes(64, 3));
}

TEST(DecoderTables, ThreadsLoadingAtOnceEachDecodeTheirOwnPictures)
{
    // Each thread keeps its decoder tables from one picture to the next; pictures with different
    // code sizes and an interlaced one make any table shared across threads show in the pixels.
    const auto picture = [](int seed, bool interlaced) {
        // Each seed gives values below 4 << seed, the colour count of a header with seed + 2 bits:
        // seed 1 gives 8 colours on 3 bits, seed 4 gives 64 on 6. Each thread therefore decodes
        // with a different code size.
        Bytes pixels(40 * 30);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t((i * size_t(seed) / 7) % size_t(4 << seed));
        const Bytes bytes = GifBytes().header(40, 30, seed + 2).frame(0, 0, 40, 30, pixels, interlaced).trailer().bytes;
        return std::make_pair(bytes, pixels);
    };
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, so the counts need no locking.
    std::vector<int> matches(4, 0);
    // Threads 1 and 3 use interlaced frames, so a table or row order shared between threads would
    // scramble their pixels.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const auto [bytes, pixels] = picture(t + 1, t % 2 == 1);
            for (int round = 0; round < 20; ++round) {
                TGIFImage gif;
                TReadOnlyMemoryStream s(bytes);
                gif.LoadFromStream(s);
                const TGIFSubImage& frame = *gif.Images().SubImages(0);
                matches[size_t(t)] += Bytes(frame.Data(), frame.Data() + frame.DataSize()) == pixels;
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Every thread must get its own exact pixels in all 20 rounds.
    EXPECT_EQ(matches, std::vector<int>(4, 20));
}
