// A skin package of arbitrary bytes: every key read with its type, every element and button line
// parsed as the loader parses it, the splash decided, and the whole package checked as
// vornaly-skin check does (read in Shift_JIS, so the code-page decoding runs too). Nothing may
// crash, hang or break the rules of the lists (items joined again give the value back), and every
// finding names a reason.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

#include "SkinCheck.h"
#include "skin/SkinFile.h"
#include "skin/myCommon.h"

namespace {

template <typename F>
void tolerate(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

void checkSplit(const QByteArray& value)
{
    if (myCommon::splitText(value, ",").join(',') != value)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = skin::SkinFile::fromText(QByteArrayView(data, static_cast<qsizetype>(size)));
    const QByteArray dir = "C:\\skin\\";
    int baseTop = 0;
    tolerate([&] { baseTop = file.baseTop(); });
    tolerate([&] {
        (void)file.titleBar();
        (void)file.minimizeBox();
        (void)file.maximizeBox();
    });
    tolerate([&] {
        (void)file.verticalPos();
        (void)file.horizontalPos();
        (void)file.startSize();
    });
    tolerate([&] {
        (void)file.fontSize("1");
        (void)file.fontSize("2");
        (void)file.addressColor();
    });
    (void)file.fontStyle("1");
    (void)file.fontName("2");
    (void)file.contentDrive();
    (void)file.firstUrl();
    (void)file.music();
    checkSplit(file.backgroundImage());
    (void)skin::decideSplash(file, dir, [](const QByteArray&) { return true; });
    using namespace skin::key;
    for (const char* section : {kBrowser, kStatusLabel, kAddressBox, kExitButton}) {
        const QByteArray value = file.element(section);
        checkSplit(value);
        tolerate([&] {
            if (auto e = skin::parseElement(value, dir, baseTop)) {
                if (skin::clampExtent(e->width) < 0 || skin::clampExtent(e->height) > skin::kMaxExtent)
                    std::abort();
            }
        });
    }
    for (const char* section : {kBack, kForward, kReload, kStop, kHome})
        tolerate([&] { (void)skin::parseButton(file.button(section), dir, baseTop, false); });
    const auto keys = file.jumpKeys();
    if (!std::is_sorted(keys.begin(), keys.end()) || (!keys.empty() && keys.front() < 1))
        std::abort();
    const int n = file.jumpCount();
    for (const int i : keys)
        if (i <= n)
            tolerate([&] { (void)skin::parseButton(file.jumpButton(i), dir, baseTop, true); });

    // Pictures and pages are looked for in a folder that does not exist; no drive is searched.
    skintool::CheckInput input;
    input.packagePath = "C:\\nonexistent-vornaly-fuzz\\Skin.kzp";
    input.config = platform::IniFile::fromBytes("[Version]\nfromVer=1.0.0\ntoVer=1.9.99\n[Skin]\nEncoding=Shift_JIS\n");
    input.configFound = true;
    input.searchDriveC = [](const QByteArray&) { return std::nullopt; };
    const QByteArray package(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const skintool::Finding& f : skintool::checkPackageBytes(input, package).findings)
        if (f.reason.empty())
            std::abort();
    return 0;
}
