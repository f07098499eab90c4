// Recordings in the real window on a private Xvfb: games played there by
// keys typed through XTEST are recorded as they show, present for present
// (the window's record of its presents against the headless replay of each
// recording made, both from the test-only build quorvel_logged); every
// recording of the table, made on any platform, replays in the window as
// the headless reference replays it; and a bad recording, as a file or a
// link, is one line and status 1 from the shipped program, with no window.
#include "support/child_process.h"
#include "support/x_session.h"

#include "graphics/recording.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using xsession::Millis;

// Each case is a process of its own under CTest's TIMEOUT (CMakeLists.txt);
// it ends itself first.
[[maybe_unused]] const bool deadlineArmed =
    (xsession::endProcessAfter(std::chrono::seconds(280)), true);

const fs::path RECORDINGS = fs::path(QUORVEL_REPLAY_DIR) / "recordings";
const fs::path TABLE = fs::path(QUORVEL_REPLAY_DIR) / "table.txt";

std::vector<std::string> lines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty() && line[0] != '#') out.push_back(line);
    }
    return out;
}

// The hashes of a present log, its first column.
std::vector<std::string> hashes(const fs::path& file) {
    std::vector<std::string> out;
    for (const std::string& line : lines(file)) out.push_back(line.substr(0, line.find(' ')));
    return out;
}

// A folder of the test's own, removed with it.
struct Scratch {
    fs::path path;
    Scratch() {
        char name[] = "/tmp/quorvel-replay-XXXXXX";
        if (!mkdtemp(name)) throw std::runtime_error("mkdtemp failed");
        path = name;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

// The game's environment: its data in the scratch folder, LeakSanitizer
// told of what libdbus keeps.
xsession::Environment gameEnvironment(xsession::Environment env, const fs::path& scratch) {
    fs::create_directories(scratch / "config");
    fs::create_directories(scratch / "data");
    env.set("XDG_CONFIG_HOME", (scratch / "config").string())
        .set("XDG_DATA_HOME", (scratch / "data").string())
        .set("LSAN_OPTIONS",
             std::string("suppressions=") + QUORVEL_LSAN_SUPPRESSIONS + ":print_suppressions=0");
    return env;
}

// What the headless kit shows replaying a recording: its presents, and how
// it ended ("replayed 0").
struct Reference {
    std::vector<std::string> presents;
    std::string end;
};

Reference reference(const fs::path& recording, const fs::path& scratch) {
    const fs::path out = scratch / ("reference-" + recording.stem().string());
    fs::create_directories(out);
    const xsession::RunResult r =
        xsession::run({QUORVEL_REPLAY_REFERENCE, "--replay", recording.string(), out.string()},
                      xsession::Environment::inherited(), Millis(120000));
    if (r.timedOut || !r.status.exited || r.status.code != 0)
        throw std::runtime_error("the reference replay of " + recording.string() +
                                 " failed: " + r.err);
    const std::vector<std::string> end = lines(out / "end.txt");
    return {hashes(out / "presents.txt"), end.empty() ? "" : end[0]};
}

// The first index where the two differ, -1 where none does.
long firstDifference(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    for (std::size_t i = 0; i < got.size() && i < want.size(); ++i)
        if (got[i] != want[i]) return static_cast<long>(i);
    return got.size() == want.size() ? -1 : static_cast<long>(std::min(got.size(), want.size()));
}

// Keys at play, one every 200 ms, until the game is over and its recording
// is written: turns that reverse the serpent, into its body once its Auto
// charges are spent, and a space that answers the continue prompt; none of
// them answers the game-over prompt.
bool playUntil(xsession::XvfbSession& x, const fs::path& recording) {
    const char* steer[] = {"6", "4", "space", "8", "2", "space"};
    for (int i = 0; i < 3000; ++i) {
        if (fs::exists(recording)) return true;
        x.typeKeys({steer[i % 6]});
        std::this_thread::sleep_for(Millis(200));
    }
    return false;
}

// Two games typed into the window: turns until the serpent's lives are
// lost, the continue prompts answered, "y" at the game-over prompt once it
// waits (its game's recording is written as it opens), a second game so,
// "n" and the closing key. Each game's part of the window's presents is
// what the headless replay of its recording shows.
TEST(WindowRecording, GamesPlayedInTheWindowReplayAsTheyShowed) {
    Scratch scratch;
    xsession::XvfbSession x;
    const fs::path logs = scratch.path / "logs";
    fs::create_directories(logs);
    xsession::Environment env = gameEnvironment(x.environment(), scratch.path);
    env.set("QUORVEL_PRESENT_LOG", logs.string()).set("QUORVEL_RECORDING_LOG", logs.string());
    xsession::ChildProcess game({QUORVEL_LOGGED}, env);
    const auto window = x.findWindow("QUORVEL", Millis(20000));
    ASSERT_TRUE(window) << game.stderrText();
    x.focus(*window);
    x.typeKeys({"space"});
    std::this_thread::sleep_for(Millis(200));
    x.typeKeys({"space"});
    ASSERT_TRUE(playUntil(x, logs / "game-1.qrec")) << "game 1 did not end";
    std::this_thread::sleep_for(Millis(300));
    x.typeKeys({"y"});
    std::this_thread::sleep_for(Millis(300));
    x.typeKeys({"space"});
    ASSERT_TRUE(playUntil(x, logs / "game-2.qrec")) << "game 2 did not end";
    std::this_thread::sleep_for(Millis(500));
    x.typeKeys({"n"});
    std::this_thread::sleep_for(Millis(500));
    x.typeKeys({"space"});
    const auto status = game.wait(Millis(30000));
    ASSERT_TRUE(status && status->exited && status->code == 0) << game.stderrText();

    const std::vector<std::string> shown = hashes(logs / "presents.txt");
    // Game 1's replay is the run's first presents through the prompt after
    // it; game 2's, after the title, the presents after that prompt.
    std::size_t at = 0;
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE("game " + std::to_string(k));
        const fs::path recording = logs / ("game-" + std::to_string(k) + ".qrec");
        const Reference ref = reference(recording, scratch.path);
        EXPECT_EQ(ref.end, "replayed 0");
        ASSERT_GE(ref.presents.size(), 3u);
        const std::size_t from = k == 1 ? 0 : 1;
        std::vector<std::string> part(
            shown.begin() + static_cast<long>(std::min(at, shown.size())),
            shown.begin() +
                static_cast<long>(std::min(at + ref.presents.size() - from, shown.size())));
        const std::vector<std::string> want(ref.presents.begin() + static_cast<long>(from),
                                            ref.presents.end());
        const long d = firstDifference(part, want);
        EXPECT_EQ(d, -1) << "present " << d << " of the game differs from its replay's";
        at += want.size();
        // The tests' refresh of the recordings' table keeps what was made.
        if (const char* keep = std::getenv("QUORVEL_KEEP_RECORDINGS")) {
            fs::copy_file(recording, fs::path(keep) / ("window-" + std::to_string(k) + ".qrec"),
                          fs::copy_options::overwrite_existing);
        }
    }
    // The closing screen follows the last prompt.
    EXPECT_EQ(shown.size(), at + 1);

    // The player's data keeps the last game with its recording: --replay
    // last plays it in the window as its reference does, and changes no
    // file of the player's.
    const auto files = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(scratch.path / "data")) {
            if (!e.is_regular_file()) continue;
            std::ifstream f(e.path(), std::ios::binary);
            out.push_back(
                e.path().string() + " " +
                std::to_string(e.last_write_time().time_since_epoch().count()) + " " +
                std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>()));
        }
        for (const auto& e : fs::recursive_directory_iterator(scratch.path / "config"))
            out.push_back(e.path().string() + " " +
                          std::to_string(e.last_write_time().time_since_epoch().count()));
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> before = files();
    ASSERT_FALSE(before.empty());
    const fs::path watched = scratch.path / "watched";
    fs::create_directories(watched);
    xsession::Environment watchEnv = gameEnvironment(x.environment(), scratch.path);
    watchEnv.set("QUORVEL_PRESENT_LOG", watched.string());
    xsession::ChildProcess replay({QUORVEL_LOGGED, "--replay", "last"}, watchEnv);
    const auto replayWindow = x.findWindow("QUORVEL", Millis(20000));
    ASSERT_TRUE(replayWindow) << replay.stderrText();
    x.focus(*replayWindow);
    x.typeKeys({"f", "f"}, 50);
    const auto replayStatus = replay.wait(Millis(120000));
    ASSERT_TRUE(replayStatus && replayStatus->exited && replayStatus->code == 0)
        << replay.stderrText();
    const Reference last = reference(logs / "game-2.qrec", scratch.path);
    EXPECT_EQ(firstDifference(hashes(watched / "presents.txt"), last.presents), -1);
    EXPECT_EQ(files(), before) << "watching changed a kept file";
}

// Every recording of the table plays in the window, watched at four times
// the pace, present for present as the headless kit replays it, and the
// program ends by itself with status 0.
class WindowReplay : public ::testing::TestWithParam<std::string> {};

TEST_P(WindowReplay, ShowsWhatTheReferenceShows) {
    const fs::path recording = RECORDINGS / GetParam();
    Scratch scratch;
    const Reference ref = reference(recording, scratch.path);
    ASSERT_EQ(ref.end, "replayed 0");
    xsession::XvfbSession x;
    const fs::path logs = scratch.path / "logs";
    fs::create_directories(logs);
    xsession::Environment env = gameEnvironment(x.environment(), scratch.path);
    env.set("QUORVEL_PRESENT_LOG", logs.string());
    xsession::ChildProcess game({QUORVEL_LOGGED, "--replay", recording.string()}, env);
    const auto window = x.findWindow("QUORVEL", Millis(20000));
    ASSERT_TRUE(window) << game.stderrText();
    x.focus(*window);
    x.typeKeys({"f", "f"}, 50);
    const auto status = game.wait(Millis(240000));
    ASSERT_TRUE(status && status->exited) << "the replay did not end";
    EXPECT_EQ(status->code, 0) << game.stderrText();
    const std::vector<std::string> shown = hashes(logs / "presents.txt");
    const long d = firstDifference(shown, ref.presents);
    EXPECT_EQ(d, -1) << "present " << d << " of " << ref.presents.size() << " differs ("
                     << shown.size() << " shown)";
}

INSTANTIATE_TEST_SUITE_P(Table, WindowReplay, ::testing::ValuesIn(lines(TABLE)),
                         [](const auto& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// A recording that cannot be replayed, as a file or as a link, is one line
// on stderr and status 1, and nothing else happens: no window is opened
// (there is no display to open one on, which would be another line).
TEST(BadRecording, IsOneLineAndStatusOneWithNothingElse) {
    Scratch scratch;
    std::ifstream in(RECORDINGS / "window-1.qrec", std::ios::binary);
    const std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 20u);
    // The good recording with the rules of a later version, sealed right.
    kit::Recording r;
    ASSERT_TRUE(kit::readRecording(good.data(), good.size(), r).ok);
    r.rules = kit::RULES_VERSION + 1;
    std::vector<std::uint8_t> later(kit::RECORDING_MAX_BYTES);
    later.resize(kit::writeRecording(r, later.data(), later.size()));
    std::vector<std::uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x10;
    std::vector<char> text(kit::RECORDING_TEXT_MAX + 1);
    const std::size_t length =
        kit::recordingText(good.data(), good.size() - 3, text.data(), text.size());
    const auto write = [&](const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(scratch.path / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        return (scratch.path / name).string();
    };
    fs::create_directories(scratch.path / "a-folder");
    const struct {
        std::string what, value, why;
    } cases[] = {
        {"a file cut short",
         write("cut.qrec", std::vector<std::uint8_t>(good.begin(), good.end() - 5)),
         "its checksum does not match"},
        {"a file larger than any recording",
         write("huge.qrec", std::vector<std::uint8_t>(kit::RECORDING_TEXT_MAX + 4096, 'A')),
         "it is larger than any recording"},
        {"a hostile file, one byte changed", write("flipped.qrec", flipped),
         "its checksum does not match"},
        {"another program's file", write("other.png", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}),
         "not a recording's text"},
        {"an empty file", write("empty.qrec", {}), "it is empty"},
        {"the rules of a later version", write("later.qrec", later),
         "it was recorded with the rules of version " + std::to_string(kit::RULES_VERSION + 1) +
             "; this program plays version " + std::to_string(kit::RULES_VERSION)},
        {"no such file", (scratch.path / "none.qrec").string(),
         "the file cannot be opened (No such file or directory)"},
        {"a folder", (scratch.path / "a-folder").string(),
         "the file cannot be read (Is a directory)"},
        {"a link cut short",
         "https://quorvel.example/" + std::string(kit::RECORDING_LINK_MARK) +
             std::string(text.data(), length),
         "its checksum does not match"},
        {"a link with a stranger's characters",
         "https://quorvel.example/" + std::string(kit::RECORDING_LINK_MARK) + "QR<script>",
         "holds a character none has"},
        {"a link too long",
         "https://quorvel.example/" + std::string(kit::RECORDING_LINK_MARK) +
             std::string(kit::RECORDING_TEXT_MAX + 8, 'A'),
         "it is larger than any recording"},
    };
    xsession::Environment env = gameEnvironment(xsession::Environment::inherited(), scratch.path);
    env.unset("DISPLAY").unset("WAYLAND_DISPLAY");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const xsession::RunResult run =
            xsession::run({QUORVEL_GAME, "--replay", c.value}, env, Millis(30000));
        ASSERT_FALSE(run.timedOut);
        EXPECT_TRUE(run.status.exited);
        EXPECT_EQ(run.status.code, 1);
        EXPECT_EQ(run.out, "");
        const bool link = c.value.find(kit::RECORDING_LINK_MARK) != std::string::npos;
        const std::string start = link ? "quorvel: cannot replay the link's recording: "
                                       : "quorvel: cannot replay '" + c.value + "': ";
        EXPECT_EQ(run.err.substr(0, start.size()), start);
        EXPECT_NE(run.err.find(c.why, start.size()), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
