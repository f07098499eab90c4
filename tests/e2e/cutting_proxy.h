// A cut X connection for tests: a proxy on a loopback TCP port between a
// program and its X server that closes every connection after a number of
// bytes, or when told.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A TCP port on loopback that forwards each connection to the X server's
// unix socket, counting the bytes that pass in both directions; once
// `cutAfter` have passed, or cut() is called, it closes every connection
// and refuses new ones. With `holdEach` it holds everything it reads that
// long before passing it on, as a slow link or a busy server would; told
// so, it answers nothing at all.
class CuttingProxy {
public:
    // The server of xDisplay (":N") on its unix socket.
    CuttingProxy(const std::string& xDisplay, std::size_t cutAfter,
                 std::chrono::microseconds holdEach = std::chrono::microseconds(0));
    ~CuttingProxy();
    CuttingProxy(const CuttingProxy&) = delete;
    CuttingProxy& operator=(const CuttingProxy&) = delete;

    // The display name through the proxy: TCP port 6000 + N is display N.
    std::string display() const { return "127.0.0.1:" + std::to_string(port_ - 6000); }

    std::size_t passed() const { return passed_; }
    void cut() { cutNow_ = true; }

    // From now on connections are taken and kept open, but nothing is read
    // from them nor passed on: a server that never answers.
    void neverAnswer() { silent_ = true; }

    // Waits until nothing has passed for half a second, as when the program
    // waits for a key; returns how much passed until then.
    std::size_t quiet() const;

private:
    struct Link {
        int client, server;
    };

    void run();
    void accept(bool cutDone, std::vector<Link>& links);
    bool forward(int from, int to);

    std::string socketPath_;
    std::size_t cutAfter_;
    std::chrono::microseconds holdEach_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<std::size_t> passed_{0};
    std::atomic<bool> cutNow_{false}, stop_{false}, silent_{false};
    std::vector<int> unanswered_;
    std::thread thread_;
};

}  // namespace e2e
