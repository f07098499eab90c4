// A program started for a test with an environment of its own, its stdout
// and stderr read through pipes, waited for with a time limit, and killed
// if the test lets go of it while it still runs or ends without letting go.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace xsession {

using Millis = std::chrono::milliseconds;

// The environment a child starts with: this process's own, changed by set
// and unset, but with the player's data (XDG_CONFIG_HOME, XDG_DATA_HOME)
// aimed at a folder of this test process's own (testDataHome), so that no
// program a test starts reads or writes the settings and games of whoever
// runs the tests. A test that keeps data across runs sets its own.
class Environment {
public:
    static Environment inherited();
    Environment& set(const std::string& name, const std::string& value);
    Environment& unset(const std::string& name);
    std::vector<std::string> entries() const;

private:
    std::map<std::string, std::string> vars_;
};

struct ExitStatus {
    bool exited = false;  // ended by exit(); otherwise by a signal
    int code = -1;        // exit status when exited
    int signal = 0;       // the signal otherwise
    bool coreDumped = false;
};

class ChildProcess {
public:
    // Starts argv[0] (a path, or a name looked up in PATH) with the given
    // arguments and environment. The program gets `deathSignal` when the
    // thread that started it ends (the whole test process, or only that
    // thread), so it cannot outlive the test; and `passedFd`, when given, as
    // its file descriptor 3.
    // Throws std::runtime_error when it cannot be started.
    ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                 int deathSignal = SIGKILL, int passedFd = -1);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }

    // The next line of stdout without its newline; nothing when none comes
    // within the timeout or stdout has ended.
    std::optional<std::string> readLine(Millis timeout);

    // Waits up to the timeout for the program to end; nothing if it still
    // runs. Output keeps being collected meanwhile.
    std::optional<ExitStatus> wait(Millis timeout);

    // Output collected so far and not yet taken by readLine.
    const std::string& stdoutText() const { return out_; }
    const std::string& stderrText() const { return err_; }

    void signal(int sig);

private:
    // Reads what the pipes hold, waiting at most the timeout for something.
    void pump(Millis timeout);

    pid_t pid_ = -1;
    int outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    std::optional<ExitStatus> status_;
};

// Runs a program to its end (at most the timeout, then it is killed) and
// returns its status and output.
struct RunResult {
    ExitStatus status;
    std::string out, err;
    bool timedOut = false;
};
RunResult run(const std::vector<std::string>& argv, const Environment& env, Millis timeout);

// Ends this process with status 1 and a line on stderr once it has run for
// `limit` from the first call: a test stuck past its own deadline ends
// itself, and the programs it started with it, before CTest's TIMEOUT
// would. Later calls do nothing.
void endProcessAfter(std::chrono::seconds limit);

// The folder the children's data goes to by default: made at the first
// use, removed when the test process ends.
const std::string& testDataHome();

}  // namespace xsession
