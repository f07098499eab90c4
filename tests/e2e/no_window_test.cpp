// The game started where no window can be had: no display at all, a
// display nobody serves, a server whose only screen has no visual the
// window can draw in, a server that refuses the client, and a limit of open
// files that leaves no descriptor for the connection. Each time the game
// says so in one line on stderr and ends with status 1, without a signal or
// a core dump.
#include "cutting_proxy.h"
#include "game_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>

namespace e2e {
namespace {

// An Xvfb of our own with extra arguments; optionally with access control,
// its cookie kept in a file the game is not given.
class OddServer {
public:
    OddServer(const std::vector<std::string>& extra, bool withCookie) {
        std::vector<std::string> args{"-nolisten", "tcp", "-terminate"};
        args.insert(args.end(), extra.begin(), extra.end());
        if (withCookie) {
            // The server takes every cookie in the file, whatever display
            // it was added for, so the cookie can come before the number.
            cookieFile_ = "/tmp/quorvel-e2e-auth-" + std::to_string(getpid());
            addCookie(":0");
            args.insert(args.end(), {"-auth", cookieFile_});
        }
        // Up once it has told its number: a client without the cookie could
        // not tell more.
        server_ = xsession::startXvfb(args, [](const std::string&) { return true; });
    }

    ~OddServer() {
        if (server_.process) xsession::stopXvfb(*server_.process);
        if (!cookieFile_.empty()) std::remove(cookieFile_.c_str());
    }

    const std::string& display() const { return server_.display; }

private:
    // A random cookie for the display in the cookie file.
    void addCookie(const std::string& name) {
        std::random_device random;
        char hex[33];
        for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", random() & 255);
        auto r = xsession::run({"xauth", "-q", "-f", cookieFile_, "add", name, ".", hex},
                               xsession::Environment::inherited(), Millis(10000));
        if (!r.status.exited || r.status.code != 0)
            throw std::runtime_error("xauth failed: " + r.err);
    }

    xsession::XvfbServer server_;
    std::string cookieFile_;
};

xsession::Environment without(std::initializer_list<const char*> names) {
    xsession::Environment env = xsession::Environment::inherited();
    for (const char* name : names) env.unset(name);
    return env;
}

// What a case sets up for the game to meet.
struct Surroundings {
    std::optional<OddServer> server;
    std::unique_ptr<CuttingProxy> proxy;
};

struct NoWindow {
    const char* name;
    // Sets up what the game meets and returns its environment.
    std::function<xsession::Environment(Surroundings&)> setUp;
    const char* says;   // a part of the one line
    int fileLimit = 0;  // ulimit -n for the game, when not 0
};

const NoWindow CASES[] = {
    {"NoDisplay",
     [](Surroundings&) {
         return without({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
     },
     "no display"},
    {"DisplayNobodyServes",
     // Our servers never listen on TCP, so nothing answers there.
     [](Surroundings&) {
         return without({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}).set("DISPLAY", "localhost:119");
     },
     "localhost:119"},
    {"WaylandDisplayWithoutRuntimeDir",
     [](Surroundings&) {
         return without({"DISPLAY", "XDG_RUNTIME_DIR", "SDL_VIDEODRIVER"})
             .set("WAYLAND_DISPLAY", "wayland-quorvel-none");
     },
     "XDG_RUNTIME_DIR"},
    {"WaylandDisplayNobodyServes",
     [](Surroundings&) {
         return without({"DISPLAY", "SDL_VIDEODRIVER"})
             .set("XDG_RUNTIME_DIR", "/tmp")
             .set("WAYLAND_DISPLAY", "wayland-quorvel-none");
     },
     "wayland-quorvel-none"},
    {"ScreenWithoutAUsableVisual",
     [](Surroundings& s) {
         s.server.emplace(std::vector<std::string>{"-screen", "0", "640x480x8"}, false);
         return without({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}).set("DISPLAY", s.server->display());
     },
     "cannot open the game window"},
    {"ServerRefusingTheClient",
     [](Surroundings& s) {
         s.server.emplace(std::vector<std::string>{"-screen", "0", "1024x768x24"}, true);
         return without({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
             .set("DISPLAY", s.server->display())
             .set("XAUTHORITY", "/nonexistent/quorvel-no-cookie");
     },
     "cannot connect"},
    {"ServerThatNeverAnswers",
     // A listener on the display's socket that takes the connection and
     // never writes a byte (no server behind it): the opening's ceiling
     // ends the wait.
     [](Surroundings& s) {
         s.proxy = std::make_unique<CuttingProxy>(":0", SIZE_MAX);
         s.proxy->neverAnswer();
         return without({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}).set("DISPLAY", s.proxy->display());
     },
     "did not answer within 10 s"},
    {"TooFewFileDescriptors",
     // Up and serving, but three descriptors beyond the standard ones leave
     // none for the display's connection.
     [](Surroundings& s) {
         s.server.emplace(std::vector<std::string>{"-screen", "0", "640x480x24"}, false);
         return without({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}).set("DISPLAY", s.server->display());
     },
     "the limit of open files (ulimit -n) is 6", 6},
};

void PrintTo(const NoWindow& c, std::ostream* os) { *os << c.name; }

class NoWindowTest : public ::testing::TestWithParam<NoWindow> {};

TEST_P(NoWindowTest, OneLineOnStderrAndStatusOne) {
    Surroundings surroundings;
    const xsession::Environment env = gameEnvironment(GetParam().setUp(surroundings), 1734000300);
    std::vector<std::string> argv{gamePath()};
    if (GetParam().fileLimit)
        argv = {"/bin/sh", "-c",
                "ulimit -n " + std::to_string(GetParam().fileLimit) + "; exec \"$0\"", gamePath()};
    xsession::RunResult r = xsession::run(argv, env, Millis(20000));
    ASSERT_FALSE(r.timedOut) << "the game still ran after 20 s";
    EXPECT_TRUE(r.status.exited) << "ended by signal " << r.status.signal;
    EXPECT_FALSE(r.status.coreDumped);
    EXPECT_EQ(r.status.code, 1);
    EXPECT_EQ(r.out, "");
    // One line: text, then the newline that ends it, and nothing else.
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "stderr:\n" << r.err;
    EXPECT_EQ(r.err.rfind("quorvel: ", 0), 0u) << "stderr:\n" << r.err;
    EXPECT_NE(r.err.find(GetParam().says), std::string::npos) << "stderr:\n" << r.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, NoWindowTest, ::testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
