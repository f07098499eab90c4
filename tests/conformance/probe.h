// The kit's probe: one program, built on every backend, that does what a
// row of the conformance table (rows.txt) or a backend's own test asks of
// the kit, and says what it saw, one line at a time. It draws the known
// picture (probe_picture.h), says "ready", then does what `what` asks, a
// mode and its words:
//   keys       (also "") reads keys with getch and says each code; '!'
//              draws the change
//   presents   the same, and after each present says "present HASH RECTS":
//              the canvas's hash (canvasHash, %08x) and the rectangles
//              shown, each "left,top,right,bottom"
//   poll       polls with kbhit, says each code it reads and waits in
//              delay(20) whenever none is queued
//   sleep      one delay of a minute after another, reading no key: what
//              comes while it waits is served inside the delay or not at all
//   ticks MS   delay(MS) again and again; after each, draws tick N (from 1)
//              and says "tick N AT US HASH": when that delay ended and how
//              long it took, in microseconds on the kit's clock, and the
//              canvas's hash with the tick drawn, as the next delay presents
//              it
//   gamepad STEP...
//              runs each step on a virtual game controller of its own,
//              waits in delay, then says the step and the codes it read:
//              "a=1: 32". A step is attach, detach, or BUTTON=0|1 or
//              AXIS=VALUE in SDL's names (a, start, dpup, leftx, ...). Only
//              where the build has SDL (KIT_PROBE_GAMEPAD; elsewhere it says
//              "no game controller in this build").
// Anything else says "unknown probe mode: ...".
#pragma once

#include <string>

using ProbeSay = void (*)(const std::string& line);

// Runs the probe until the program ends; on the headless kit a run ends by
// the kit's exceptions (KeyScriptEmpty, RunCapReached), which it lets by.
// Returns false, having said why, when `what` asks for nothing it can do.
bool runProbe(const std::string& what, ProbeSay say);
