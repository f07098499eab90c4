// The tests' PNG writer in the Windows build, which has no libpng (Debian
// has none for mingw-w64): nothing is written, and the callers are told so.
// A failing unit test there leaves no snapshot; the Linux build's does.
#include "support/canvas_png.h"

bool writeRgbPng(const std::string& /*path*/, int /*width*/, int /*height*/,
                 const std::uint8_t* /*rgb*/) {
    return false;
}

bool writeCanvasPng(const std::string& /*path*/) { return false; }
