#pragma once
// Who draws the web pages: the graphics card, or the processor where there is no card to draw with.
#include <string_view>

namespace browse {

// Whether an OpenGL renderer's name (GL_RENDERER) is a rasterizer running on the processor.
bool isSoftwareRenderer(std::string_view renderer);

// Called once, after the application object exists and before the first browser is made. Where
// OpenGL only runs on the processor (a virtual machine, a remote or virtual X display) or is missing,
// the pages are drawn in software: a window holding a GL-drawn page is composed whole, in OpenGL, at
// every repaint of any part of it, which a software rasterizer pays for in full. A choice made in
// QT_QUICK_BACKEND stands.
void chooseWebRendering();

} // namespace browse
