// The skin loader on a stand-in window: every path through a load and every failure message.
#include "SkinFixture.h"

#include <QBuffer>
#include <QWindow>

#include "platform/Error.h"
#include "skin/SkinPicture.h"

namespace {

// Writes three pictures next to the package: a 60x40 background with holes, an 8x8 button picture
// and a 6x6 exit picture.
class Loader : public SkinFixture {
protected:
    void SetUp() override
    {
        writePicture("bg.bmp", holedPicture(60, 40));
        writePicture("b.bmp", QImage(8, 8, QImage::Format_RGB32));
        writePicture("exit.bmp", QImage(6, 6, QImage::Format_RGB32));
    }

    // A complete shaped package; replace lines to make it bad.
    static QByteArray shaped(const QByteArray& extra = {})
    {
        // Element lines are name, left, top, width, height, visible flag and colour. BaseTOP's
        // second number, 10, is subtracted from every top. Keys 1 and 2 of SIZE, COLOR and
        // FONTSTYLE go to the status text and to the address box respectively.
        return "[Version]\nVer=1.0.0\n"
               "[BaseTOP]\n1=0,10\n"
               "[FirstURL]\n1=FILE:pages\\index.htm\n"
               "[Background Image]\n1=bg.bmp\n"
               "[HTML]\n1=h,5,20,40,15,1,0\n"
               "[URL status text]\n1=s,5,45,40,5,1,$0000FF\n"
               "[URL address]\n1=a,5,12,40,8,1,0\n"
               "[Exit Button]\n1=exit.bmp,50,12,6,6,1,0\n"
               "[SIZE]\n1=9\n2=11\n[COLOR]\n2=$00FF00\n"
               "[FONTNAME]\n1=DejaVu Sans\n[FONTSTYLE]\n1=fsBold\n2=fsItalic,fsUnderline\n"
               "[Back Button]\n1=b.bmp,1,11,8,8,x\n"
               "[Jump Button]\nCount=2\n1=b.bmp,10,11,8,8,HTML:a.htm,,H:,false\n2=b.bmp,20,11,8,8,FILE:b.htm,,,true\n" +
            extra;
    }
    static QByteArray replaced(QByteArray text, const QByteArray& from, const QByteArray& to)
    {
        // A missed search is reported with the searched text. The test then goes on with the
        // package unchanged.
        const auto at = text.indexOf(from);
        EXPECT_NE(at, -1) << from.constData();
        if (at != -1)
            text.replace(at, from.size(), to);
        return text;
    }
};

TEST_F(Loader, ShapedSkinLaysOutTheWindow)
{
    load(shaped());
    EXPECT_TRUE(failures.empty());
    // The window takes the size of the background picture.
    EXPECT_EQ(form.size(), QSize(60, 40));
    // The window's outline: the hole and the corner pixel are cut out.
    const QRegion mask = form.mask();
    EXPECT_FALSE(mask.contains(QPoint(1, 1)));
    EXPECT_FALSE(mask.contains(QPoint(0, 39)));
    EXPECT_TRUE(mask.contains(QPoint(3, 3)));
    EXPECT_TRUE(ImageBGD->isVisibleTo(&form));
    EXPECT_EQ(ImageBGD->geometry(), QRect(0, 0, 60, 40));
    // The holder has the picture as read, in the same bitmap rather than a second one.
    EXPECT_EQ(ImageBGDB->pixmap().toImage(), ImageBGD->pixmap().toImage());
    // Equal cache keys show that both pixmaps share one bitmap.
    EXPECT_EQ(ImageBGDB->pixmap().cacheKey(), ImageBGD->pixmap().cacheKey());
    EXPECT_TRUE(form.acceptDrops());
    // Tops have the base top subtracted.
    EXPECT_EQ(myHTML->geometry(), QRect(5, 10, 40, 15));
    EXPECT_EQ(myURLs->geometry(), QRect(5, 35, 40, 5));
    EXPECT_EQ(myURLa->geometry(), QRect(5, 2, 40, 8));
    EXPECT_EQ(ImageExit->geometry(), QRect(50, 2, 6, 6));
    // $0000FF comes out as red (255, 0, 0) because the value's lowest byte is red. Likewise
    // $00FF00 gives green.
    EXPECT_EQ(myURLs->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(myURLa->palette().color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(myURLs->font().pointSize(), 9);
    EXPECT_TRUE(myURLs->font().bold());
    EXPECT_EQ(myURLs->font().family(), "DejaVu Sans");
    EXPECT_EQ(myURLa->font().pointSize(), 11);
    EXPECT_FALSE(myURLa->font().bold());
    EXPECT_TRUE(myURLa->font().italic() && myURLa->font().underline());
    EXPECT_EQ(buttons.kinds(), (std::vector<QByteArray>{"Back Button", "Jump Button"}));
    EXPECT_EQ(buttons.count("Jump Button"), 2);
    // The first page: FILE: joined to the skin folder, once.
    EXPECT_EQ(navigations, std::vector<QByteArray>{"file:\\" + skinDir + "pages\\index.htm"});
    EXPECT_FALSE(startAddressPending);
    EXPECT_EQ(baseTop, 10);
}

TEST_F(Loader, StartAddressFromTheCommandLineWins)
{
    startAddress = "http://127.0.0.1/x";
    load(shaped());
    EXPECT_EQ(navigations, std::vector<QByteArray>{"http://127.0.0.1/x"});
}

TEST_F(Loader, ASecondLoadShowsTheAddressBoxAndRebuildsButtons)
{
    load(shaped());
    QWidget* firstJump = buttons.controls("Jump Button").front();
    QPointer<QWidget> watch(firstJump);
    // What was typed in the address box becomes the navigation of the second load, in place of the
    // first page.
    myURLa->setEditText("http://127.0.0.1/typed");
    load(shaped());
    // The earlier jump button was destroyed, and the new ones are numbered from 1 again.
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(navigations.back(), "http://127.0.0.1/typed");
    auto* again = static_cast<TSkinButton*>(buttons.controls("Jump Button").front());
    EXPECT_EQ(again->info()->index, "1");
    EXPECT_EQ(buttons.count("Jump Button"), 2);
}

// A GIF of one frame with a two-colour global table; the frame's data is one pixel.
QByteArray gifOf(int screenWidth, int screenHeight, int frameWidth, int frameHeight)
{
    QByteArray b("GIF89a");
    // Writes a 16-bit value low byte first; for example, 300 gives 0x2C and then 0x01.
    const auto u16 = [&b](int v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
    };
    u16(screenWidth);
    u16(screenHeight);
    b += QByteArray("\x80\x00\x00\x00\x00\x00\xff\xff\xff,", 10);
    // The frame's left and top are 0, followed by its width and its height.
    for (const int v : {0, 0, frameWidth, frameHeight})
        u16(v);
    b += QByteArray("\x00\x02\x02\x44\x01\x00;", 7);
    return b;
}

struct FailureCase {
    const char* name;
    QByteArray from;
    QByteArray to;
    const char* message;
};
// Names each parameter in gtest output by its case name instead of its raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoaderFailure : public Loader, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(LoaderFailure, ShowsItsMessage)
{
    // Damaged pictures, written next to the good ones.
    QImage wide(30000, 1, QImage::Format_Mono);
    // A 30000x1 one-bit picture that is valid, but too wide to be accepted.
    wide.fill(0);
    wide.save(dir.filePath("wide.bmp"), "BMP");
    QByteArray bmp;
    {
        QBuffer b(&bmp);
        b.open(QIODevice::WriteOnly);
        holedPicture(20, 20).save(&b, "BMP");
    }
    // The first half of a valid BMP, so its header promises more data than follows.
    write("cut.bmp", bmp.left(bmp.size() / 2));
    QByteArray lying = bmp;
    lying[18] = '\xFF', lying[19] = '\xFF', lying[20] = '\xFF', lying[21] = '\x0F'; // width 268 million
    write("lying.bmp", lying);
    QByteArray jpeg;
    {
        QBuffer b(&jpeg);
        b.open(QIODevice::WriteOnly);
        holedPicture(64, 64).save(&b, "JPG");
    }
    write("half.jpg", jpeg.left(jpeg.size() / 2));
    write("empty.bmp", QByteArray());
    write("not.gif", "GIF89a but nothing more");
    write("wide.gif", gifOf(8193, 1, 1, 1));
    // Refused before its 67 million pixels are allocated.
    write("hugeframe.gif", gifOf(1, 1, 8193, 8193));
    // Valid BMP data under another extension, which must still fail.
    write("pic.png", bmp);

    const auto& c = GetParam();
    // Each case swaps one line of the good package and expects exactly one failure message.
    load(replaced(shaped(), c.from, c.to));
    ASSERT_EQ(failures, std::vector<std::string>{c.message});
}

INSTANTIATE_TEST_SUITE_P(
    Table, LoaderFailure,
    ::testing::Values(
        FailureCase{"MissingPicture", "1=bg.bmp", "1=none.bmp", skin::kBadBackgroundImage},
        FailureCase{"OtherExtension", "1=bg.bmp", "1=pic.png", skin::kBadBackgroundImage},
        FailureCase{"JpeIsNoJpeg", "1=bg.bmp", "1=bg.jpe", skin::kBadBackgroundImage},
        FailureCase{"TruncatedBmp", "1=bg.bmp", "1=cut.bmp", skin::kBadBackgroundImage},
        FailureCase{"LyingBmpHeader", "1=bg.bmp", "1=lying.bmp", skin::kBadBackgroundImage},
        FailureCase{"JpegCutInHalf", "1=bg.bmp", "1=half.jpg", skin::kBadBackgroundImage},
        FailureCase{"ZeroBytes", "1=bg.bmp", "1=empty.bmp", skin::kBadBackgroundImage},
        FailureCase{"ThirtyThousandWide", "1=bg.bmp", "1=wide.bmp", skin::kBadBackgroundImage},
        FailureCase{"BadGif", "1=bg.bmp", "1=not.gif", skin::kBadBackgroundImage},
        FailureCase{"GifScreenWiderThanTheSkinAllows", "1=bg.bmp", "1=wide.gif", skin::kBadBackgroundImage},
        FailureCase{"GifFrameBeyondTheSkinLimit", "1=bg.bmp", "1=hugeframe.gif", skin::kBadBackgroundImage},
        FailureCase{"ExitWithSixItems", "1=exit.bmp,50,12,6,6,1,0", "1=exit.bmp,50,12,6,6,1", skin::kBadFile},
        FailureCase{"ExitPictureMissing", "1=exit.bmp,50,12,6,6,1,0", "1=gone.bmp,50,12,6,6,1,0", skin::kBadFile},
        FailureCase{"BrowserNotInteger", "1=h,5,20,40,15,1,0", "1=h,5,twenty,40,15,1,0", skin::kBadFile},
        FailureCase{"LabelColourNotInteger", "1=s,5,45,40,5,1,$0000FF", "1=s,5,45,40,5,1,red", skin::kBadFile},
        FailureCase{"AddressTooFewItems", "1=a,5,12,40,8,1,0", "1=a,5", skin::kBadFile}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, ButtonLinesThatMakeNoButtonAreNamedInTheResult)
{
    auto t = target();
    // The Back Button line is cut to three items, and jump 2 points at a missing picture. The load
    // still succeeds and names each skipped line as its kind plus its key.
    write("Skin.kzp",
          replaced(replaced(shaped(), "1=b.bmp,1,11,8,8,x", "1=b.bmp,1,11"), "2=b.bmp,20,11", "2=missing.bmp,20,11"));
    const skin::SkinLoadResult result = skin::loadSkinPackage(t, skinDir + "Skin.kzp");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(result.skippedButtons, (std::vector<QByteArray>{"Back Button 1", "Jump Button 2"}));
    EXPECT_EQ(buttons.count("Jump Button"), 1);
}

TEST_F(Loader, MissingAndUnreadablePackages)
{
    auto t = target();
    record(skin::loadSkinPackage(t, skinDir + "nothing.kzp"));
    write("locked.kzp", shaped());
    // Removes every permission. If the file can still be opened, as for a superuser, only the
    // failure for the missing package is expected.
    QFile::setPermissions(dir.filePath("locked.kzp"), QFileDevice::Permissions());
    const bool root = QFile(dir.filePath("locked.kzp")).open(QIODevice::ReadOnly);
    record(skin::loadSkinPackage(t, skinDir + "locked.kzp"));
    if (root)
        EXPECT_EQ(failures, std::vector<std::string>{skin::kFileNotExist});
    else
        EXPECT_EQ(failures, (std::vector<std::string>{skin::kFileNotExist, skin::kOpenFileError}));
}

TEST_F(Loader, ABadElementStillAppliesTheOthersAndTheFonts)
{
    // A six-item exit line fails the load, yet the HTML geometry and the fonts are still applied,
    // while no buttons are made.
    load(replaced(shaped(), "1=exit.bmp,50,12,6,6,1,0", "1=exit.bmp,50,12,6,6,1"));
    EXPECT_EQ(myHTML->geometry(), QRect(5, 10, 40, 15));
    EXPECT_EQ(myURLa->font().pointSize(), 11);
    EXPECT_TRUE(buttons.kinds().empty());
}

TEST_F(Loader, EmptyElementValueLeavesTheControl)
{
    // The control keeps the fixture's starting geometry, and no failure is recorded.
    load(replaced(shaped(), "1=h,5,20,40,15,1,0", "1="));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(myHTML->geometry(), QRect(1, 2, 3, 4));
}

TEST_F(Loader, HiddenElements)
{
    // A visibility item of 0, or of 'yes', leaves the element hidden.
    load(replaced(replaced(shaped(), "1=h,5,20,40,15,1,0", "1=h,5,20,40,15,0,0"), "1=s,5,45,40,5,1,",
                  "1=s,5,45,40,5,yes,"));
    EXPECT_FALSE(myHTML->isVisibleTo(&form));
    EXPECT_FALSE(myURLs->isVisibleTo(&form));
    EXPECT_TRUE(myURLa->isVisibleTo(&form));
}

// Values the platform cannot convert stop the load with the standard exception display.
TEST_F(Loader, UnconvertibleValuesRaise)
{
    // An empty background value throws SkinError. A non-numeric or empty size and an unreadable
    // colour throw ConvertError. None of these is recorded as a failure.
    EXPECT_THROW(load(replaced(shaped(), "1=bg.bmp", "1=")), skin::SkinError);
    EXPECT_THROW(load(replaced(shaped(), "[SIZE]\n1=9", "[SIZE]\n1=nine")), platform::ConvertError);
    EXPECT_THROW(load(replaced(shaped(), "2=11\n", "2=\n")), platform::ConvertError);
    EXPECT_THROW(load(replaced(shaped(), "2=$00FF00", "2=green")), platform::ConvertError);
    EXPECT_TRUE(failures.empty());
    // The size was applied before the colour stopped the load.
    EXPECT_EQ(myURLa->font().pointSize(), 11);
}

TEST_F(Loader, StartBlockErrorSkipsTheRestAndZeroesBaseTop)
{
    verticalPos = 7;
    // A BaseTOP line with a single number is a start-block error: base top becomes 0, and neither
    // the Start Option keys nor the start address are read. HTML therefore keeps its top of 20.
    load(replaced(shaped(), "[BaseTOP]\n1=0,10\n", "[BaseTOP]\n1=10\n[Start Option]\nVerticalPos=1\n"));
    EXPECT_EQ(baseTop, 0);
    EXPECT_EQ(verticalPos, 7); // not read
    EXPECT_EQ(startAddress, ""); // not read either
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(myHTML->geometry(), QRect(5, 20, 40, 15));
}

TEST_F(Loader, StartBlockReadsOptionsAndTheContentDrive)
{
    load(shaped("[CDWEB]\nDrive=e:\n[Start Option]\nVerticalPos=-1\nYokoPos=1\n"));
    // Drive e: becomes the content root. VerticalPos -1 puts the window at the top and YokoPos 1
    // at the right edge: 1920 - 60 = 1860.
    EXPECT_EQ(contentRoot, "e:\\");
    EXPECT_EQ(verticalPos, -1);
    EXPECT_EQ(horizontalPos, 1);
    EXPECT_EQ(form.pos(), QPoint(1920 - 60, 0));
}

struct PlaceCase {
    const char* name;
    int vertical, horizontal;
    QPoint expected;
};
void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}
class Placement : public Loader, public ::testing::WithParamInterface<PlaceCase> { };

TEST_P(Placement, ByThePositionKeys)
{
    // Sets a position that only the case with other values should leave in place.
    form.move(33, 44);
    const auto& c = GetParam();
    load(shaped("[Start Option]\nVerticalPos=" + QByteArray::number(c.vertical) +
                "\nYokoPos=" + QByteArray::number(c.horizontal) + "\n"));
    EXPECT_EQ(form.pos(), c.expected);
}

// With a 1920x1080 screen and a 60x40 window, centring gives (1920 - 60) / 2 = 930 and (1080 - 40)
// / 2 = 520. The far edge gives 1860 and 1040. Values other than -1, 0 and 1 keep the earlier
// position.
INSTANTIATE_TEST_SUITE_P(Table, Placement,
                         ::testing::Values(PlaceCase{"Centred", 0, 0, {930, 520}}, PlaceCase{"TopLeft", -1, -1, {0, 0}},
                                           PlaceCase{"BottomRight", 1, 1, {1860, 1040}},
                                           PlaceCase{"OtherValuesKeep", 5, 2, {33, 44}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Loader, CentringTruncatesTowardZero)
{
    // A screen one pixel wider and one pixel shorter than the window.
    screen = QRect(0, 0, 61, 39);
    load(shaped());
    EXPECT_EQ(form.pos(), QPoint(0, 0)); // (61-60)/2 = 0 and (39-40)/2 = 0
}

TEST_F(Loader, RandomPlaceLiesOnTheDiagonal)
{
    // With placeOnLoad off, the place is taken from randomValue, and both coordinates use the same
    // offset.
    placeOnLoad = false;
    randomValue = 32767;
    load(shaped());
    // Free width 1860, free height 1040: the smaller divides.
    EXPECT_EQ(form.pos(), QPoint(32767 % 1040, 32767 % 1040));
    // The desktop is narrower than the window, so there is no free width, and the window lands at
    // (0, 0).
    desktop = QRect(0, 0, 50, 3000); // narrower than the window
    load(shaped());
    EXPECT_EQ(form.pos(), QPoint(0, 0));
    EXPECT_TRUE(failures.empty());
}

TEST_F(Loader, TitleBarSkinMaximisedIsNotPlacedAndLeavesTheShapedParts)
{
    load(shaped());
    const auto kindsBefore = buttons.kinds();
    form.move(5, 6);
    // A title-bar skin. StartSize=1 maximises, so YokoPos is not applied and the window stays at
    // (5, 6). The shaped mask is dropped, the earlier buttons stay, and Minimize=1 sets
    // minimizeBox.
    load("[Background Option]\nTitleBar=1\nMinimize=1\n[Start Option]\nStartSize=1\nYokoPos=1\n[BaseTOP]\n1=0,0\n");
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.pos(), QPoint(5, 6));
    EXPECT_FALSE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowTitleHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowSystemMenuHint);
    EXPECT_EQ(minimizeBox, 1);
    EXPECT_TRUE(form.mask().isEmpty());
    EXPECT_EQ(buttons.kinds(), kindsBefore);
    // The browser fills the client area and follows its size.
    form.setWindowState(Qt::WindowNoState);
    form.show();
    form.resize(300, 200);
    EXPECT_EQ(myHTML->geometry(), QRect(0, 0, 300, 200));
    // Back to a shaped skin: frameless again, the browser where the skin says.
    load(shaped());
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.isVisible());
    form.resize(300, 200);
    EXPECT_EQ(myHTML->geometry(), QRect(5, 10, 40, 15));
}

TEST_F(Loader, TitleBarSkinAtTheRightEdge)
{
    form.resize(200, 100);
    // StartSize 0 keeps the normal state. The 200-wide window goes to the top right, 1920 - 200 =
    // 1720. With no first page in the package, the navigation is about:me.
    load("[Background Option]\nTitleBar=1\n[Start Option]\nStartSize=0\nYokoPos=1\nVerticalPos=-1\n[BaseTOP]\n1=0,0\n");
    EXPECT_EQ(form.pos(), QPoint(1720, 0));
    EXPECT_EQ(form.windowState(), Qt::WindowNoState);
    EXPECT_EQ(navigations, std::vector<QByteArray>{"about:me"});
}

// Makes a window's native window anew, as Qt WebEngine's first page does.
class NativeWindow : public QWidget {
public:
    // Reaches QWidget's protected destroy and create through member pointers named in a subclass,
    // then applies them to a plain QWidget.
    static void recreate(QWidget& w)
    {
        (w.*&NativeWindow::destroy)(true, true);
        (w.*&NativeWindow::create)(0, true, true);
    }
};

TEST_F(Loader, TitleBarStartStateReachesANativeWindowMadeAnew)
{
    // StartSize 1 must end maximised and -1 minimised even after the native window is replaced, so
    // the state cannot live only on the old native window.
    for (const auto& [size, state] : {std::pair{1, Qt::WindowMaximized}, std::pair{-1, Qt::WindowMinimized}}) {
        SCOPED_TRACE(size);
        form.hide();
        load("[Background Option]\nTitleBar=1\n[Start Option]\nStartSize=" + QByteArray::number(size) +
             "\n[BaseTOP]\n1=0,0\n");
        NativeWindow::recreate(form);
        form.show();
        ASSERT_NE(form.windowHandle(), nullptr);
        EXPECT_EQ(form.windowHandle()->windowStates(), state);
    }
}

TEST_F(Loader, MusicStartsOnlyForAnExistingFile)
{
    // write returns the file's full path, which is used as the music value.
    const QByteArray music = write("m.wav", "RIFF");
    load(shaped("[Background Music]\n1=" + music + "\n"));
    // The player is closed, given the file, opened and only then played.
    EXPECT_EQ(player.calls, QStringList({"close", "setFileName " + QString::fromUtf8(music), "open", "play"}));
    EXPECT_EQ(musicFile, music);
    player.calls.clear();
    // A missing file, and a package without music, make no player calls.
    load(shaped("[Background Music]\n1=" + skinDir + "gone.wav\n"));
    load(shaped());
    EXPECT_TRUE(player.calls.isEmpty()); // the earlier music plays on
    // The value is used as written, not joined to the skin folder.
    load(shaped("[Background Music]\n1=m.wav\n"));
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(Loader, MusicThatCannotOpenIsNotPlayedAndSaysNothing)
{
    // When open fails, play is skipped, nothing is reported, and loading goes on to make the
    // buttons.
    player.openResult = false;
    const QByteArray music = write("m.wav", "RIFF");
    load(shaped("[Background Music]\n1=" + music + "\n"));
    EXPECT_FALSE(player.calls.contains("play"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(buttons.count("Back Button"), 1);
}

TEST_F(Loader, NoPlayerAtAll)
{
    // Without any player, a package with music must still load without failure.
    withMusic = false;
    const QByteArray music = write("m.wav", "RIFF");
    load(shaped("[Background Music]\n1=" + music + "\n"));
    EXPECT_TRUE(failures.empty());
}

TEST_F(Loader, JpegAndUpperCaseExtension)
{
    // The upper-case JPG extension is accepted, and the window takes the picture's 30x20 size.
    writePicture("BG.JPG", holedPicture(30, 20), "JPG");
    load(replaced(shaped(), "1=bg.bmp", "1=BG.JPG"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(form.size(), QSize(30, 20));
}

TEST_F(Loader, SmallHandMadeGifLoads)
{
    // A 3x2 screen with a 1x1 frame: the window takes the screen size, not the frame's.
    write("small.gif", gifOf(3, 2, 1, 1));
    load(replaced(shaped(), "1=bg.bmp", "1=small.gif"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(form.size(), QSize(3, 2));
}

TEST_F(Loader, GifBackgroundTakesItsFirstFrame)
{
    // The window takes the GIF's 20x10 size, and the hole in its first frame at (1, 1) is cut from
    // the mask.
    ASSERT_TRUE(QFile::copy(VORNALY_DATA_DIR "/skin/holed.gif", dir.filePath("bg.gif")));
    load(replaced(shaped(), "1=bg.bmp", "1=bg.gif"));
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(form.size(), QSize(20, 10));
    EXPECT_FALSE(form.mask().contains(QPoint(1, 1)));
    EXPECT_TRUE(form.mask().contains(QPoint(5, 5)));
}

} // namespace
