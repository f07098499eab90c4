// The player's data in files on Linux: where they live by the XDG base
// directories, that a replace is whole whenever its writer is killed or its
// write fails (SIGKILL at every step, RLIMIT_FSIZE, a full disk), that many
// programs ending games at once lose none, and that odd files and homes
// with nowhere to write are met with one line and no harm done.
#include "graphics/data_format.h"
#include "graphics/graphics.h"
#include "graphics/player_data.h"
#include "graphics/sdl/storage_linux.h"

#include "support/data_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using kit::Found;
using kit::Piece;

// The first bytes of a file, without reading the rest.
std::string head(const fs::path& p, std::size_t n) {
    std::ifstream in(p, std::ios::binary);
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(in.gcount()));
    return s;
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// An environment variable set for one test and put back after it.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) was_ = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (was_)
            setenv(name_, was_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> was_;
};

// Whatever a test here gets wrong, it writes into a home of this program's
// own, never the user's: HOME and the XDG folders are aimed at a fresh
// folder before any test runs, and the folder goes at the end.
class PrivateHome : public ::testing::Environment {
public:
    void SetUp() override {
        char dir[] = "/tmp/quorvel-unit-home-XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        home_ = dir;
        setenv("HOME", dir, 1);
        setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(home_, ignored);
    }

private:
    fs::path home_;
};
[[maybe_unused]] ::testing::Environment* const privateHome =
    ::testing::AddGlobalTestEnvironment(new PrivateHome);

// A home of the test's own: XDG_CONFIG_HOME and XDG_DATA_HOME under it.
class LinuxStorage : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[] = "/tmp/quorvel-storage-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        home = dir;
        // Each put back before the next is set, so that none puts back the other's.
        config.reset();
        data.reset();
        config = std::make_unique<EnvVar>("XDG_CONFIG_HOME", (home / "config").c_str());
        data = std::make_unique<EnvVar>("XDG_DATA_HOME", (home / "data").c_str());
        kit::linuxWriteStep = nullptr;
        ASSERT_TRUE(storage.open()) << kit::storageFault;
        char where[4096];
        storage.where(Piece::GAMES, where, sizeof where);
        ASSERT_EQ(std::string(where).rfind(home.string(), 0), 0u) << where;
    }
    void TearDown() override {
        kit::linuxWriteStep = nullptr;
        kit::dataReset();
        std::error_code ignored;
        fs::permissions(home, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const auto& e : fs::recursive_directory_iterator(home, ignored))
            if (e.is_directory(ignored))
                fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(home, ignored);
    }

    fs::path gamesFile() const { return home / "data/quorvel/games.txt"; }
    fs::path settingsFile() const { return home / "config/quorvel/settings.txt"; }

    Found read(Piece piece, std::string& text) { return readPiece(storage, piece, text); }

    bool replace(Piece piece, const std::string& text) {
        struct Context {
            const std::string* text;
        } c{&text};
        return storage.update(
            piece,
            [](Found, const char*, std::size_t, char* out, std::size_t capacity, void* context) {
                const std::string& t = *static_cast<Context*>(context)->text;
                if (t.size() > capacity) return std::size_t{0};
                std::memcpy(out, t.data(), t.size());
                return t.size();
            },
            &c);
    }

    fs::path home;
    std::unique_ptr<EnvVar> config, data;
    kit::Storage storage = kit::linuxStorage("quorvel");
};

// What a child process did: how it ended and what it printed.
struct ChildRun {
    int status = 0;
    std::string out, err;
    bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
    bool killedBy(int sig) const { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }
};

// Runs body in a forked child, its stdout and stderr caught; its return
// value is the child's exit status.
ChildRun inChild(const std::function<int()>& body) {
    char outPath[] = "/tmp/quorvel-child-out-XXXXXX";
    char errPath[] = "/tmp/quorvel-child-err-XXXXXX";
    const int out = mkstemp(outPath), err = mkstemp(errPath);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        dup2(err, 2);
        _exit(body());
    }
    ChildRun r;
    waitpid(pid, &r.status, 0);
    close(out);
    close(err);
    r.out = slurp(outPath);
    r.err = slurp(errPath);
    unlink(outPath);
    unlink(errPath);
    return r;
}

int lineCount(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string gamesText(int n, int firstScore) { return ::gamesText(n, firstScore, "linux"); }

struct Paths {
    const char* what;
    const char* config;  // XDG_CONFIG_HOME, nullptr unset
    const char* data;
    const char* home;
    const char* settings;  // where, or nullptr when there is nowhere
    const char* games;
};

TEST_F(LinuxStorage, TheFoldersAreTheXdgBaseDirectories) {
    const Paths cases[] = {
        {"both named", "/c", "/d", "/h", "/c/quorvel/settings.txt", "/d/quorvel/games.txt"},
        {"by HOME", nullptr, nullptr, "/h", "/h/.config/quorvel/settings.txt",
         "/h/.local/share/quorvel/games.txt"},
        {"empty variables", "", "", "/h", "/h/.config/quorvel/settings.txt",
         "/h/.local/share/quorvel/games.txt"},
        {"relative ones are ignored", "rel/c", "d", "/h", "/h/.config/quorvel/settings.txt",
         "/h/.local/share/quorvel/games.txt"},
        {"no HOME but both named", "/c", "/d", nullptr, "/c/quorvel/settings.txt",
         "/d/quorvel/games.txt"},
        {"no HOME", nullptr, "/d", nullptr, nullptr, nullptr},
        {"a relative HOME", nullptr, nullptr, "h", nullptr, nullptr},
    };
    for (const Paths& c : cases) {
        SCOPED_TRACE(c.what);
        EnvVar a("XDG_CONFIG_HOME", c.config), b("XDG_DATA_HOME", c.data), h("HOME", c.home);
        const bool opened = storage.open();
        EXPECT_EQ(opened, c.settings != nullptr) << kit::storageFault;
        if (!opened) {
            EXPECT_NE(std::string(kit::storageFault).find("no home folder"), std::string::npos)
                << kit::storageFault;
            continue;
        }
        char where[4096];
        storage.where(Piece::SETTINGS, where, sizeof where);
        EXPECT_STREQ(where, c.settings);
        storage.where(Piece::GAMES, where, sizeof where);
        EXPECT_STREQ(where, c.games);
    }
}

// Reading makes nothing, so a first start leaves the home as it was; the
// first write makes the folders, for the user alone.
TEST_F(LinuxStorage, NothingIsMadeUntilTheFirstWriteWhichMakesPrivateFolders) {
    std::string text;
    EXPECT_EQ(read(Piece::GAMES, text), Found::NONE);
    EXPECT_EQ(read(Piece::SETTINGS, text), Found::NONE);
    EXPECT_FALSE(fs::exists(home / "data"));
    EXPECT_FALSE(fs::exists(home / "config"));
    ASSERT_TRUE(replace(Piece::GAMES, gamesText(2, 50))) << kit::storageFault;
    EXPECT_EQ(read(Piece::GAMES, text), Found::TEXT);
    EXPECT_EQ(text, gamesText(2, 50));
    EXPECT_EQ(slurp(gamesFile()), gamesText(2, 50));
    EXPECT_EQ(fs::status(home / "data/quorvel").permissions() & fs::perms::all,
              fs::perms::owner_all);
    EXPECT_FALSE(fs::exists(home / "config"));
    // Beside it, only the lock file is left: no temporary file.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(home / "data/quorvel"))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"games.txt", "games.txt.lock"}));
}

// One table of things that are not a file the game wrote where one should
// be, as the kit meets them when a game ends: each is kept aside as it is
// (a link is moved, not what it points to), one line is told, and the new
// table is written where it belongs.
struct OddFile {
    const char* what;
    std::function<void(const fs::path& file, const fs::path& home)> make;
    Found found;
    const char* line;
};

TEST_F(LinuxStorage, OddFilesAreKeptAsideAndTheTableIsWrittenAfresh) {
    const std::vector<OddFile> cases = {
        {"a symbolic link to somewhere else",
         [](const fs::path& f, const fs::path& h) {
             spit(h / "elsewhere.txt", gamesText(3, 90));
             fs::create_symlink(h / "elsewhere.txt", f);
         },
         Found::NOT_A_FILE, "not a plain file"},
        {"a directory", [](const fs::path& f, const fs::path&) { fs::create_directory(f); },
         Found::NOT_A_FILE, "not a plain file"},
        {"a FIFO, which must not hold the game up",
         [](const fs::path& f, const fs::path&) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); },
         Found::NOT_A_FILE, "not a plain file"},
        {"a huge file (1 GB, sparse), refused by its size before reading",
         [](const fs::path& f, const fs::path&) {
             spit(f, gamesText(1, 5));
             fs::resize_file(f, 1u << 30);
         },
         Found::TOO_LARGE, "larger than this game ever writes"},
        {"a file of a line 1 MB long",
         [](const fs::path& f, const fs::path&) {
             spit(f, "quorvel games 1\n" + std::string(1 << 20, 'x') + "\n");
         },
         Found::TOO_LARGE, "larger than this game ever writes"},
        {"another program's file",
         [](const fs::path& f, const fs::path&) { spit(f, "#!/bin/sh\nrm -rf /\n"); }, Found::TEXT,
         "not a QUORVEL games file"},
    };
    for (const OddFile& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        fs::create_directories(gamesFile().parent_path());
        c.make(gamesFile(), home);
        std::string text;
        EXPECT_EQ(read(Piece::GAMES, text), c.found);
        const fs::file_status oddStatus = fs::symlink_status(gamesFile());
        const bool plain = fs::is_regular_file(oddStatus);
        const std::string before = plain ? head(gamesFile(), 64) : "";
        const std::uintmax_t size = plain ? fs::file_size(gamesFile()) : 0;

        testing::internal::CaptureStderr();
        kit::dataOpen(storage);
        recordgame(77, 31);
        kit::dataWriteDue();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_NE(err.find(c.line), std::string::npos) << err;
        EXPECT_NE(err.find("kept it as games.txt.bad"), std::string::npos) << err;

        const fs::path aside = home / "data/quorvel/games.txt.bad";
        EXPECT_EQ(fs::symlink_status(aside).type(), oddStatus.type());
        if (plain) {
            EXPECT_EQ(fs::file_size(aside), size);  // kept whole
            EXPECT_EQ(head(aside, 64), before);
        }
        if (fs::is_symlink(oddStatus)) {
            EXPECT_EQ(slurp(home / "elsewhere.txt"), gamesText(3, 90));
        }
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(gamesFile())));
        EXPECT_NE(slurp(gamesFile()).find("best 77 31 "), std::string::npos) << slurp(gamesFile());
        kit::dataReset();
    }
}

// A second bad file does not overwrite the first one kept aside.
TEST_F(LinuxStorage, EachBadFileKeptAsideGetsANameOfItsOwn) {
    fs::create_directories(gamesFile().parent_path());
    for (int i = 0; i < 3; ++i) {
        spit(gamesFile(), "bad " + std::to_string(i) + "\n");
        char aside[256];
        ASSERT_TRUE(storage.setAside(Piece::GAMES, "bad", aside, sizeof aside))
            << kit::storageFault;
        EXPECT_STREQ(aside,
                     i == 0 ? "games.txt.bad" : ("games.txt.bad-" + std::to_string(i + 1)).c_str());
    }
    EXPECT_EQ(slurp(home / "data/quorvel/games.txt.bad"), "bad 0\n");
    EXPECT_EQ(slurp(home / "data/quorvel/games.txt.bad-3"), "bad 2\n");
    EXPECT_FALSE(fs::exists(gamesFile()));
}

// A writer killed at every step of its replace, the lock held: the file is
// the old table before the rename and the new one from it on, never a mix;
// the lock goes with the process and a leftover temporary file does not
// stop the next write.
TEST_F(LinuxStorage, AWriterKilledAtAnyStepLeavesTheOldTableOrTheNewWhole) {
    const std::string oldText = gamesText(10, 1000);
    std::string newText = gamesText(10, 5000);
    while (newText.size() < 3 * kit::WRITE_BLOCK) newText += "# padding to three blocks\n";
    ASSERT_TRUE(replace(Piece::GAMES, oldText));
    const int blocks = static_cast<int>((newText.size() + kit::WRITE_BLOCK - 1) / kit::WRITE_BLOCK);
    std::vector<int> steps{0};
    for (int b = 1; b <= blocks; ++b) steps.push_back(b);
    steps.insert(steps.end(), {kit::STEP_FLUSHED, kit::STEP_RENAMED, kit::STEP_FOLDER_FLUSHED});
    static int killAt = 0;
    for (int stepNumber : steps) {
        SCOPED_TRACE("killed at step " + std::to_string(stepNumber));
        ASSERT_TRUE(replace(Piece::GAMES, oldText));
        killAt = stepNumber;
        const ChildRun r = inChild([&] {
            kit::linuxWriteStep = [](int s) {
                if (s == killAt) raise(SIGKILL);
            };
            replace(Piece::GAMES, newText);
            return 3;  // not killed: the step never came
        });
        ASSERT_TRUE(r.killedBy(SIGKILL)) << r.status;
        const std::string now = slurp(gamesFile());
        EXPECT_EQ(now, stepNumber >= kit::STEP_RENAMED ? newText : oldText);
        // The next program takes the lock and writes over what was left.
        ASSERT_TRUE(replace(Piece::GAMES, gamesText(1, 7))) << kit::storageFault;
        EXPECT_EQ(slurp(gamesFile()), gamesText(1, 7));
        EXPECT_FALSE(fs::exists(home / "data/quorvel/games.txt.new"));
    }
}

// The same at moments no one chose: a writer replacing the table over and
// over, killed a hundred times at random.
TEST_F(LinuxStorage, AWriterKilledAtRandomMomentsNeverLeavesAMix) {
    const std::string a = gamesText(10, 1000);
    std::string b = gamesText(7, 30000);
    while (b.size() < 5 * kit::WRITE_BLOCK) b += "# another size, so a mix would show\n";
    ASSERT_TRUE(replace(Piece::GAMES, a));
    std::mt19937 random(20270103);
    int sawA = 0, sawB = 0;
    for (int round = 0; round < 100; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            if (write(ready[1], "r", 1) != 1) _exit(2);
            for (int i = 0;; ++i) replace(Piece::GAMES, i % 2 ? a : b);
        }
        close(ready[1]);
        char c;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = slurp(gamesFile());
        ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
        (now == a ? sawA : sawB)++;
    }
    std::printf("after 100 kills: the one table %d times, the other %d times\n", sawA, sawB);
}

// A file size limit stops the write half way: the old table stays whole,
// the temporary file goes, the program lives on and says so once.
TEST_F(LinuxStorage, AWriteStoppedByAFileSizeLimitKeepsTheOldTable) {
    const std::string oldText = gamesText(10, 1000);
    ASSERT_TRUE(replace(Piece::GAMES, oldText));
    const ChildRun r = inChild([&] {
        const rlimit limit{200, 200};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        kit::dataOpen(storage);
        recordgame(4000, 60);
        kit::dataWriteDue();
        recordgame(4001, 60);
        kit::dataClose();
        return kit::dataPendingGames() == 2 ? 0 : 4;
    });
    EXPECT_TRUE(r.exited(0)) << r.status << r.err;
    EXPECT_EQ(slurp(gamesFile()), oldText);
    EXPECT_FALSE(fs::exists(home / "data/quorvel/games.txt.new"));
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find("cannot keep the player's data: cannot write "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
}

// A full disk: a small tmpfs in a mount namespace of the test's own, where
// the machine allows one (as root, or with user namespaces).
TEST_F(LinuxStorage, AFullDiskKeepsTheOldTableAndTheGameGoesOn) {
    const std::string oldText = gamesText(3, 1000);
    const ChildRun r = inChild([&] {
        if (geteuid() != 0 && unshare(CLONE_NEWUSER) != 0) return 77;
        if (unshare(CLONE_NEWNS) != 0) return 77;
        if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;
        const fs::path disk = home / "data";
        fs::create_directories(disk);
        if (mount("quorvel-full", disk.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0) return 77;
        if (!replace(Piece::GAMES, oldText)) return 5;
        // Fill what is left, to the last block.
        {
            std::FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
            static char block[4096];
            while (filler && std::fwrite(block, 1, sizeof block, filler) == sizeof block) {
            }
            while (filler && std::fwrite(block, 1, 1, filler) == 1 && std::fflush(filler) == 0) {
            }
            if (filler) std::fclose(filler);
        }
        kit::dataOpen(storage);
        for (int i = 0; i < 3; ++i) {
            recordgame(5000 + i, 60);
            kit::dataWriteDue();
        }
        kit::dataClose();
        if (slurp(gamesFile()) != oldText) return 6;
        if (fs::exists(disk / "quorvel/games.txt.new")) return 7;
        return kit::dataPendingGames() == 3 ? 0 : 8;
    });
    if (r.exited(77)) GTEST_SKIP() << "no mount namespace for a small tmpfs here";
    EXPECT_TRUE(r.exited(0)) << "status " << r.status << ": " << r.err;
    EXPECT_EQ(lineCount(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
}

// Several programs ending games at the same moment: every game reaches the
// table, which holds exactly the ten best of them all.
TEST_F(LinuxStorage, ManyProgramsEndingGamesAtOnceLoseNone) {
    constexpr int PROGRAMS = 8, GAMES = 5;
    std::vector<int> scores(PROGRAMS * GAMES);
    for (int i = 0; i < PROGRAMS * GAMES; ++i) scores[i] = 10 * (i + 1);
    std::shuffle(scores.begin(), scores.end(), std::mt19937(7));
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::fflush(nullptr);
    std::vector<pid_t> children;
    for (int p = 0; p < PROGRAMS; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            close(go[1]);
            char c;
            if (::read(go[0], &c, 1) != 0) _exit(2);  // all start when the pipe closes
            const int devNull = ::open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            kit::dataOpen(storage);
            for (int g = 0; g < GAMES; ++g) {
                recordgame(scores[p * GAMES + g], 30 + p);
                kit::dataWriteDue();
            }
            kit::dataClose();
            _exit(kit::dataPendingGames() == 0 ? 0 : 3);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    std::string text;
    ASSERT_EQ(read(Piece::GAMES, text), Found::TEXT);
    kit::GamesTable t;
    ASSERT_EQ(kit::readGames(text.data(), text.size(), t).verdict, kit::Verdict::GOOD) << text;
    std::sort(scores.rbegin(), scores.rend());
    ASSERT_EQ(t.count, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.best[i].score, scores[i]) << i << "\n" << text;
}

// Homes with nowhere to write: the games wait in memory, one line says
// so, and nothing fails.
struct Nowhere {
    const char* what;
    std::function<void(const fs::path& home)> make;
    const char* why;
};

TEST_F(LinuxStorage, WithNowhereToWriteTheGameSaysSoOnceAndGoesOn) {
    const std::vector<Nowhere> cases = {
        {"no HOME",
         [](const fs::path&) {
             unsetenv("HOME");
             unsetenv("XDG_CONFIG_HOME");
             unsetenv("XDG_DATA_HOME");
         },
         "no home folder"},
        {"a home that is a file",
         [](const fs::path& h) {
             spit(h / "file", "");
             setenv("HOME", (h / "file").c_str(), 1);
             unsetenv("XDG_CONFIG_HOME");
             unsetenv("XDG_DATA_HOME");
         },
         "cannot make the folder"},
        {"a read-only home",
         [](const fs::path& h) {
             const fs::path ro = h / "readonly";
             fs::create_directory(ro);
             setenv("HOME", ro.c_str(), 1);
             unsetenv("XDG_CONFIG_HOME");
             unsetenv("XDG_DATA_HOME");
             // Root writes anywhere, so the test gives the home away and
             // plays as nobody.
             if (geteuid() == 0) {
                 if (chown(h.c_str(), 65534, 65534) != 0 || chown(ro.c_str(), 65534, 65534) != 0 ||
                     setgid(65534) != 0 || setuid(65534) != 0)
                     _exit(9);
             }
             fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
         },
         "Permission denied"},
    };
    for (const Nowhere& c : cases) {
        SCOPED_TRACE(c.what);
        const ChildRun r = inChild([&] {
            c.make(home);
            kit::dataOpen(storage);
            for (int i = 0; i < 2; ++i) {
                recordgame(100 + i, 30);
                kit::dataWriteDue();
            }
            kit::dataClose();
            return kit::dataPendingGames() == 2 ? 0 : 3;
        });
        EXPECT_TRUE(r.exited(0)) << r.status << r.err;
        EXPECT_EQ(lineCount(r.err), 1) << r.err;
        EXPECT_NE(r.err.find("cannot keep the player's data: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
