// The browser backend: the canvas kept as a 640 x 480 picture in an
// ImageData that lies in the program's own memory, and shown scaled by the
// kit's rule on the page's visible canvas in device pixels (at scale 1 the
// picture itself is put there); keys from the page's key events, read into
// the kit's Keystroke (keystroke.h), and from its gamepads and touch
// controls through the kit's controls (controls.h); and waits that hand
// the thread back to the browser through Asyncify.
// graphics/web/kit.js is its JavaScript half.
#include "graphics/canvas.h"
#include "graphics/controls.h"
#include "graphics/graphics.h"
#include "graphics/key_codes.h"
#include "graphics/keyqueue.h"
#include "graphics/keystroke.h"
#include "graphics/options.h"
#include "graphics/platform.h"
#include "graphics/recording.h"
#include "graphics/scale.h"

#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The picture as the page's ImageData reads it: one word a pixel, bytes
// red, green, blue, alpha in memory order.
std::uint32_t rgba[kit::HEIGHT][kit::WIDTH];
std::uint32_t colours[16];
// Where the page's handlers write the UTF-8 of what the C++ half reads: a
// key event's KeyboardEvent.key (a typed character or a key's name,
// "Escape") and its KeyboardEvent.code ("KeyA"), or a control's name
// ("up"). Longer names are cut short, and no name the kit reads is that
// long.
constexpr int NAME_BYTES = 16;
char keyName[NAME_BYTES];
char codeName[NAME_BYTES];
// The picture as the visible canvas shows it, placed in the page's drawing
// area by the kit's rule: scaled into `scaled` (which the page puts at the
// placement), or at scale 1 the picture itself with nothing to copy. The
// canvas around it is black, as sizing a canvas leaves it. Set when the page
// tells the drawing area, again at each change. `scaled` starts unset: only
// what the copy has written is ever put on the canvas, so the first picture
// waits for no fill of a buffer the size of the screen.
kit::Placement placement;
std::unique_ptr<std::uint32_t[]> scaled;
// The bounds of everything presented so far; the picture is black outside.
kit::Rect drawn;

// RGBA in memory order, as ImageData wants it.
constexpr std::uint32_t RGBA_MASKS[4] = {0xFFu, 0xFF00u, 0xFF0000u, 0xFF000000u};

}  // namespace

extern "C" {

// In graphics/web/kit.js. Fills the picture at `pixels` opaque black and
// sets up the page's canvases and key handler.
void kitWebOpen(std::uint32_t* pixels, int width, int height, const char* caption, char* keyName,
                char* codeName, int nameBytes);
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
// Tells the page the program has ended with status, and the line to show
// (nullptr for none).
void kitWebEnd(int status, const char* line);
// Copies the recording the page was opened to watch (Module.replay, the
// fragment of its address) into out, at most size - 1 bytes and a
// terminator; returns 0 when there is none.
int kitWebReplay(char* out, int size);
}

namespace {

void queue(int code) {
    kit::keysPush(code);
    kitWebQueued(code);
}

}  // namespace

extern "C" {

// The page's key handler hands over here a key event: its key and code,
// written into keyName and codeName, `single` whether the key is one
// character, the modifiers held, whether it repeats a held key, and
// whether the arrows steer (the page's "Arrow keys steer"). Ctrl, Alt and
// Meta combinations, which the browser keeps, never come here (AltGr,
// which types characters, does). Queues what the press types and returns
// whether the game takes the key, repeats included.
EMSCRIPTEN_KEEPALIVE int kitWebKey(int keyLength, int codeLength, int single, int shift,
                                   int capsLock, int ctrl, int altGraph, int repeat,
                                   int arrowsSteer) {
    kit::Keystroke press;
    press.named = kit::namedKeyOfWebName(keyName, static_cast<std::size_t>(keyLength));
    if (press.named == kit::NamedKey::NONE && single)
        std::memcpy(press.text, keyName, static_cast<std::size_t>(keyLength));
    press.position = kit::positionOfWebCode(codeName, static_cast<std::size_t>(codeLength));
    press.shift = shift != 0;
    press.capsLock = capsLock != 0;
    press.ctrl = ctrl != 0;
    press.altGr = altGraph != 0;
    press.repeat = repeat != 0;
    const kit::Typed typed = kit::typedBy(press, arrowsSteer != 0);
    for (int i = 0; i < typed.count; ++i) queue(typed.codes[i]);
    return typed.gamesKey ? 1 : 0;
}

// ... here what a control types: a gamepad's button or a touch control,
// by its name written into keyName ...
EMSCRIPTEN_KEEPALIVE void kitWebControl(int nameLength) {
    const int code =
        kit::controlCode(kit::controlNamed(keyName, static_cast<std::size_t>(nameLength)));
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

// ... and here a swipe on the picture, gone (dx, dy) CSS pixels so far;
// returns whether it has typed its direction, which ends it.
EMSCRIPTEN_KEEPALIVE int kitWebSwipe(double dx, double dy) {
    const int code = kit::controlCode(kit::directionOf(dx, dy, kit::SWIPE_CSS_PX));
    if (code < 0) return 0;
    queue(code);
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
        kit::PixelBuffer to{reinterpret_cast<std::uint8_t*>(scaled.get()), placement.width,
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
    scaled.reset();
    if (!atScaleOne())
        scaled.reset(
            new std::uint32_t[static_cast<std::size_t>(placement.width) * placement.height]);
    kitWebScreen(atScaleOne() ? &rgba[0][0] : scaled.get(), width, height, placement.left,
                 placement.top, placement.width, placement.height);
    if (!drawn.empty()) showScaled(drawn);
}

namespace {

// The recording the page was opened to watch, taken before main as the
// window programs take their command line: initgraph checks it and replays
// it (replay.h). A longer text than a link can carry fills the buffer and
// is refused as too large.
char replayText[kit::RECORDING_TEXT_MAX + 1024];

[[maybe_unused]] const bool replayTaken = [] {
    if (kitWebReplay(replayText, sizeof replayText)) kit::startOptions.replay = replayText;
    return true;
}();

}  // namespace

namespace kit {

void platformOpen() {
    for (int i = 0; i < 16; ++i) {
        colours[i] = PALETTE[i].r | PALETTE[i].g << 8 | PALETTE[i].b << 16 | 0xFF000000u;
    }
    kitWebOpen(&rgba[0][0], WIDTH, HEIGHT, BGI_WINDOW_CAPTION, keyName, codeName, NAME_BYTES);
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

// The page shows the end; the program sleeps on for good, as a program
// that has ended runs nothing more.
void platformEnd(int status, const char* line) {
    kitWebEnd(status, line);
    for (;;) kitWebWait(__builtin_inf(), 0);
}

std::int64_t platformNowUs() { return static_cast<std::int64_t>(emscripten_get_now() * 1000.0); }

}  // namespace kit
