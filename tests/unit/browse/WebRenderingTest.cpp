// Which OpenGL renderers are the processor's own.
#include "browse/WebRendering.h"

#include <gtest/gtest.h>

// Names that count as software include "LLVMPIPE" in capitals, so the match ignores case. Hardware
// names that also contain "LLVM" or "Mesa", and the empty string, must not count.
TEST(WebRendering, SoftwareRenderersByTheirDriversNames)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Google SwiftShader", true},
        {"Apple Software Renderer", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Microsoft Basic Render Driver", true},
        {"LLVMPIPE", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"virgl", false},
        {"", false},
    };
    // The renderer text is streamed into the failure message, so a failing row names itself.
    for (const auto& c : cases)
        EXPECT_EQ(browse::isSoftwareRenderer(c.renderer), c.software) << c.renderer;
}
