// The headless backend: the same canvas and key queue as the window, a
// virtual clock, and keys from a test's script.
#include "graphics/headless/headless.h"

#include "graphics/canvas.h"
#include "graphics/keyqueue.h"
#include "graphics/options.h"
#include "graphics/platform.h"
#include "graphics/present_observer.h"
#include "graphics/replay.h"

#include <algorithm>
#include <deque>
#include <map>

namespace kit {

// In storage.cpp.
void headlessStoreReset();

namespace {

// Virtual time: outside a reset it moves only through moveClockTo, so a run never waits on a real
// clock.
std::int64_t nowUs = 0;
std::deque<int> onWait;
// Keys with the same arrival time stay in the order they were added, as a multimap guarantees.
std::multimap<std::int64_t, int> timed;  // arrival time in us -> code
int presents = 0;
DirtyRegion lastPresent;
HeadlessWaitHook waitHook = nullptr;
void* waitContext = nullptr;
HeadlessEndHook endHook = nullptr;
void* endContext = nullptr;
std::int64_t capUs = INT64_MAX;
std::int64_t capDelays = INT64_MAX;
std::int64_t delays = 0;

void callWaitHook(HeadlessWait wait) {
    if (waitHook) waitHook(wait, waitContext);
}

// A clock jump to atUs, refused past the cap.
void moveClockTo(std::int64_t atUs) {
    // Checked before the assignment, so a refused jump leaves the clock where it was; landing
    // exactly on the cap is allowed.
    if (atUs > capUs) throw RunCapReached("headless kit: the run passed its virtual time cap");
    nowUs = atUs;
}

void deliverDue() {
    while (!timed.empty() && timed.begin()->first <= nowUs) {
        keysPush(timed.begin()->second);
        timed.erase(timed.begin());
    }
}

}  // namespace

void platformOpen() {}

void platformPresent(const Rect* changed, int count) {
    ++presents;
    lastPresent = {};
    for (int i = 0; i < count && i < DIRTY_RECTS; ++i) lastPresent.rects[i] = changed[i];
    lastPresent.count = std::min(count, DIRTY_RECTS);
}

void platformPoll() {
    callWaitHook(HeadlessWait::PENDING);
    deliverDue();
}

void platformWaitUntil(std::int64_t deadlineUs) {
    callWaitHook(HeadlessWait::DEADLINE);
    // Counted before the comparison, and even when the deadline has already passed: a cap of 3
    // lets three waits through and throws on the fourth.
    if (++delays > capDelays) throw RunCapReached("headless kit: the run passed its cap of delays");
    // A deadline already behind must not turn the clock back.
    if (deadlineUs > nowUs) moveClockTo(deadlineUs);
    deliverDue();
}

// The hook runs first, so keys it adds can still satisfy this wait. Timed keys go before onWait:
// at 5 ms, with one key timed for 2000 ms and another in onWait, the clock jumps to 2000 ms and
// the onWait key is left for a later wait.
void platformWaitForKey() {
    callWaitHook(HeadlessWait::KEY);
    deliverDue();
    if (!keysEmpty()) return;
    if (!timed.empty()) {
        moveClockTo(timed.begin()->first);
        deliverDue();
        return;
    }
    if (!onWait.empty()) {
        keysPush(onWait.front());
        onWait.pop_front();
        return;
    }
    throw KeyScriptEmpty("headless kit: getch() would wait forever: the key script is empty");
}

void platformEnd(int status, const char* line) {
    // The hook sees the end before the exception unwinds the program back to its caller.
    if (endHook) endHook(status, line, endContext);
    throw ProgramEnded(status, line);
}

std::int64_t platformNowUs() { return nowUs; }

// Resets all of the state above, so that no hook, cap or leftover key reaches the next run.
void headlessReset() {
    recorderReset();
    replayReset();
    canvasInit();
    keysClear();
    nowUs = 0;
    onWait.clear();
    timed.clear();
    presents = 0;
    lastPresent = {};
    waitHook = nullptr;
    waitContext = nullptr;
    observePresents(nullptr);
    endHook = nullptr;
    endContext = nullptr;
    capUs = INT64_MAX;
    capDelays = INT64_MAX;
    delays = 0;
    headlessStoreReset();
    startOptions = Options{};
}

void headlessKeysOnWait(const std::string& keys) {
    // Read as unsigned char, so that bytes above 127 become codes 128 to 255, not negative ones.
    for (unsigned char c : keys) onWait.push_back(c);
}

void headlessKeyOnWait(int code) { onWait.push_back(code & 0xFF); }

void headlessKeyAt(std::int64_t atMs, int code) { timed.emplace(atMs * 1000, code & 0xFF); }

// Delivers no keys itself: those that fall due meanwhile are queued at the next poll or wait.
void headlessSpendMs(std::int64_t ms) { moveClockTo(nowUs + ms * 1000); }

std::int64_t headlessNowMs() { return nowUs / 1000; }

std::int64_t headlessNowUs() { return nowUs; }

// Leaves out keys already moved to the key queue.
int headlessPendingKeys() { return static_cast<int>(onWait.size() + timed.size()); }

int headlessPresentCount() { return presents; }

const DirtyRegion& headlessLastPresent() { return lastPresent; }

void headlessOnWait(HeadlessWaitHook hook, void* context) {
    waitHook = hook;
    waitContext = context;
}

void headlessOnEnd(HeadlessEndHook hook, void* context) {
    endHook = hook;
    endContext = context;
}

void headlessCapRun(std::int64_t maxMs, std::int64_t maxDelays) {
    capUs = maxMs * 1000;
    capDelays = maxDelays;
}

std::int64_t headlessDelayCount() { return delays; }

}  // namespace kit
