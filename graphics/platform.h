// The seam between the shared kit and a backend, stated both ways.
//
// A backend implements the seven functions below and nothing else of the
// kit: the BGI calls (bgi.cpp) reach the platform only through them. Each
// function says what callers may rely on, then what the headless backend
// does instead of a window (headless/headless.h has its test controls).
// "Servicing" the window means handling its events: typed keys go into the
// key queue, an exposed window is repainted, the close box ends the program
// with status 0.
//
// A backend may call, of the shared kit:
//   keyqueue.h    keysPush and the rest: the typed-key queue the game reads
//   keystroke.h   keysPushKeystroke, typedBy: what a key press types, by
//                 the kit's one rule, read into a Keystroke by the backend
//   controls.h    what each convenience (a pad's buttons and stick, the
//                 arrows, a swipe) types, and the rule of a stick
//   key_codes.h, typed_text.h
//                 the page's and Windows' names of the keys; typed text
//   canvas.h      canvas.pixels and PALETTE: the picture to show, in colour
//                 indices, and the exact colour of each index
//   scale.h       placePicture, copyScaled, copyScaledAll: where the picture
//                 goes in a drawing area of any size, and the copy of the
//                 changed rectangles into the backend's pixel buffer
//   deadline.h    sleepInSteps: the rule of a wait's last stretch
//   options.h     startOptions: what the command line asked for
//   fixed_text.h  appendText: messages built in fixed arrays
//   graphics.h    BGI_WINDOW_CAPTION, BGI_PROGRAM_NAME: the program's names
// and nothing else: no backend calls the BGI functions or another backend
// (the headless backend's reset also forgets the recorder's games and any
// replay, replay.h).
#pragma once

#include "graphics/rect.h"

#include <cstdint>

namespace kit {

// Opens the window; on failure prints one line on stderr, starting with
// BGI_PROGRAM_NAME, and exits with status 1.
// Headless: nothing to open.
void platformOpen();

// Shows the given changed rectangles of the canvas (at most DIRTY_RECTS),
// all of them in one present; none shows nothing. Until the first present
// the window shows black, as the canvas is after initgraph; a backend's
// first present, and its first after the drawing area changed, shows the
// whole picture.
// Headless: counts the call (headlessPresentCount) and keeps the rectangles
// (headlessLastPresent).
void platformPresent(const Rect* changed, int count);

// Services what is pending and returns without waiting (kbhit).
// Headless: queues the timed keys whose time has come on the virtual clock.
void platformPoll();

// Services the window until platformNowUs() >= deadlineUs; keys typed
// meanwhile stay queued. A deadline already passed is a platformPoll
// (delay). While nobody sees the window (minimised, hidden) the wait stands
// still: its deadline moves on by the time the window was away.
// Headless: moves the virtual clock forward to deadlineUs, never back, and
// queues the timed keys due by then; scripted keys are not taken.
void platformWaitUntil(std::int64_t deadlineUs);

// Services the window until at least one key is queued, however long that
// takes; returns at once when one already is (getch).
// Headless: queues the timed keys due now; if none is queued then, moves
// the clock to the earliest timed key still to come and queues the keys of
// that time; without one, queues the next key of the script; when the
// script is empty as well, throws KeyScriptEmpty.
void platformWaitForKey();

// Ends the program with status, as the close box does, after telling the
// player `line` (nullptr: nothing; one line without its end, which the
// backend starts with BGI_PROGRAM_NAME where its lines have it) the way the
// platform tells faults: on stderr, on Windows where its messages go, on
// the page in its bar. A replay ends so.
// Headless: throws ProgramEnded with the status and the line.
[[noreturn]] void platformEnd(int status, const char* line);

// Microseconds on the backend's steady clock.
// Headless: the virtual clock, 0 after headlessReset.
std::int64_t platformNowUs();

}  // namespace kit
