// The recorder and the replayer, between the BGI calls and the backend.
//
// The recorder is on in every run that is not a replay: bgi.cpp tells it of
// every getch and kbhit, and recordgame of every game's end. A game's
// recording (recording.h) starts at the getch that let it start: the last
// getch before the game's first draw from rand (the title's, or the "Play
// again?" answer), so that a replay plays it from the title on. It ends at
// the first getch after the game's end that asks the player (the "Play
// again?" prompt's: one that waits, or the first after the key drain), the
// drain included, where the recorder writes it into memory of its own.
//
// The replayer plays a checked recording: from initgraph on the game draws
// from the recorded generator, the draws before the watched game passed
// over, and its getch and kbhit are answered from the recording at the
// recorded pace; the player's keys never reach the game. ESC ends the
// replay, F (or f) watches faster, at twice and four times the pace, and
// back. After the last game's end the "Play again?" prompt stays for
// REPLAY_END_MS and the program ends.
#pragma once

#include "graphics/recording.h"

#include <cstddef>
#include <cstdint>

namespace kit {

// From bgi.cpp: each kbhit's answer; each getch as it starts (whether it
// will wait for a key), and then the key it read, with how long it waited
// for it in ms (-1 when a key was queued).
void recorderKbhit(bool hit);
// True when it made a game's recording (recorderLastGame; size 0 for a game
// too long to record).
bool recorderBeforeGetch(bool waits);
void recorderGetch(int key, int waitMs);

// A game ended (recordgame). Its recording is made at the next getch,
// before it waits, and kept until the next game ends.
void recorderGameEnded(int score);

// The recording of the last game whose recording was made, or nothing
// (size 0): none yet, or the game was too long to record (recorderTooLong).
const std::uint8_t* recorderLastGame(std::size_t* size);
bool recorderTooLong();
// How many games have ended since the recorder was reset (recordgame, in a
// replay too), and how many recordings it has made (or found too long).
long recorderGamesEnded();
long recorderRecordingsMade();

// For the tests: forgets every game and starts recording afresh.
void recorderReset();

// A test, or a test-only build of a program, may see each recording as it
// is made; the shipped programs set none.
using RecordingObserver = void (*)(const std::uint8_t* bytes, std::size_t size);
void observeRecordings(RecordingObserver observer);

// How long the last picture stays once a replay's games are over.
constexpr int REPLAY_END_MS = 3000;
// The keys the replay takes from the player.
constexpr int REPLAY_END_KEY = 27;
constexpr int REPLAY_FASTER_KEYS[] = {'f', 'F'};

// Checks the bytes as a recording and, when they are one, keeps a copy to
// replay once replayBegin is called.
RecordingCheck replayLoad(const std::uint8_t* bytes, std::size_t size);

// Reads a recording from a file, or from a link or a recording's text
// (anything holding RECORDING_LINK_MARK is a link), bounded before it is
// read, and checks and keeps it as replayLoad does.
RecordingCheck replayLoadFrom(const char* fileOrLink);

// Starts the replay of what was loaded: the game's rand draws from the
// recording's generator from now on. Nothing when nothing was loaded.
void replayBegin();

// Whether a replay answers the game's calls.
bool replaying();

// The replay's answers, in place of the key queue's (bgi.cpp): the window
// has been serviced already.
int replayKbhit();
int replayGetch();
// How long a delay of ms lasts at the pace the player chose, in us; and
// after it, the keys the player typed meanwhile.
std::int64_t replayDelayUs(unsigned ms);
void replayAfterDelay();

// recordgame during a replay: the score must be the recorded one.
void replayGameEnded(int score);

// The pace the replay is watched at: 1, 2 or 4.
int replaySpeed();

// For the tests: no replay, nothing loaded.
void replayReset();

}  // namespace kit
