// What the page must show, worked out by the same game code on the headless
// kit's virtual clock, but built with the browser's C library: the page's
// rand lays the levels of that library, not the host's. Run by Node.js:
//
//   node quorvel_reference.js TIME KEYS OUT [PRESENT]
//   node quorvel_reference.js --replay RECORDING OUT
//
// The game is seeded as at TIME seconds since the epoch; each waiting getch
// takes the next character of KEYS. The run stops when the game ends or a
// getch finds KEYS used up, and writes into the folder OUT:
//   presents.txt  one line per present: the FNV-1a hash of the 640 x 480
//                 colour numbers, in hex;
//   waits.txt     one line per key taken at a wait: its code, the number of
//                 presents before it, and 1 when the page is sure to be
//                 waiting for it once it has shown that many (the wait came
//                 right after a present or right after the last key);
//   wait-N.raw    the colour numbers (row by row) at the wait for key N;
//   end.raw, end.txt  the last picture, and "ended" or "waiting";
//   present-PRESENT.raw  with PRESENT given, the colour numbers of that
//                 present, counted from 0 (for a test that names the first
//                 present a backend made otherwise).
// With --replay it replays the recording's file as the game's --replay
// does, and writes presents.txt, end.raw and in end.txt "replayed
// STATUS" and the line the replay ended with, if any: what a replay of
// that recording must show on every platform.
#include "game/game_state.h"
#include "graphics/kit_testing.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string keys;
std::string out;
std::size_t nextKey = 0;
int pictureAt = -1;
std::FILE* presents = nullptr;
std::FILE* waits = nullptr;
// Whether the last wait of any kind was a wait for a key, and whether a
// present came after the last wait.
bool lastWaitForKey = false;
bool presentedSinceWait = false;

void writeCanvas(const std::string& name) {
    std::FILE* f = std::fopen((out + "/" + name).c_str(), "wb");
    if (!f || std::fwrite(kit::canvas.pixels, sizeof kit::canvas.pixels, 1, f) != 1 ||
        std::fclose(f) != 0) {
        std::fprintf(stderr, "quorvel_reference: cannot write %s/%s\n", out.c_str(), name.c_str());
        std::exit(1);
    }
}

[[noreturn]] void finish(const char* how) {
    writeCanvas("end.raw");
    std::FILE* f = std::fopen((out + "/end.txt").c_str(), "w");
    if (!f || std::fprintf(f, "%s\n", how) < 0 || std::fclose(f) != 0 ||
        std::fclose(presents) != 0 || std::fclose(waits) != 0) {
        std::fprintf(stderr, "quorvel_reference: cannot write into %s\n", out.c_str());
        std::exit(1);
    }
    std::exit(0);
}

void onPresent(const kit::Rect*, int) {
    presentedSinceWait = true;
    std::fprintf(presents, "%08x\n", kit::canvasHash());
    if (kit::headlessPresentCount() - 1 == pictureAt)
        writeCanvas("present-" + std::to_string(pictureAt) + ".raw");
}

// Called as each wait starts. getch waits only with the queue empty, so the
// wait for a key takes the script's next key, which the headless kit hands
// out; with none left the game would wait for ever, and the run ends.
void onWait(kit::HeadlessWait wait, void*) {
    if (wait == kit::HeadlessWait::KEY) {
        if (nextKey == keys.size()) finish("waiting");
        std::fprintf(waits, "%d %d %d\n", static_cast<unsigned char>(keys[nextKey]),
                     kit::headlessPresentCount(), presentedSinceWait || lastWaitForKey ? 1 : 0);
        writeCanvas("wait-" + std::to_string(nextKey) + ".raw");
        ++nextKey;
    }
    lastWaitForKey = wait == kit::HeadlessWait::KEY;
    presentedSinceWait = false;
}

void replayEnded(int status, const char* line, void*) {
    std::string how = "replayed " + std::to_string(status);
    if (line) how += std::string(" ") + line;
    finish(how.c_str());
}

int replay(const char* recording) {
    presents = std::fopen((out + "/presents.txt").c_str(), "w");
    waits = std::fopen((out + "/waits.txt").c_str(), "w");
    if (!presents || !waits) {
        std::fprintf(stderr, "quorvel_reference: cannot write into %s\n", out.c_str());
        return 1;
    }
    kit::observePresents(onPresent);
    kit::headlessOnEnd(replayEnded, nullptr);
    // The recording's bytes handed over as the page hands them, a link, so
    // that every build replays it alike (the page's module reads no files).
    static std::uint8_t bytes[kit::RECORDING_MAX_BYTES + 1];
    static char link[kit::RECORDING_TEXT_MAX + 16] = "#replay=";
    std::FILE* f = std::fopen(recording, "rb");
    const std::size_t size = f ? std::fread(bytes, 1, sizeof bytes, f) : 0;
    if (!f || size > kit::RECORDING_MAX_BYTES ||
        !kit::recordingText(bytes, size, link + 8, sizeof link - 8)) {
        std::fprintf(stderr, "quorvel_reference: cannot read %s as a recording\n", recording);
        return 1;
    }
    std::fclose(f);
    kit::startOptions.replay = link;
    static GameState state;
    runProgram(state);
    finish("ended");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--replay") {
        out = argv[3];
        return replay(argv[2]);
    }
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: quorvel_reference TIME KEYS OUT [PRESENT]\n"
                     "       quorvel_reference --replay RECORDING OUT\n");
        return 2;
    }
    if (argc == 5) pictureAt = std::atoi(argv[4]);
    keys = argv[2];
    out = argv[3];
    presents = std::fopen((out + "/presents.txt").c_str(), "w");
    waits = std::fopen((out + "/waits.txt").c_str(), "w");
    if (!presents || !waits) {
        std::fprintf(stderr, "quorvel_reference: cannot write into %s\n", out.c_str());
        return 1;
    }
    kit::headlessKeysOnWait(keys);
    kit::observePresents(onPresent);
    kit::headlessOnWait(onWait, nullptr);
    std::srand(static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)));
    static GameState state;
    runProgram(state);
    finish("ended");
}
