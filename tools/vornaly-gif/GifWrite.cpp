/*
 * Runs the save, reduce and encode commands of vornaly-gif. runGifWriteCommand checks the
 * arguments against the options of the chosen command, then gives a fresh TGIFImage to save,
 * reduce or encode. Each of these reads its input, builds the GIF, writes it with SaveToFile and
 * reports its size and frame count. Bad option values and unreadable pictures are thrown as
 * ToolError and library failures as GIFException; runGifWriteCommand turns these, and running out
 * of memory, into a line on err and status 1. The library's warnings reach err through the image's
 * OnWarning handler.
 */
#include "GifWrite.h"

#include "gif/GIFColorReduction.h"
#include "gif/GIFImage.h"

#include <QImageReader>

#include <array>
#include <filesystem>
#include <map>
#include <ostream>

namespace {

// enumValue returns a position in this list and the caller casts it to TColorReduction, so the
// order must follow the enum's values. noPaletteMessage also indexes it by the enum.
constexpr std::array<const char*, 10> kReductions = {
    "rmNone",      "rmWindows20", "rmWindows256", "rmWindowsGray",     "rmMonochrome",
    "rmGrayScale", "rmNetscape",  "rmQuantize",   "rmQuantizeWindows", "rmPalette"};
// Indexed by position and cast to TDitherMode in the same way, so the order must follow that enum.
constexpr std::array<const char*, 7> kDithers = {"dmNearest", "dmFloydSteinberg", "dmStucki", "dmSierra",
                                                 "dmJaJuNI",  "dmSteveArche",     "dmBurkes"};

// Thrown for bad input that is not the library's: a message for the user, exit status 1.
struct ToolError {
    // runGifWriteCommand writes this after "error: ".
    std::string message;
};

struct Arguments {
    // Every argument not starting with "--", in the order given. For encode the first one is the
    // output.
    std::vector<std::string> files;
    // Keyed by the option with its dashes. When an option is repeated, the last value wins.
    std::map<std::string, std::string> values; // --name VALUE
    // Only the presence of a key matters, because callers test it with count.
    std::map<std::string, bool> flags; // --name
};

// Splits args (after the command) by the options the command knows; false on anything else.
bool parse(const std::vector<std::string>& args, const std::vector<std::string>& valueOptions,
           const std::vector<std::string>& flagOptions, Arguments& parsed, std::ostream& err)
{
    // Starts at 1 to skip args[0], the command name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // rfind at position 0 is a prefix test. A single-dash argument such as "-x" therefore
        // counts as a file.
        if (a.rfind("--", 0) != 0) {
            parsed.files.push_back(a);
        } else if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            // A value option given as the last argument has nothing to take.
            if (i + 1 >= args.size()) {
                err << "error: " << a << " needs a value\n";
                return false;
            }
            // ++i consumes the value, even one that starts with "--". For example, "--delay
            // --loop" gives delay the text "--loop", which intValue later refuses.
            parsed.values[a] = args[++i];
        } else if (std::find(flagOptions.begin(), flagOptions.end(), a) != flagOptions.end()) {
            parsed.flags[a] = true;
        } else {
            err << "error: unknown option " << a << "\n";
            return false;
        }
    }
    return true;
}

// An absent option returns fallback unchecked. A value that is not in names throws a ToolError
// that lists every name.
template <size_t N>
int enumValue(const Arguments& a, const std::string& option, const std::array<const char*, N>& names, int fallback)
{
    const auto it = a.values.find(option);
    if (it == a.values.end())
        return fallback;
    for (size_t i = 0; i < N; ++i)
        if (it->second == names[i])
            return int(i);
    std::string known;
    for (const char* n : names)
        known += std::string(known.empty() ? "" : ", ") + n;
    // substr(2) drops the dashes. For example, "--dither x" gives: unknown dither "x" (one of
    // dmNearest, dmFloydSteinberg, ...).
    throw ToolError{"unknown " + option.substr(2) + " \"" + it->second + "\" (one of " + known + ")"};
}

// Returns a whole number from low to high inclusive, or fallback unchecked when the option is
// absent.
int intValue(const Arguments& a, const std::string& option, int low, int high, int fallback)
{
    const auto it = a.values.find(option);
    if (it == a.values.end())
        return fallback;
    // Counts the characters that stoi consumed.
    size_t used = 0;
    int v = 0;
    try {
        v = std::stoi(it->second, &used);
    } catch (const std::exception&) {
        // stoi throws both when there are no digits and when the value is out of int range.
        // Setting used to 0 sends both cases to the same message.
        used = 0;
    }
    // used != size refuses trailing text such as "10ms" or "1.5". Leading white space is skipped
    // by stoi and is accepted. For example, "--bits 9" with the range 1 to 8 throws.
    if (used == 0 || used != it->second.size() || v < low || v > high)
        throw ToolError{option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                        ", not \"" + it->second + "\""};
    return v;
}

// rmNone keeps the picture's colours and rmPalette wants a palette the tool has no way to give.
bool givesNoPalette(TColorReduction reduction)
{
    // reduce refuses both of these before reading its picture. encode refuses them only when the
    // library reports the reduction as unsupported.
    return reduction == rmNone || reduction == rmPalette;
}

std::string noPaletteMessage(TColorReduction reduction)
{
    return std::string(kReductions[reduction]) + " gives no palette of its own to reduce to";
}

// Throws only for a folder. Any other path is left for the reader to report.
void refuseFolder(const std::string& path, const char* what)
{
    if (std::string message = folderMessage(path, what); !message.empty())
        throw ToolError{message};
}

QImage readPicture(const std::string& path)
{
    // A folder is caught first, so the user gets a clear message instead of the reader's error.
    refuseFolder(path, "picture");
    QImageReader reader(QString::fromStdString(path));
    // Applies the picture's orientation metadata, so a rotated photo becomes a frame that is the
    // right way up.
    reader.setAutoTransform(true);
    reader.setAllocationLimit(0); // the GIF library has its own frame size limit
    QImage image = reader.read();
    // A null image means the read failed. errorString gives the reader's reason.
    if (image.isNull())
        throw ToolError{"cannot read picture " + path + ": " + reader.errorString().toStdString()};
    return image;
}

// Prints, for example, "out.gif: 320 x 200, 3 frames", with the singular "frame" for exactly one.
void report(TGIFImage& gif, const std::string& path, std::ostream& out)
{
    out << path << ": " << gif.GetWidth() << " x " << gif.GetHeight() << ", " << gif.Images().Count()
        << (gif.Images().Count() == 1 ? " frame\n" : " frames\n");
}

// Takes the input GIF and then the output. Any other number of files returns 2 before anything is
// read.
int save(const Arguments& a, TGIFImage& gif, std::ostream& out)
{
    if (a.files.size() != 2)
        return 2;
    refuseFolder(a.files[0], "GIF file");
    gif.LoadFromFile(a.files[0]);
    // The compression is set after loading, so it takes effect when the file is written.
    if (a.flags.count("--rle"))
        gif.SetCompression(gcRLE);
    if (a.flags.count("--optimize"))
        gif.Optimize(TGIFOptimizeOptions::All());
    gif.SaveToFile(a.files[1]);
    report(gif, a.files[1], out);
    return 0;
}

// Takes the picture and then the output. Every option value is checked, and an unusable reduction
// refused, before the picture is read.
int reduce(const Arguments& a, TGIFImage& gif, std::ostream& out)
{
    if (a.files.size() != 2)
        return 2;
    const auto reduction = TColorReduction(enumValue(a, "--reduction", kReductions, GIFImageDefaultColorReduction));
    const auto dither = TDitherMode(enumValue(a, "--dither", kDithers, GIFImageDefaultDitherMode));
    const int bits = intValue(a, "--bits", 1, 8, GIFImageDefaultColorReductionBits);
    // For example, "--reduction rmNone" fails here with "rmNone gives no palette of its own to
    // reduce to".
    if (givesNoPalette(reduction))
        throw ToolError{noPaletteMessage(reduction)};
    const QImage picture = readPicture(a.files[0]);
    const QImage reduced = ReduceColors(picture, reduction, dither, bits, nullptr);
    if (reduced.isNull())
        throw ToolError{"the reduction gave no picture"};
    gif.Assign(reduced); // an 8-bit bitmap keeps its palette in order
    gif.SaveToFile(a.files[1]);
    report(gif, a.files[1], out);
    return 0;
}

// Takes the output first and then one or more pictures, so fewer than two files returns 2. Every
// picture is read before any frame is added, so an unreadable picture stops the command before the
// GIF is built.
int encode(const Arguments& a, TGIFImage& gif, std::ostream& out)
{
    if (a.files.size() < 2)
        return 2;
    const auto reduction = TColorReduction(enumValue(a, "--reduction", kReductions, GIFImageDefaultColorReduction));
    // Set before Add, which applies them to any picture that needs its colours reduced.
    gif.SetColorReduction(reduction);
    gif.SetDitherMode(TDitherMode(enumValue(a, "--dither", kDithers, GIFImageDefaultDitherMode)));
    // The range 0 to 65535 fits the 16-bit delay field of a GIF graphic control extension.
    const int delay = intValue(a, "--delay", 0, 65535, GIFDefaultDelay);
    const int loops = intValue(a, "--loop", 0, 65535, 0);
    std::vector<QImage> pictures;
    // Stays true only while every picture has the first picture's size. With one picture it stays
    // true.
    bool sameSize = true;
    for (size_t i = 1; i < a.files.size(); ++i) {
        pictures.push_back(readPicture(a.files[i]));
        sameSize = sameSize && pictures.back().size() == pictures.front().size();
    }
    for (const QImage& picture : pictures) {
        TGIFSubImage* frame = nullptr;
        try {
            frame = gif.Add(picture);
        } catch (const GIFException& e) {
            // Only a picture of more than 256 colours needs the reduction, so only the library
            // knows; the message is reduce's, which refuses the same reductions up front.
            if (givesNoPalette(reduction) && e.Error() == TGIFError::geUnsupportedColorReduction)
                throw ToolError{noPaletteMessage(reduction)};
            // Any other library error goes on to runGifWriteCommand.
            throw;
        }
        // Reuses a control extension if the frame already has one, instead of adding a second.
        TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
        if (!gce) {
            // Put at the front of the frame's extension list.
            gce = new TGIFGraphicControlExtension(frame);
            frame->Extensions().Insert(0, gce);
        }
        gce->SetDelay(delay);
        // Each picture replaces the one before: pictures of one size cover it wholly, smaller
        // ones need the screen cleared, and pictures with transparent spots must not show the last.
        gce->SetDisposal(sameSize && !frame->Transparent() ? dmNoDisposal : dmBackground);
        // Count is 1 only just after the first picture is added, so only the first frame gets the
        // loop extension. Inserting it at 0 puts it ahead of the control extension.
        if (gif.Images().Count() == 1) {
            auto* loop = new TGIFAppExtNSLoop(frame);
            loop->SetLoops(loops);
            frame->Extensions().Insert(0, loop);
        }
    }
    // Runs once all frames and extensions are in place.
    if (a.flags.count("--optimize"))
        gif.Optimize(TGIFOptimizeOptions::All());
    gif.SaveToFile(a.files[0]);
    report(gif, a.files[0], out);
    return 0;
}

} // namespace

// Passing ec stops is_directory from throwing. A path that cannot be examined counts as not a
// folder, so the result is empty.
std::string folderMessage(const std::string& path, const char* what)
{
    std::error_code ec;
    if (!std::filesystem::is_directory(path, ec))
        return {};
    return path + ": is a folder, not a " + what;
}

// Callers must check this first, because runGifWriteCommand runs any command other than save and
// reduce as encode.
bool isGifWriteCommand(const std::string& command)
{
    return command == "save" || command == "reduce" || command == "encode";
}

int runGifWriteCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // args must hold at least the command name.
    const std::string& command = args.at(0);
    Arguments a;
    const bool parsed = command == "save" ? parse(args, {}, {"--rle", "--optimize"}, a, err)
        : command == "reduce"             ? parse(args, {"--reduction", "--dither", "--bits"}, {}, a, err)
                              : parse(args, {"--delay", "--loop", "--reduction", "--dither"}, {"--optimize"}, a, err);
    // parse has already written the reason to err.
    if (!parsed)
        return 1;
    TGIFImage gif;
    // A warning is printed and the command goes on.
    gif.OnWarning = [&err](TPersistent*, TGIFSeverity, const std::string& message) {
        err << "warning: " << message << "\n";
    };
    try {
        const int code = command == "save" ? save(a, gif, out)
            : command == "reduce"          ? reduce(a, gif, out)
                                           : encode(a, gif, out);
        // Only a wrong number of files makes a command return 2, so the message is written here
        // once.
        if (code == 2)
            err << "error: wrong number of files for " << command << " (see vornaly-gif without arguments)\n";
        return code;
    } catch (const ToolError& e) {
        err << "error: " << e.message << "\n";
    } catch (const GIFException& e) {
        err << "error: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        err << "error: out of memory\n";
    }
    // Every caught failure ends with status 1. Other exceptions propagate to the caller.
    return 1;
}
