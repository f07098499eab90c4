// What the window backend does on X beside SDL: which visual it asks SDL
// for, a surface of its own where SDL cannot make one for the window's
// visual, and X's errors (a lost connection, a refused request) turned into
// one line of the program's own instead of Xlib's report.
#pragma once

// SDL's own types, declared as SDL declares them; the file that calls these
// includes SDL.h.
struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;

namespace kit {

// Xlib's handlers for a lost connection and for a refused request, from now
// on and again after SDL has set its own: each hands `fail` one line of
// text naming what went wrong (without the program's name), and fail must
// end the program.
void x11CatchErrors(void (*fail)(const char* reason));

// Where the default visual of the display's screen is one that SDL's window
// surface cannot take (a 30-bit screen), asks SDL for a 24- or 32-bit
// TrueColor visual of that screen (SDL_VIDEO_X11_VISUALID), if the screen
// offers one and the user has named none. A display that cannot be reached
// is left to SDL to report.
void x11ChooseVisual(const char* display);

// Key presses as X sends them. SDL takes a key released and pressed again
// within 2 ms (as fast as typing through XTEST goes) for the keyboard's
// auto-repeat, and flags the press a repeat; with Xkb's detectable
// auto-repeat, which SDL asks for, the keyboard's own repeats come without
// a release. From this call on SDL hands the kit each X event as it reads
// it, and a key press that came after a release of its key reaches SDL's
// queue as a press, not a repeat. The X events themselves are never queued:
// each one queued would wake the program, and SDL's own message that wakes
// a waiting program is an X event too, so under the pointer or a held key
// every wake-up set off the next. Called before the window is made: SDL
// empties its queue when this watch is set.
void x11WatchKeyPresses();

// For an X window whose visual SDL's window surface cannot take (a 30-bit
// screen without a 24- or 32-bit visual): whether the kit can convert to
// that visual (TrueColor or DirectColor, 32 bits a pixel); if so, the
// surface functions below stand in for SDL's.
bool x11ConvertFor(SDL_Window* window);

// A 32-bit surface of the window's size in pixels, made anew when that
// size changed; the picture is drawn into it as into SDL's.
SDL_Surface* x11ConvertedSurface(SDL_Window* window);

// Converts the given regions of that surface (all of it when count is 0)
// into the window's visual and puts them on the window.
void x11ShowConverted(const SDL_Rect* rects, int count);

// Whether the X connection holds nothing new: no event queued in Xlib and
// nothing to read from the server. False on another display system, where
// only a pump can tell.
bool x11Quiet(SDL_Window* window);

// The X connection's file descriptor, which has something to read when
// the server sent news; -1 on another display system.
int x11Connection(SDL_Window* window);

// Whether Xlib holds events already read from the connection (as while
// waiting for a reply), which the descriptor no longer shows.
bool x11Queued(SDL_Window* window);

// Waits until the X server has taken every request made so far for the
// window, so that an error among them comes back now; nothing on another
// display system.
void x11Sync(SDL_Window* window);

}  // namespace kit
