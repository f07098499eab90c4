// Child processes for tests: fork and exec with piped stdout and stderr and
// a death signal tied to the parent, a poll loop that keeps the pipes
// drained, waitpid with a deadline.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

// Starts a program with its output piped back, gathers what it writes and reports how it ended.
// The constructor forks and execs, and throws when the program cannot be started. After that,
// readLine and wait both go through pump, which moves bytes from the two pipes into buffers, so
// the child does not stall on a full pipe while either is waiting. The exit status is stored once
// the child is reaped, and signal and the destructor check it before they touch the pid. run puts
// these steps together for a program that just runs to its end.
extern char** environ;

namespace xsession {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as wait forever.
Millis leftUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now());
    return left.count() > 0 ? left : Millis(0);
}

void closePair(int fds[2]) {
    close(fds[0]);
    close(fds[1]);
}

// Where exec finds the program: the name itself when it holds a slash, else
// the first executable of that name on PATH; empty when there is none.
std::string onPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = dirs.find(':', from);
        // An empty entry, as between the colons of "/usr/bin::/bin", stands for the current
        // directory, so the file tried is "./name".
        std::string dir = dirs.substr(from, colon == std::string::npos ? colon : colon - from);
        const std::string file = (dir.empty() ? "." : dir) + "/" + name;
        if (access(file.c_str(), X_OK) == 0) return file;
        if (colon == std::string::npos) return "";
        from = colon + 1;
    }
}

ExitStatus decode(int raw) {
    ExitStatus s;
    if (WIFEXITED(raw)) {
        s.exited = true;
        s.code = WEXITSTATUS(raw);
    } else if (WIFSIGNALED(raw)) {
        s.signal = WTERMSIG(raw);
        s.coreDumped = WCOREDUMP(raw);
    }
    return s;
}

}  // namespace

const std::string& testDataHome() {
    // The name in a plain array, which outlives the strings at exit.
    static char dir[] = "/tmp/quorvel-test-data-XXXXXX";
    // Made at the first call and shared by the whole process. mkdtemp rewrites the X's in dir
    // itself, so the exit handler finds the final name there. The string is never deleted and
    // stays valid during exit.
    static const std::string* home = [] {
        if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp failed for the test's data folder");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        });
        return new std::string(dir);
    }();
    return *home;
}

Environment Environment::inherited() {
    Environment env;
    for (char** e = environ; e && *e; ++e) {
        // Split at the first '=' only: "A=b=c" gives A the value "b=c".
        const char* eq = std::strchr(*e, '=');
        if (eq) env.vars_[std::string(*e, static_cast<std::size_t>(eq - *e))] = eq + 1;
    }
    // Replaces the inherited folders, so a child that follows these variables keeps its files in
    // the test's folder. A later set can still override them.
    env.set("XDG_CONFIG_HOME", testDataHome() + "/config")
        .set("XDG_DATA_HOME", testDataHome() + "/data");
    return env;
}

Environment& Environment::set(const std::string& name, const std::string& value) {
    vars_[name] = value;
    return *this;
}

Environment& Environment::unset(const std::string& name) {
    vars_.erase(name);
    return *this;
}

std::vector<std::string> Environment::entries() const {
    std::vector<std::string> out;
    for (const auto& [name, value] : vars_) out.push_back(name + "=" + value);
    return out;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const Environment& env,
                           int deathSignal, int passedFd) {
    if (argv.empty()) throw std::runtime_error("ChildProcess: no program given");
    const std::string program = onPath(argv[0]);
    if (program.empty()) throw std::runtime_error("cannot start " + argv[0] + ": not found");
    // args and envp only point into argv and vars, which must stay alive and unchanged until
    // execve. They are built before the fork because allocating is not safe in the child.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const std::vector<std::string> vars = env.entries();
    std::vector<char*> envp;
    for (const auto& v : vars) envp.push_back(const_cast<char*>(v.c_str()));
    envp.push_back(nullptr);

    // stdout, stderr, and one that carries errno back when exec fails.
    int pipes[3][2];
    for (int i = 0; i < 3; ++i) {
        // With O_CLOEXEC a successful exec closes the child's original pipe ends. The copies that
        // dup2 makes on 1 and 2 do not carry the flag and stay open.
        if (pipe2(pipes[i], O_CLOEXEC) != 0) {
            for (int j = 0; j < i; ++j) closePair(pipes[j]);
            throw std::runtime_error("pipe2 failed");
        }
    }
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec: the test may have threads.
        prctl(PR_SET_PDEATHSIG, deathSignal);
        if (getppid() != parent) _exit(127);  // the parent ended before prctl
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || dup2(pipes[0][1], 1) < 0 || dup2(pipes[1][1], 2) < 0)
            _exit(127);
        // dup2 of 3 onto itself would do nothing and leave a close-on-exec flag in place, so the
        // flag is cleared directly.
        if (passedFd == 3) {
            fcntl(3, F_SETFD, 0);
        } else if (passedFd >= 0 && dup2(passedFd, 3) < 0) {
            _exit(127);
        }
        execve(program.c_str(), args.data(), envp.data());
        const int error = errno;
        (void)!write(pipes[2][1], &error, sizeof error);
        _exit(127);
    }
    // The parent must drop its write ends, or its reads would never see end of file, starting with
    // the errno read below.
    close(pipes[0][1]);
    close(pipes[1][1]);
    close(pipes[2][1]);
    int error = pid_ < 0 ? errno : 0;
    if (pid_ > 0) {
        ssize_t got;
        while ((got = read(pipes[2][0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        // End of file without data means that exec closed the pipe, so the program is running. A
        // full int is the errno of a failed exec, and that child is reaped here before the throw.
        if (got != static_cast<ssize_t>(sizeof error)) error = 0;
        if (error != 0) {
            int raw = 0;
            waitpid(pid_, &raw, 0);
        }
    }
    close(pipes[2][0]);
    if (pid_ < 0 || error != 0) {
        close(pipes[0][0]);
        close(pipes[1][0]);
        pid_ = -1;
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(error));
    }
    outFd_ = pipes[0][0];
    errFd_ = pipes[1][0];
}

ChildProcess::~ChildProcess() {
    // Once the status is stored the pid has been reaped and may belong to another process, so it
    // is no longer signalled.
    if (!status_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int raw = 0;
        waitpid(pid_, &raw, 0);
    }
    if (outFd_ >= 0) close(outFd_);
    if (errFd_ >= 0) close(errFd_);
}

// One poll and at most one read of 4096 bytes per pipe; callers loop for more.
void ChildProcess::pump(Millis timeout) {
    pollfd fds[2];
    int n = 0;
    if (outFd_ >= 0) fds[n++] = {outFd_, POLLIN, 0};
    if (errFd_ >= 0) fds[n++] = {errFd_, POLLIN, 0};
    if (n == 0) {
        // With both pipes closed, sleeping keeps the callers' loops from spinning.
        std::this_thread::sleep_for(timeout);
        return;
    }
    if (poll(fds, n, static_cast<int>(timeout.count())) <= 0) return;
    for (int i = 0; i < n; ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        char buf[4096];
        ssize_t got = read(fds[i].fd, buf, sizeof buf);
        bool isOut = fds[i].fd == outFd_;
        if (got > 0) {
            (isOut ? out_ : err_).append(buf, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            // End of file or a real error retires the pipe; -1 leaves it out of later polls.
            close(fds[i].fd);
            (isOut ? outFd_ : errFd_) = -1;
        }
    }
}

std::optional<std::string> ChildProcess::readLine(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // The buffer is searched before the deadline is checked, so a zero timeout still returns a
        // line already read. Text without a newline stays in out_.
        std::size_t nl = out_.find('\n');
        if (nl != std::string::npos) {
            std::string line = out_.substr(0, nl);
            out_.erase(0, nl + 1);
            return line;
        }
        if (outFd_ < 0 || Clock::now() >= deadline) return std::nullopt;
        pump(std::min(leftUntil(deadline), Millis(50)));
    }
}

std::optional<ExitStatus> ChildProcess::wait(Millis timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!status_) {
        int raw = 0;
        pid_t r = waitpid(pid_, &raw, WNOHANG);
        if (r == pid_) {
            status_ = decode(raw);
            break;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // Short slices, so an exit is noticed within about 5 ms even when a descendant holds the
        // pipes open.
        pump(std::min(leftUntil(deadline), Millis(5)));
    }
    // Whatever the program wrote before it ended; a descendant that keeps a
    // pipe open is not waited for long.
    const auto drained = Clock::now() + Millis(2000);
    while ((outFd_ >= 0 || errFd_ >= 0) && Clock::now() < drained) pump(Millis(50));
    return status_;
}

void ChildProcess::signal(int sig) {
    if (!status_ && pid_ > 0) ::kill(pid_, sig);
}

void endProcessAfter(std::chrono::seconds limit) {
    static std::once_flag armed;
    // Only the first call sets the limit; later ones change nothing.
    std::call_once(armed, [limit] {
        std::thread([limit] {
            std::this_thread::sleep_for(limit);
            std::fflush(stdout);
            std::fprintf(stderr, "the test still ran after its own deadline of %lld s: ended\n",
                         static_cast<long long>(limit.count()));
            // Skips exit handlers and static destructors, which could clash with threads still
            // running; hence the flush by hand above.
            std::_Exit(1);
        }).detach();
    });
}

RunResult run(const std::vector<std::string>& argv, const Environment& env, Millis timeout) {
    ChildProcess child(argv, env);
    RunResult result;
    auto status = child.wait(timeout);
    if (!status) {
        result.timedOut = true;
        child.signal(SIGKILL);
        // Reaps the killed child and collects its last output before the texts are copied;
        // timedOut stays true beside the SIGKILL status.
        status = child.wait(Millis(5000));
    }
    if (status) result.status = *status;
    result.out = child.stdoutText();
    result.err = child.stderrText();
    return result;
}

}  // namespace xsession
