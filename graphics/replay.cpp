// The recorder and the replayer (replay.h). Both work in fixed memory of
// their own: nothing is allocated and nothing written while a game runs.
#include "graphics/replay.h"

#include "graphics/fixed_text.h"
#include "graphics/keyqueue.h"
#include "graphics/platform.h"
#include "graphics/random.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kit {

namespace {

// The recorder. Between games (at the start, and once a game's recording
// is made) it takes each getch as the one that may start the next game,
// dropping what came before; the game has started once a call finds that
// rand was drawn from since. A game that has ended records on to the next
// getch that asks the player (one that waits for a key, or one after the
// key drain, which ends when kbhit answers 0), the drain's calls included,
// and its recording is made there.
struct Recorder {
    bool inGame = false;
    bool startSeen = false;  // a getch since the last game ended
    std::uint64_t drawsBefore = 0;
    bool ended = false;    // recordgame came for the game in progress
    bool drained = false;  // since then a kbhit answered 0
    std::uint64_t endedAfter = 0;
    std::int32_t score = 0;
    CallTape tape;
    std::uint8_t last[RECORDING_MAX_BYTES];
    std::size_t lastSize = 0;
    bool tooLong = false;
    long gamesEnded = 0;
    long made = 0;
};
Recorder recorder;

RecordingObserver recordingObserver = nullptr;

void noteDraws() {
    if (!recorder.inGame && recorder.startSeen && randDraws() != recorder.drawsBefore)
        recorder.inGame = true;
}

// The replayer. Its buffer stands apart, in zeroed memory, so that it
// takes no room in the program file (the page's module above all).
struct Replayer {
    bool loaded = false;
    bool active = false;
    std::size_t size = 0;
    Recording recording;
    int game = 0;
    bool gameOver = false;  // recordgame came for the game being played
    int speed = 1;
};
Replayer replayer;
std::uint8_t replayBytes[RECORDING_MAX_BYTES];
// The calls of the game being played.
constinit CallReader reader;

// The longest stretch a replay's wait goes without looking at the keys.
constexpr std::int64_t LOOK_US = 50000;
#if !defined(__EMSCRIPTEN__)
// What a file holding a link may have besides the recording's text.
constexpr std::size_t LINK_ROOM = 1024;
#endif

[[noreturn]] void astray(const char* what) {
    char line[200] = "";
    appendText(line, sizeof line,
               "the replay went astray from its recording at call %llu of game %d (%s); it "
               "ends here",
               static_cast<unsigned long long>(reader.position()), replayer.game + 1, what);
    platformEnd(1, line);
}

// The player's keys, which the game never sees: ESC ends the replay, F
// changes the pace.
void takePlayerKeys() {
    while (!keysEmpty()) {
        const int key = keysPop();
        if (key == REPLAY_END_KEY) platformEnd(0, nullptr);
        for (int faster : REPLAY_FASTER_KEYS)
            if (key == faster) replayer.speed = replayer.speed == 4 ? 1 : replayer.speed * 2;
    }
}

// Waits ms at the chosen pace, servicing the window and taking the
// player's keys as it goes; a change of pace applies to what is left.
void waitPaced(int ms) {
    std::int64_t leftUs = static_cast<std::int64_t>(ms) * 1000;
    while (leftUs > 0) {
        const int speed = replayer.speed;
        const std::int64_t stepUs = leftUs / speed < LOOK_US ? leftUs / speed : LOOK_US;
        const std::int64_t us = stepUs > 0 ? stepUs : 1;
        platformWaitUntil(platformNowUs() + us);
        takePlayerKeys();
        leftUs -= us * speed;
    }
}

[[noreturn]] void finish() {
    waitPaced(REPLAY_END_MS);
    platformEnd(0, nullptr);
}

void playGame(int index) {
    replayer.game = index;
    replayer.gameOver = false;
    const RecordedGame& game = replayer.recording.game[index];
    reader = CallReader(game);
    randReplay(replayer.recording.generator, replayer.recording.seed, game.drawsBefore);
}

}  // namespace

void recorderKbhit(bool hit) {
    if (replayer.active) return;
    noteDraws();
    if (recorder.startSeen) recorder.tape.kbhit(hit);
    if (recorder.ended && !hit) recorder.drained = true;
}

bool recorderBeforeGetch(bool waits) {
    if (replayer.active || !recorder.ended || !(waits || recorder.drained)) return false;
    recorder.ended = false;
    ++recorder.made;
    recorder.tape.close();
    recorder.tooLong = recorder.tape.full();
    if (!recorder.tooLong) {
        Recording r;
        r.generator = randGenerator();
        r.seed = randSeed();
        r.games = 1;
        RecordedGame& g = r.game[0];
        g.drawsBefore = recorder.drawsBefore;
        g.calls = recorder.tape.bytes();
        g.callBytes = recorder.tape.size();
        g.entries = recorder.tape.entries();
        g.trailing = recorder.tape.trailing();
        g.ended = true;
        g.endedAfter = recorder.endedAfter;
        g.score = recorder.score;
        recorder.lastSize = writeRecording(r, recorder.last, sizeof recorder.last);
        if (recordingObserver) recordingObserver(recorder.last, recorder.lastSize);
    }
    recorder.inGame = false;
    recorder.startSeen = false;
    recorder.tape.clear();
    return true;
}

void recorderGetch(int key, int waitMs) {
    if (replayer.active) return;
    noteDraws();
    if (!recorder.inGame) {
        recorder.tape.clear();
        recorder.startSeen = true;
        recorder.drawsBefore = randDraws();
    }
    recorder.tape.getch(key, waitMs);
}

void recorderGameEnded(int score) {
    ++recorder.gamesEnded;
    if (replayer.active) return;
    noteDraws();
    recorder.lastSize = 0;
    recorder.tooLong = false;
    if (!recorder.inGame) return;
    recorder.ended = true;
    recorder.drained = false;
    recorder.endedAfter = recorder.tape.calls();
    recorder.score = score;
}

const std::uint8_t* recorderLastGame(std::size_t* size) {
    *size = recorder.lastSize;
    return recorder.last;
}

bool recorderTooLong() { return recorder.tooLong; }

long recorderGamesEnded() { return recorder.gamesEnded; }

long recorderRecordingsMade() { return recorder.made; }

void observeRecordings(RecordingObserver observer) { recordingObserver = observer; }

void recorderReset() {
    recorder.inGame = false;
    recorder.startSeen = false;
    recorder.ended = false;
    recorder.tape.clear();
    recorder.lastSize = 0;
    recorder.tooLong = false;
    recorder.gamesEnded = 0;
    recorder.made = 0;
}

RecordingCheck replayLoad(const std::uint8_t* bytes, std::size_t size) {
    Recording checked;
    RecordingCheck check = readRecording(bytes, size, checked);
    if (!check.ok) return check;
    std::memcpy(replayBytes, bytes, size);
    replayer.size = size;
    // The games point into the kept copy, which is checked as the same.
    check = readRecording(replayBytes, replayer.size, replayer.recording);
    replayer.loaded = check.ok;
    return check;
}

RecordingCheck replayLoadFrom(const char* fileOrLink) {
    RecordingCheck check;
    static std::uint8_t bytes[RECORDING_MAX_BYTES];
    const std::size_t length = std::strlen(fileOrLink);
    if (std::strstr(fileOrLink, RECORDING_LINK_MARK)) {
        const std::size_t size = recordingFromText(fileOrLink, length, bytes, sizeof bytes, check);
        return check.ok ? replayLoad(bytes, size) : check;
    }
#if defined(__EMSCRIPTEN__)
    // The page has no files: it hands over its address's fragment, a link,
    // so no file reading is linked into the page's module.
    appendText(check.why, sizeof check.why, "it is not a link to a recording");
    return check;
#else
    // A file: no more is read than a recording's text within a link may
    // take, and a file that fills all of it is larger than any recording.
    static char text[RECORDING_TEXT_MAX + LINK_ROOM];
    std::FILE* f = std::fopen(fileOrLink, "rb");
    if (!f) {
        appendText(check.why, sizeof check.why, "the file cannot be opened (%s)",
                   std::strerror(errno));
        return check;
    }
    errno = 0;
    const std::size_t got = std::fread(text, 1, sizeof text, f);
    const bool failed = std::ferror(f) != 0;
    const int error = errno;
    std::fclose(f);
    if (failed) {
        appendText(check.why, sizeof check.why, "the file cannot be read (%s)",
                   std::strerror(error));
        return check;
    }
    if (got == sizeof text) {
        appendText(check.why, sizeof check.why, "it is larger than any recording");
        return check;
    }
    // The bytes themselves, or their text as a link carries it.
    if (got >= 2 && text[0] == 'Q' && text[1] == 'R') {
        if (got > RECORDING_MAX_BYTES) {
            appendText(check.why, sizeof check.why, "it is larger than any recording");
            return check;
        }
        return replayLoad(reinterpret_cast<const std::uint8_t*>(text), got);
    }
    const std::size_t size = recordingFromText(text, got, bytes, sizeof bytes, check);
    return check.ok ? replayLoad(bytes, size) : check;
#endif
}

void replayBegin() {
    if (!replayer.loaded) return;
    replayer.active = true;
    replayer.speed = 1;
    playGame(0);
}

bool replaying() { return replayer.active; }

// A game's calls run out at the getch after its end. Past them a game that
// never ended (a recording cut short) has shown all it can.
int replayKbhit() {
    takePlayerKeys();
    Call call;
    if (!reader.next(call)) {
        if (!replayer.recording.game[replayer.game].ended) finish();
        astray(replayer.gameOver ? "a kbhit after the recorded key drain"
                                 : "the game went on past its recorded end");
    }
    if (call.kind == CallKind::GETCH) astray("a kbhit where getch was recorded");
    return call.kind == CallKind::KBHIT_KEY ? 1 : 0;
}

int replayGetch() {
    takePlayerKeys();
    Call call;
    if (!reader.next(call)) {
        if (!replayer.gameOver) {
            if (!replayer.recording.game[replayer.game].ended) finish();
            astray("the game went on past its recorded end");
        }
        // The getch after the game: the next game's start, or the end.
        if (replayer.game + 1 >= replayer.recording.games) finish();
        playGame(replayer.game + 1);
        if (!reader.next(call)) finish();
    }
    if (call.kind != CallKind::GETCH) astray("a getch where kbhit was recorded");
    if (call.waited) waitPaced(call.waitMs);
    return call.key;
}

std::int64_t replayDelayUs(unsigned ms) {
    return static_cast<std::int64_t>(ms) * 1000 / replayer.speed;
}

void replayAfterDelay() { takePlayerKeys(); }

void replayGameEnded(int score) {
    const RecordedGame& game = replayer.recording.game[replayer.game];
    if (replayer.gameOver || !game.ended || reader.position() < game.endedAfter)
        astray("the game ended before its recorded end");
    if (reader.position() > game.endedAfter) astray("the game went on past its recorded end");
    if (game.score != score) astray("the score differs from the recorded one");
    replayer.gameOver = true;
}

int replaySpeed() { return replayer.speed; }

void replayReset() {
    // The game's rand goes back to the C library's from a replay's.
    if (replayer.active) randOwn();
    replayer.loaded = false;
    replayer.active = false;
    replayer.size = 0;
    replayer.game = 0;
    replayer.gameOver = false;
    replayer.speed = 1;
    reader = CallReader();
}

}  // namespace kit
