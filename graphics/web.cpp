// The browser backend: the canvas kept as a 640 x 480 picture in an
// ImageData that lies in the program's own memory, and shown scaled by the
// kit's rule into the page's visible canvas in device pixels; keys from the
// page's key events, and waits that hand the thread back to the browser
// through Asyncify. graphics/web/kit.js is its JavaScript half.
#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/key_codes.h"
#include "graphics/keyqueue.h"
#include "graphics/platform.h"
#include "graphics/scale.h"
#include "graphics/typed_text.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The picture as the page's ImageData reads it: one word a pixel, bytes
// red, green, blue, alpha in memory order.
std::uint32_t rgba[kit::HEIGHT][kit::WIDTH];
std::uint32_t colours[16];
// Where the page's key handler writes the UTF-8 of a key event's key: a
// typed character or a key's name ("Escape"); longer names are cut short,
// and no name the kit reads is that long.
char typed[16];
// The visible canvas: the page's drawing area in device pixels, the
// picture placed in it by the kit's rule on black. Sized when the page tells
// the drawing area, again at each change.
std::vector<std::uint32_t> shown;
int shownWidth = 0, shownHeight = 0;
kit::Placement placement;

// RGBA in memory order, as ImageData wants it.
constexpr std::uint32_t RGBA_MASKS[4] = {0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u};

}  // namespace

extern "C" {

// In graphics/web/kit.js.
void kitWebOpen(std::uint32_t* pixels, int width, int height, const char* caption, char* typed,
                int typedSize);
void kitWebPresent(int left, int top, int width, int height);
// Gives the visible canvas its size in device pixels, its pixels at
// `pixels`, and tells the page where the picture lies in it; then shows a
// region of them.
void kitWebScreen(std::uint32_t* pixels, int width, int height, int left, int top, int pictureWidth,
                  int pictureHeight);
void kitWebShow(int left, int top, int width, int height);
// Sleeps until performance.now() reaches deadlineMs (Infinity: no
// deadline) or, when untilKey is set, a key is queued.
void kitWebWait(double deadlineMs, int untilKey);

// The page's key handler queues here what the key whose KeyboardEvent.key
// it wrote into `typed` types: a named key's code, or the Latin-1 code of
// the one character it types (single says the key is one character).
// Returns how many keys that queues (0 for a character beyond Latin-1);
// with queue 0 it queues nothing and only says so.
EMSCRIPTEN_KEEPALIVE int kitWebKey(int length, int single, int queue) {
    const auto size = static_cast<std::size_t>(length);
    const int code = kit::namedKeyCode(kit::namedKeyOfWebName(typed, size));
    if (code >= 0) {
        if (queue) kit::keysPush(code);
        return 1;
    }
    if (!single) return 0;
    if (queue) return static_cast<int>(kit::keysPushUtf8(typed, size));
    unsigned char codes[sizeof typed];
    return static_cast<int>(kit::latin1FromUtf8(typed, size, codes));
}

// ... here the code of a key the page's own controls or a gamepad type
// ('8', ' ', 27...) ...
EMSCRIPTEN_KEEPALIVE void kitWebCode(int code) { kit::keysPush(code); }

// ... and here, for a character beyond Latin-1 typed without AltGr, the US
// layout's character of the key whose KeyboardEvent.code it wrote into
// `typed`; returns how many keys that queues, as kitWebKey does.
EMSCRIPTEN_KEEPALIVE int kitWebUsKey(int length, int shift, int capsLock, int queue) {
    const int position = kit::positionOfWebCode(typed, static_cast<std::size_t>(length));
    const char us = kit::usCharacterAt(position, shift != 0, capsLock != 0);
    if (!us) return 0;
    if (queue) kit::keysPush(static_cast<unsigned char>(us));
    return 1;
}

void kitWebResize(int width, int height, int wholeOnly);
}

namespace {

void showScaled(const kit::Rect& changed) {
    if (shown.empty()) return;
    kit::PixelBuffer to{reinterpret_cast<std::uint8_t*>(shown.data()), shownWidth, shownHeight,
                        shownWidth * 4, 4};
    for (int k = 0; k < 4; ++k) to.masks[k] = RGBA_MASKS[k];
    const kit::Rect wrote = kit::copyScaled(kit::canvas, changed, placement, colours, to);
    if (!wrote.empty())
        kitWebShow(wrote.left, wrote.top, wrote.right - wrote.left, wrote.bottom - wrote.top);
}

}  // namespace

// The page's drawing area, in device pixels, at the start and whenever it
// changes (resize, rotation, zoom): the picture is placed by the kit's rule
// and shown whole at its new size. It runs while the game sleeps in a wait,
// when the canvas holds what was last presented.
EMSCRIPTEN_KEEPALIVE void kitWebResize(int width, int height, int wholeOnly) {
    placement = kit::placePicture(width, height, wholeOnly != 0);
    shownWidth = width;
    shownHeight = height;
    shown.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    kitWebScreen(shown.data(), width, height, placement.left, placement.top, placement.width,
                 placement.height);
    // All of it, black around the picture.
    kitWebShow(0, 0, width, height);
    showScaled({0, 0, kit::WIDTH, kit::HEIGHT});
}

namespace kit {

void platformOpen() {
    for (int i = 0; i < 16; ++i) {
        colours[i] = PALETTE[i].r | PALETTE[i].g << 8 | PALETTE[i].b << 16 | 0xFF000000u;
    }
    // The picture starts black like the canvas, so that the bounds of any
    // changed rectangles can be put on the page as they are; the page's
    // canvases, opaque, show black until the first present.
    for (auto& row : rgba)
        for (std::uint32_t& p : row) p = colours[0];
    kitWebOpen(&rgba[0][0], WIDTH, HEIGHT, BGI_WINDOW_CAPTION, typed, sizeof typed);
}

// The picture at scale 1, then the visible canvas at its scale. The
// rectangles are copied one by one, shown on the picture together in one
// putImageData of their bounds, and each scaled onto the visible canvas.
// The first present puts the whole picture, which no present has touched
// before; it starts black, so any bounds hold no unset pixel.
void platformPresent(const Rect* changed, int count) {
    static bool presented = false;
    PixelBuffer to{reinterpret_cast<std::uint8_t*>(&rgba[0][0]), WIDTH, HEIGHT, WIDTH * 4, 4};
    for (int k = 0; k < 4; ++k) to.masks[k] = RGBA_MASKS[k];
    Rect wrote[DIRTY_RECTS];
    int n = 0;
    Rect bounds{WIDTH, HEIGHT, 0, 0};
    for (int i = 0; i < count && n < DIRTY_RECTS; ++i) {
        const Rect w = copyScaled(canvas, changed[i], Placement{}, colours, to);
        if (w.empty()) continue;
        wrote[n++] = w;
        bounds = {std::min(bounds.left, w.left), std::min(bounds.top, w.top),
                  std::max(bounds.right, w.right), std::max(bounds.bottom, w.bottom)};
    }
    if (n == 0) return;
    if (!presented) bounds = {0, 0, WIDTH, HEIGHT};
    presented = true;
    kitWebPresent(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    for (int i = 0; i < n; ++i) showScaled(wrote[i]);
}

// Key events reach the queue only while the program sleeps in one of the
// waits below, and every turn of the game ends in one: nothing is pending
// when the program runs.
void platformPoll() {}

void platformWaitUntil(std::int64_t deadlineUs) {
    if (deadlineUs <= platformNowUs()) return;
    kitWebWait(static_cast<double>(deadlineUs) / 1000.0, 0);
}

void platformWaitForKey() {
    while (keysEmpty()) kitWebWait(__builtin_inf(), 1);
}

std::int64_t platformNowUs() { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

}  // namespace kit
