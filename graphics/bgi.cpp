// The eleven BGI calls over the canvas, the key queue and the linked backend.
// The window is presented at most once per service call, and only when a
// pixel changed since the last present: at once by getch and delay, by kbhit
// once the change has waited a frame. getch and kbhit tell the recorder
// what they answered, or in a replay take their answers from it (replay.h).
// A test's present observer (present_observer.h) sees each present after
// the backend.
#include "graphics/graphics.h"

#include "graphics/canvas.h"
#include "graphics/fixed_text.h"
#include "graphics/keyqueue.h"
#include "graphics/options.h"
#include "graphics/platform.h"
#include "graphics/player_data.h"
#include "graphics/present_observer.h"
#include "graphics/replay.h"
#include "graphics/storage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The longest a change may wait to be shown while the program only polls.
constexpr std::int64_t FRAME_US = 16000;
// When kbhit first found the change now pending; -1 when none is.
std::int64_t pendingSinceUs = -1;
kit::PresentObserver presentObserver = nullptr;

void presentIfChanged() {
    pendingSinceUs = -1;
    if (kit::canvas.dirty.empty()) return;
    const kit::DirtyRegion changed = kit::takeDirty();
    kit::platformPresent(changed.rects, changed.count);
    if (presentObserver) presentObserver(changed.rects, changed.count);
}

}  // namespace

void kit::observePresents(PresentObserver observer) { presentObserver = observer; }

void initgraph(int* graphdriver, int* graphmode, const char* /*pathtodriver*/) {
    // The window opens black like the canvas, so nothing is presented until
    // the program draws.
    kit::canvasInit();
    kit::keysClear();
    // The settings the window opens with are read first, and the kept games
    // a replay may name.
    kit::dataOpen(kit::platformStorage());
    // A recording that cannot be replayed is one line, and no window.
    if (const char* which = kit::startOptions.replay) {
        const bool kept = kit::namesKeptGame(which);
        const kit::RecordingCheck check =
            kept ? kit::dataLoadKeptRecording(which) : kit::replayLoadFrom(which);
        if (!check.ok) {
            // A link is not quoted: it is mostly the recording's text.
            char line[kit::FAULT_ARGUMENT + 200] = "";
            if (kept) {
                kit::appendText(line, sizeof line, "cannot replay %s", check.why);
            } else if (std::strstr(which, kit::RECORDING_LINK_MARK)) {
                kit::appendText(line, sizeof line, "cannot replay the link's recording: %s",
                                check.why);
            } else {
                kit::appendText(line, sizeof line, "cannot replay '%.*s': %s", kit::FAULT_ARGUMENT,
                                which, check.why);
            }
            kit::platformEnd(1, line);
        }
    }
    kit::platformOpen();
    kit::replayBegin();
    if (graphdriver) *graphdriver = 9;  // VGA
    if (graphmode) *graphmode = 2;      // 640 x 480, 16 colours
}

void setcolor(int color) { kit::canvas.drawColor = color & 15; }

void setfillstyle(int /*pattern*/, int color) { kit::canvas.fillColor = color & 15; }

void bar(int left, int top, int right, int bottom) {
    kit::canvasBar(left, top, right, bottom, kit::canvas.fillColor);
}

void line(int x1, int y1, int x2, int y2) {
    kit::canvasLine(x1, y1, x2, y2, kit::canvas.drawColor);
}

// The kit has one face, so the style changes nothing that shows.
void settextstyle(int /*font*/, int /*direction*/, int /*charsize*/) {}

void outtextxy(int x, int y, const char* textstring) {
    if (textstring) kit::canvasText(x, y, textstring, kit::canvas.drawColor);
}

void cleardevice() { kit::canvasClear(); }

// What waits to be written (a game that ended) is written once the picture
// is shown and the program is about to wait for the player anyway.
int getch() {
    presentIfChanged();
    if (kit::replaying()) return kit::replayGetch();
    // A game's recording, made as its prompt opens, is kept with it.
    if (kit::recorderBeforeGetch(kit::keysEmpty())) {
        std::size_t size = 0;
        const std::uint8_t* bytes = kit::recorderLastGame(&size);
        kit::dataGameRecorded(bytes, size);
    }
    int waitedMs = -1;
    if (kit::keysEmpty()) {
        kit::dataWriteDue();
        const std::int64_t from = kit::platformNowUs();
        kit::platformWaitForKey();
        const std::int64_t waited = (kit::platformNowUs() - from) / 1000;
        waitedMs = static_cast<int>(std::min<std::int64_t>(waited, kit::RECORDING_WAIT_CAP_MS));
    }
    const int key = kit::keysPop();
    kit::recorderGetch(key, waitedMs);
    return key;
}

// A change waits for the next delay or getch, which will present it off the
// program's clock; a program that only polls sees it once it has waited a
// frame.
int kbhit() {
    if (kit::canvas.dirty.empty()) {
        pendingSinceUs = -1;
    } else {
        const std::int64_t now = kit::platformNowUs();
        if (pendingSinceUs < 0 || pendingSinceUs > now) pendingSinceUs = now;
        if (now - pendingSinceUs >= FRAME_US) presentIfChanged();
    }
    kit::platformPoll();
    if (kit::replaying()) return kit::replayKbhit();
    const bool hit = !kit::keysEmpty();
    kit::recorderKbhit(hit);
    return hit ? 1 : 0;
}

// The wait counts from the call, so the time the present takes is part of
// it, and a turn lasts its delay and its drawing, not the present too.
void delay(unsigned ms) {
    const bool replaying = kit::replaying();
    const std::int64_t us =
        replaying ? kit::replayDelayUs(ms) : static_cast<std::int64_t>(ms) * 1000;
    std::int64_t deadline = kit::platformNowUs() + us;
    presentIfChanged();
    kit::platformWaitUntil(deadline);
    if (replaying) kit::replayAfterDelay();
}

// The game's end: the recorder marks it, and the player's data keeps it;
// in a replay the replayer checks the score against the recorded one, and
// the game enters no table.
void recordgame(int score, int length) {
    kit::recorderGameEnded(score);
    if (kit::replaying()) {
        kit::replayGameEnded(score);
        return;
    }
    kit::dataGameEnded(score, length);
}
