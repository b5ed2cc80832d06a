// Every animated file of the GIF test suite, composited as the painter shows it, against the
// suite's expected frames.
#include "GifFrames.h"
#include "PaintSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string suiteDir = std::string(VORNALY_DATA_DIR) + "/gif/suite";

// Pixels that differ: both transparent counts as equal, otherwise colour and opacity must match.
int differingPixels(const QImage& ours, const QImage& expected)
{
    const QImage a = ours.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(p) == 0 && qAlpha(q) == 0)
                continue;
            if (p != q)
                ++differing;
        }
    return differing;
}

struct SuiteCase {
    std::string name;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const SuiteCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaintSuite : public testing::TestWithParam<SuiteCase> { };

TEST_P(PaintSuite, FramesMatchTheSuite)
{
    TGIFImage gif;
    gif.LoadFromFile(suiteDir + "/" + GetParam().name + ".gif");
    const PaintedFrames painted = paintFrames(gif, 100);
    ASSERT_EQ(int(painted.frames.size()), gif.Images().Count());
    for (size_t i = 0; i < painted.frames.size(); ++i) {
        const std::string expectedPath = suiteDir + "/frames/" + GetParam().name + "-" + std::to_string(i) + ".png";
        const QImage expected(QString::fromStdString(expectedPath));
        ASSERT_FALSE(expected.isNull()) << expectedPath;
        EXPECT_EQ(differingPixels(painted.frames[i], expected), 0) << "frame " << i;
    }
}

std::vector<SuiteCase> suiteCases()
{
    std::vector<SuiteCase> cases;
    for (const auto& entry : std::filesystem::directory_iterator(suiteDir))
        if (entry.path().extension() == ".gif" && entry.path().stem().string().rfind("animated_", 0) == 0)
            cases.push_back({entry.path().stem().string()});
    std::sort(cases.begin(), cases.end(), [](const SuiteCase& a, const SuiteCase& b) { return a.name < b.name; });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Suite, PaintSuite, testing::ValuesIn(suiteCases()),
                         [](const testing::TestParamInfo<SuiteCase>& info) { return info.param.name; });

} // namespace
