// The player's data on Windows, run under Wine: the folder is
// %APPDATA%\QUORVEL, made at the first write and not before; a replace is
// whole and leaves no temporary file, a first file too; a folder or a file
// too large where a piece belongs is kept aside under a name of its own and
// the table written afresh; an update holds a lock that a second one waits
// for; and with no APPDATA there is nowhere to keep anything.
#include "graphics/data_format.h"
#include "graphics/graphics.h"
#include "graphics/player_data.h"
#include "graphics/win32/storage.h"

#include "support/data_files.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// The Windows messages, which the storage tells its lines through, name
// the program; the unit tests are this one.
const char* const BGI_WINDOW_CAPTION = "QUORVEL UNIT TESTS";
const char* const BGI_PROGRAM_NAME = "unit_tests";

namespace {

namespace fs = std::filesystem;
using kit::Found;
using kit::Piece;

std::string gamesText(int n, int firstScore) { return ::gamesText(n, firstScore, "windows"); }

struct Text {
    const std::string* text;
};

std::size_t putText(Found, const char*, std::size_t, char* out, std::size_t capacity, void* c) {
    const std::string& t = *static_cast<Text*>(c)->text;
    if (t.size() > capacity) return 0;
    std::memcpy(out, t.data(), t.size());
    return t.size();
}

class WindowsStorage : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        home = fs::path(temp) / ("quorvel-storage-" + std::to_string(GetCurrentProcessId()) + "-" +
                                 std::to_string(++made));
        fs::create_directories(home);
        wchar_t was[MAX_PATH] = L"";
        hadAppData = GetEnvironmentVariableW(L"APPDATA", was, MAX_PATH) > 0;
        appData = was;
        SetEnvironmentVariableW(L"APPDATA", home.wstring().c_str());
        ASSERT_TRUE(storage.open()) << kit::storageFault;
    }
    void TearDown() override {
        kit::dataReset();
        SetEnvironmentVariableW(L"APPDATA", hadAppData ? appData.c_str() : nullptr);
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }

    fs::path folder() const { return home / "QUORVEL"; }

    bool replace(Piece piece, const std::string& text) {
        Text c{&text};
        return storage.update(piece, putText, &c);
    }

    Found read(Piece piece, std::string& text) { return readPiece(storage, piece, text); }

    static inline int made = 0;
    fs::path home;
    bool hadAppData = false;
    std::wstring appData;
    kit::Storage storage = kit::windowsStorage("quorvel");
};

TEST_F(WindowsStorage, ThePiecesLiveInAppDataAndTheFolderComesWithTheFirstWrite) {
    char where[1024];
    storage.where(Piece::GAMES, where, sizeof where);
    EXPECT_EQ(fs::path(where), folder() / "games.txt");
    storage.where(Piece::SETTINGS, where, sizeof where);
    EXPECT_EQ(fs::path(where), folder() / "settings.txt");
    std::string text;
    EXPECT_EQ(read(Piece::GAMES, text), Found::NONE);
    EXPECT_FALSE(fs::exists(folder()));
    // A first file, then one over it: each whole, no temporary file left.
    ASSERT_TRUE(replace(Piece::GAMES, gamesText(3, 90))) << kit::storageFault;
    EXPECT_EQ(slurp(folder() / "games.txt"), gamesText(3, 90));
    ASSERT_TRUE(replace(Piece::GAMES, gamesText(10, 900))) << kit::storageFault;
    EXPECT_EQ(read(Piece::GAMES, text), Found::TEXT);
    EXPECT_EQ(text, gamesText(10, 900));
    EXPECT_FALSE(fs::exists(folder() / "games.txt.new"));
}

TEST_F(WindowsStorage, WithoutAppDataThereIsNowhereToKeepAnything) {
    SetEnvironmentVariableW(L"APPDATA", nullptr);
    EXPECT_FALSE(storage.open());
    EXPECT_NE(std::string(kit::storageFault).find("APPDATA is not set"), std::string::npos)
        << kit::storageFault;
}

// What is not a file the game wrote, met as a game ends: kept aside, each
// under a name of its own, and the table written afresh with the game.
TEST_F(WindowsStorage, OddPiecesAreKeptAsideAndTheTableIsWrittenAfresh) {
    struct Odd {
        const char* what;
        void (*make)(const fs::path& file);
        Found found;
        const char* aside;
    };
    const Odd cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         Found::NOT_A_FILE, "games.txt.bad"},
        {"a file too large",
         [](const fs::path& f) {
             std::ofstream(f, std::ios::binary) << std::string(kit::GAMES_MAX_BYTES + 1, '#');
         },
         Found::TOO_LARGE, "games.txt.bad-2"},
        {"another program's file",
         [](const fs::path& f) { std::ofstream(f, std::ios::binary) << "MZ\x90\x00"; }, Found::TEXT,
         "games.txt.bad-3"},
    };
    fs::create_directories(folder());
    for (const Odd& c : cases) {
        SCOPED_TRACE(c.what);
        c.make(folder() / "games.txt");
        std::string text;
        EXPECT_EQ(read(Piece::GAMES, text), c.found);
        kit::dataOpen(storage);
        recordgame(77, 31);
        kit::dataWriteDue();
        EXPECT_TRUE(fs::exists(folder() / c.aside));
        kit::GamesTable t;
        const std::string now = slurp(folder() / "games.txt");
        ASSERT_EQ(kit::readGames(now.data(), now.size(), t).verdict, kit::Verdict::GOOD) << now;
        EXPECT_EQ(t.best[0].score, 77);
        EXPECT_STREQ(t.best[0].platform, "windows");
        kit::dataReset();
        fs::remove(folder() / "games.txt");
    }
}

// Two updates at once: the second waits for the first's lock, and reads
// what the first wrote.
TEST_F(WindowsStorage, AnUpdateWaitsForTheLockOfAnother) {
    ASSERT_TRUE(replace(Piece::GAMES, gamesText(1, 5)));
    std::atomic<bool> firstHolds{false}, secondRan{false};
    struct Slow {
        std::atomic<bool>* holds;
        std::atomic<bool>* other;
        bool sawOther = false;
    } slow{&firstHolds, &secondRan};
    std::thread first([&] {
        storage.update(
            Piece::GAMES,
            [](Found, const char*, std::size_t, char* out, std::size_t cap, void* c) {
                auto& s = *static_cast<Slow*>(c);
                s.holds->store(true);
                Sleep(300);
                s.sawOther = s.other->load();
                const std::string t = gamesText(2, 50);
                std::memcpy(out, t.data(), std::min(cap, t.size()));
                return t.size();
            },
            &slow);
    });
    while (!firstHolds.load()) Sleep(1);
    std::string seen;
    struct Second {
        std::string* seen;
        std::atomic<bool>* ran;
    } second{&seen, &secondRan};
    const bool ok = storage.update(
        Piece::GAMES,
        [](Found, const char* text, std::size_t length, char*, std::size_t, void* c) {
            auto& s = *static_cast<Second*>(c);
            s.seen->assign(text, length);
            s.ran->store(true);
            return std::size_t{0};
        },
        &second);
    first.join();
    EXPECT_TRUE(ok) << kit::storageFault;
    EXPECT_FALSE(slow.sawOther) << "the second update ran while the first held the lock";
    EXPECT_EQ(seen, gamesText(2, 50));
}

}  // namespace
