// The browser backend: the canvas kept as a 640 x 480 picture in an
// ImageData that lies in the program's own memory, and shown scaled by the
// kit's rule on the page's visible canvas in device pixels (at scale 1 the
// picture itself is put there); keys from the page's key events, and waits
// that hand the thread back to the browser through Asyncify.
// graphics/web/kit.js is its JavaScript half.
#include "graphics/canvas.h"
#include "graphics/controls.h"
#include "graphics/graphics.h"
#include "graphics/key_codes.h"
#include "graphics/keyqueue.h"
#include "graphics/platform.h"
#include "graphics/scale.h"
#include "graphics/typed_text.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The picture as the page's ImageData reads it: one word a pixel, bytes
// red, green, blue, alpha in memory order.
std::uint32_t rgba[kit::HEIGHT][kit::WIDTH];
std::uint32_t colours[16];
// Where the page's handlers write the UTF-8 of a key event's key (a typed
// character or a key's name, "Escape") or of a control's name ("up");
// longer names are cut short, and no name the kit reads is that long.
char typed[16];
// The picture as the visible canvas shows it, placed in the page's drawing
// area by the kit's rule: scaled into `scaled` (which the page puts at the
// placement), or at scale 1 the picture itself with nothing to copy. The
// canvas around it is black, as sizing a canvas leaves it. Set when the page
// tells the drawing area, again at each change.
kit::Placement placement;
std::vector<std::uint32_t> scaled;
// The bounds of everything presented so far; the picture is black outside.
kit::Rect drawn;

// RGBA in memory order, as ImageData wants it.
constexpr std::uint32_t RGBA_MASKS[4] = {0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u};

}  // namespace

extern "C" {

// In graphics/web/kit.js. Fills the picture at `pixels` opaque black and
// sets up the page's canvases and key handler.
void kitWebOpen(std::uint32_t* pixels, int width, int height, const char* caption, char* typed,
                int typedSize);
void kitWebPresent(int left, int top, int width, int height);
// Gives the visible canvas its size in device pixels (which makes it
// black), the picture's pixels at `pixels`, pictureWidth x pictureHeight at
// (left, top) in it, and tells the page where they lie; then shows a region
// of the picture's pixels, in their own coordinates.
void kitWebScreen(std::uint32_t* pixels, int width, int height, int left, int top, int pictureWidth,
                  int pictureHeight);
void kitWebShow(int left, int top, int width, int height);
// Sleeps until performance.now() reaches deadlineMs (Infinity: no
// deadline) or, when untilKey is set, a key is queued.
void kitWebWait(double deadlineMs, int untilKey);
// Tells the page of each key queued here, so that a wait for a key ends
// once the handler that queued it is done.
void kitWebQueued(int code);
}

namespace {

void queue(int code) {
    kit::keysPush(code);
    kitWebQueued(code);
}

}  // namespace

extern "C" {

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

// ... here the code of an arrow while the arrows steer ...
EMSCRIPTEN_KEEPALIVE void kitWebCode(int code) { kit::keysPush(code); }

// ... here what a control types: a gamepad's button or a touch control,
// by its name written into `typed` ...
EMSCRIPTEN_KEEPALIVE void kitWebControl(int nameLength) {
    const int code =
        kit::controlCode(kit::controlNamed(typed, static_cast<std::size_t>(nameLength)));
    if (code >= 0) queue(code);
}

// ... here a gamepad's left stick, which pointed to `pointed` (0 at first)
// and is now at (x, y); returns where it points now ...
EMSCRIPTEN_KEEPALIVE int kitWebStick(int pointed, double x, double y) {
    auto now = static_cast<kit::Control>(pointed);
    const int code = kit::controlCode(kit::stickMoved(now, x, y));
    if (code >= 0) queue(code);
    return static_cast<int>(now);
}

// ... here a swipe on the picture, gone (dx, dy) CSS pixels so far;
// returns whether it has typed its direction, which ends it ...
EMSCRIPTEN_KEEPALIVE int kitWebSwipe(double dx, double dy) {
    const int code = kit::controlCode(kit::directionOf(dx, dy, kit::SWIPE_CSS_PX));
    if (code < 0) return 0;
    queue(code);
    return 1;
}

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

bool atScaleOne() { return placement.whole() && placement.num == 1; }

// Shows a changed rectangle of the picture, already copied into rgba, on
// the visible canvas.
void showScaled(const kit::Rect& changed) {
    kit::Rect wrote = changed;
    if (!atScaleOne()) {
        kit::PixelBuffer to{reinterpret_cast<std::uint8_t*>(scaled.data()), placement.width,
                            placement.height, placement.width * 4, 4};
        for (int k = 0; k < 4; ++k) to.masks[k] = RGBA_MASKS[k];
        kit::Placement at = placement;
        at.left = at.top = 0;
        wrote = kit::copyScaled(kit::canvas, changed, at, colours, to);
    }
    if (!wrote.empty())
        kitWebShow(wrote.left, wrote.top, wrote.right - wrote.left, wrote.bottom - wrote.top);
}

}  // namespace

// The page's drawing area, in device pixels, at the start and whenever it
// changes (resize, rotation, zoom): the picture is placed by the kit's rule
// and what has been presented of it is shown at its new size. It runs while
// the game sleeps in a wait, when the canvas holds what was last presented,
// or at the open, when nothing has been.
EMSCRIPTEN_KEEPALIVE void kitWebResize(int width, int height, int wholeOnly) {
    placement = kit::placePicture(width, height, wholeOnly != 0);
    if (atScaleOne()) {
        std::vector<std::uint32_t>().swap(scaled);
    } else {
        scaled.assign(static_cast<std::size_t>(placement.width) * placement.height, 0);
    }
    kitWebScreen(atScaleOne() ? &rgba[0][0] : scaled.data(), width, height, placement.left,
                 placement.top, placement.width, placement.height);
    if (!drawn.empty()) showScaled(drawn);
}

namespace kit {

void platformOpen() {
    for (int i = 0; i < 16; ++i) {
        colours[i] = PALETTE[i].r | PALETTE[i].g << 8 | PALETTE[i].b << 16 | 0xFF000000u;
    }
    kitWebOpen(&rgba[0][0], WIDTH, HEIGHT, BGI_WINDOW_CAPTION, typed, sizeof typed);
}

// The rectangles are copied one by one into the picture, shown on it
// together in one putImageData of their bounds (the picture starts black
// like the canvas, so the bounds hold no unset pixel), and each shown on the
// visible canvas.
void platformPresent(const Rect* changed, int count) {
    PixelBuffer to{reinterpret_cast<std::uint8_t*>(&rgba[0][0]), WIDTH, HEIGHT, WIDTH * 4, 4};
    for (int k = 0; k < 4; ++k) to.masks[k] = RGBA_MASKS[k];
    Rect wrote[DIRTY_RECTS];
    const int n = copyScaledAll(canvas, changed, count, Placement{}, colours, to, wrote);
    if (n == 0) return;
    Rect bounds = wrote[0];
    for (int i = 1; i < n; ++i) bounds = joined(bounds, wrote[i]);
    // The first present puts the whole picture: an opaque canvas that no
    // present has touched reads as transparent in WebKit.
    const Rect put = drawn.empty() ? Rect{0, 0, WIDTH, HEIGHT} : bounds;
    drawn = drawn.empty() ? bounds : joined(drawn, bounds);
    kitWebPresent(put.left, put.top, put.right - put.left, put.bottom - put.top);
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
