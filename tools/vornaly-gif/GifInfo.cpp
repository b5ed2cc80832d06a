/*
 * Implements the vornaly-gif command line. runGifTool first hands save, reduce and encode style
 * commands to the GifWrite code, then checks the argument count of the reading commands and loads
 * the file into a TGIFImage. After loading it prints a description, dumps each frame's colour
 * indices as PGM, writes the first frame's bitmap as PPM, or asks GifFrames for painted frames.
 * Loader warnings go to err with their severity name, a GIFException ends with exit code 1, and a
 * usage error ends with 2.
 */
#include "GifInfo.h"
#include "GifWrite.h"

#include "GifFrames.h"

#include "gif/GIFImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

const char* severityName(TGIFSeverity s)
{
    switch (s) {
    case gsInfo: return "gsInfo";
    case gsWarning: return "gsWarning";
    case gsError: return "gsError";
    }
    return "?";
}

// Escapes quotes and backslashes with a backslash, and writes bytes outside printable ASCII as
// \xHH. For example, a tab becomes \x09 and byte 0xE9 becomes \xE9. Reading the bytes as unsigned
// char keeps bytes above 0x7F from comparing as negative.
std::string quoted(const std::string& text)
{
    std::string q = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            q += hex;
        } else {
            q += char(c);
        }
    }
    return q + "\"";
}

std::string colorTable(const TGIFColorMap& map)
{
    return map.Count() == 0 ? "none" : std::to_string(map.Count()) + " colors";
}

// The extension kinds are tried one at a time by dynamic_cast. Any kind not listed falls through
// to a line with its numeric label.
void printExtension(std::ostream& out, TGIFExtension* e)
{
    if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(e)) {
        out << "  graphic control: delay " << gce->Delay() << ", disposal " << gce->DisposalValue() << ", transparent "
            << (gce->Transparent() ? std::to_string(gce->TransparentColorIndex()) : "no") << ", user input "
            << (gce->UserInput() ? "yes" : "no") << "\n";
    } else if (auto* comment = dynamic_cast<TGIFCommentExtension*>(e)) {
        for (const std::string& line : comment->Text())
            out << "  comment: " << quoted(line) << "\n";
    } else if (auto* text = dynamic_cast<TGIFTextExtension*>(e)) {
        out << "  plain text: grid " << text->GetBounds(1) << "," << text->GetBounds(2) << " " << text->GetBounds(3)
            << " x " << text->GetBounds(4) << ", cell " << text->CharWidth() << " x " << text->CharHeight() << "\n";
        for (const std::string& line : text->Text())
            out << "    " << quoted(line) << "\n";
    } else if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(e)) {
        // The identifier and authentication code are printed joined, with no separator.
        out << "  loop: " << loop->Loops() << " (" << loop->Identifier() << loop->Authentication() << ")";
        if (loop->BufferSize() > 0)
            out << ", buffer " << loop->BufferSize();
        out << "\n";
    } else if (auto* unknown = dynamic_cast<TGIFUnknownAppExtension*>(e)) {
        // Sums the sizes of all data blocks so the total payload can be printed next to the block
        // count.
        size_t bytes = 0;
        for (const auto& b : unknown->Blocks())
            bytes += b->Size();
        out << "  application: " << quoted(unknown->Identifier() + unknown->Authentication()) << ", "
            << unknown->Blocks().size() << " blocks, " << bytes << " bytes\n";
    } else {
        out << "  extension: label " << int(e->GetExtensionType()) << "\n";
    }
}

void info(TGIFImage& gif, std::ostream& out)
{
    // GetVersion indexes this table.
    const char* versions[] = {"unknown", "87a", "89a"};
    TGIFHeader& h = gif.Header();
    out << "version: " << versions[gif.GetVersion()] << "\n";
    out << "screen: " << gif.GetWidth() << " x " << gif.GetHeight() << ", background " << int(h.BackgroundColorIndex())
        << ", aspect " << int(h.AspectRatio()) << ", color resolution " << h.ColorResolution() << "\n";
    out << "global color table: " << colorTable(h.ColorMap()) << "\n";
    out << "frames: " << gif.Images().Count() << "\n";
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage* f = gif.Images().SubImages(i);
        out << "frame " << i << ": ";
        // An empty frame still gets its transparency, delay and disposal line and its extensions,
        // because a frame can carry extensions without an image.
        if (f->Empty()) {
            out << "no image";
        } else {
            out << f->Left() << "," << f->Top() << " " << f->Width() << " x " << f->Height()
                << (f->Interlaced() ? ", interlaced" : "") << ", local color table " << colorTable(f->ColorMap());
        }
        TGIFGraphicControlExtension* gce = f->GraphicControlExtension();
        // A transparent index is printed only when the frame reports transparency and also has a
        // graphic control extension to read it from.
        out << ", transparent " << (f->Transparent() && gce ? std::to_string(gce->TransparentColorIndex()) : "no");
        out << ", delay " << (gce ? gce->Delay() : 0) << ", disposal " << (gce ? gce->DisposalValue() : 0) << "\n";
        for (int e = 0; e < f->Extensions().Count(); ++e)
            printExtension(out, f->Extensions().Extensions(e));
    }
}

// Writes one byte per pixel as a binary PGM with maxval 255, straight from the frame's index data.
// Frames without an image are skipped, but the file name keeps the frame number. For example,
// images in frames 0 and 2 give frame-000.pgm and frame-002.pgm, matching the numbering printed by
// info.
bool writeIndices(TGIFImage& gif, const std::string& dir, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage* f = gif.Images().SubImages(i);
        if (f->Empty())
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "frame-%03d.pgm", i);
        const std::string path = (std::filesystem::path(dir) / name).string();
        std::ofstream file(path, std::ios::binary);
        file << "P5\n" << f->Width() << " " << f->Height() << "\n255\n";
        file.write(reinterpret_cast<const char*>(f->Data()), static_cast<std::streamsize>(f->DataSize()));
        if (!file) {
            err << "error: cannot write " << path << "\n";
            return false;
        }
        out << path << "\n";
    }
    return true;
}

bool writeBitmap(TGIFImage& gif, const std::string& path, std::ostream& out, std::ostream& err)
{
    // Row bytes are written per line, width*3 each, because an RGB888 scan line can be padded.
    const QImage rgb = gif.GetBitmap().convertToFormat(QImage::Format_RGB888);
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << rgb.width() << " " << rgb.height() << "\n255\n";
    for (int y = 0; y < rgb.height(); ++y)
        file.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), std::streamsize(rgb.width()) * 3);
    if (!file) {
        err << "error: cannot write " << path << "\n";
        return false;
    }
    out << path << ": " << rgb.width() << " x " << rgb.height() << "\n";
    return true;
}

} // namespace

int runGifTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::string command = args.empty() ? "" : args[0];
    if (isGifWriteCommand(command))
        return runGifWriteCommand(args, out, err);
    // Speed stays at 100 percent unless a valid --speed is given.
    int speed = 100;
    bool speedOk = true;
    // The speed is accepted only if stoi parses the whole argument. For example, "50x" stops after
    // 2 characters and is rejected. Input that is not a number or is out of range throws, and that
    // also clears speedOk.
    if (command == "frames" && args.size() == 5 && args[3] == "--speed") {
        try {
            size_t used = 0;
            speed = std::stoi(args[4], &used);
            speedOk = used == args[4].size();
        } catch (const std::exception&) {
            speedOk = false;
        }
    }
    // Each reading command has a fixed argument count, and frames also accepts a trailing --speed
    // PERCENT.
    const bool usage =
        !((command == "info" && args.size() == 2) || (command == "indices" && args.size() == 3) ||
          (command == "bitmap" && args.size() == 3) ||
          (command == "frames" && (args.size() == 3 || (args.size() == 5 && args[3] == "--speed")) && speedOk));
    if (usage) {
        err << "usage: vornaly-gif info FILE\n"
               "       vornaly-gif indices FILE OUTDIR   (each frame's colour indices as OUTDIR/frame-NNN.pgm)\n"
               "       vornaly-gif bitmap FILE OUT.ppm   (the first frame on the logical screen)\n"
               "       vornaly-gif frames FILE OUTDIR [--speed PERCENT]\n"
               "                 (each frame as the painter shows it, OUTDIR/frame-NNN.pam, and\n"
               "                  OUTDIR/timing.txt: the milliseconds waited after each frame)\n"
               "       vornaly-gif save FILE OUT.gif [--rle] [--optimize]\n"
               "       vornaly-gif reduce PICTURE OUT.gif [--reduction rmX] [--dither dmY] [--bits N]\n"
               "       vornaly-gif encode OUT.gif PICTURE... [--delay CENTISECONDS] [--loop N] [--reduction rmX]\n"
               "                          [--dither dmY] [--optimize]   (PICTURE: PNG, PPM, BMP or JPEG)\n";
        return 2;
    }
    TGIFImage gif;
    gif.OnWarning = [&err](TPersistent*, TGIFSeverity severity, const std::string& message) {
        err << "warning: " << severityName(severity) << ": " << message << "\n";
    };
    // A non-empty message for the GIF path ends the run before anything is loaded.
    if (const std::string folder = folderMessage(args[1], "GIF file"); !folder.empty()) {
        err << "error: " << folder << "\n";
        return 1;
    }
    try {
        gif.LoadFromFile(args[1]);
        if (command == "info") {
            info(gif, out);
            return 0;
        }
        if (command == "indices")
            return writeIndices(gif, args[2], out, err) ? 0 : 1;
        if (command == "frames")
            return writeFrames(gif, args[2], speed, out, err) ? 0 : 1;
        // Only bitmap is left after the earlier checks.
        return writeBitmap(gif, args[2], out, err) ? 0 : 1;
    } catch (const GIFException& e) {
        err << "error: " << e.what() << "\n";
        return 1;
    }
}
