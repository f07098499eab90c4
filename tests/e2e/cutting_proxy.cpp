// The cutting proxy: one thread polling the listener and every link.
#include "cutting_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace e2e {

// xDisplay must start with its colon, which substr(1) drops: ":7" gives /tmp/.X11-unix/X7.
CuttingProxy::CuttingProxy(const std::string& xDisplay, std::size_t cutAfter,
                           std::chrono::microseconds holdEach)
    : socketPath_("/tmp/.X11-unix/X" + xDisplay.substr(1)),
      cutAfter_(cutAfter),
      holdEach_(holdEach) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A free port of the kernel's choice, which lies above 6000 and so
    // names an X display of its own.
    socklen_t size = sizeof at;
    // Binding to port 0 lets the kernel choose, and getsockname writes the choice back into `at`.
    // If either call fails, port_ stays 0 and the check below throws.
    if (bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) == 0)
        port_ = ntohs(at.sin_port);
    if (port_ == 0 || listen(listener_, 8) != 0)
        throw std::runtime_error("the proxy cannot listen on loopback");
    // Started last, since run() uses the listener and the limits at once.
    thread_ = std::thread([this] { run(); });
}

CuttingProxy::~CuttingProxy() {
    // An idle run() sees the flag when its 20 ms poll ends. The listener is closed only after the
    // join, so the thread never polls a closed descriptor.
    stop_ = true;
    thread_.join();
    close(listener_);
}

std::size_t CuttingProxy::quiet() const {
    std::size_t before = passed_;
    // Five equal readings in a row, 100 ms apart, end the wait, and a change starts the count
    // again. There is no time limit while bytes keep passing.
    for (int still = 0; still < 5; std::this_thread::sleep_for(std::chrono::milliseconds(100))) {
        still = passed_ == before ? still + 1 : 0;
        before = passed_;
    }
    return before;
}

void CuttingProxy::run() {
    std::vector<Link> links;
    bool cutDone = false;
    while (!stop_) {
        // A cutAfter of 0 is met on the first pass, before a connection is taken.
        if (!cutDone && (cutNow_ || passed_ >= cutAfter_)) {
            for (const Link& l : links) {
                close(l.client);
                close(l.server);
            }
            links.clear();
            cutDone = true;
        }
        // Slot 0 is the listener; link i has its client at 1 + 2i and its server at 2 + 2i.
        std::vector<pollfd> fds{{listener_, POLLIN, 0}};
        for (const Link& l : links) {
            fds.push_back({l.client, POLLIN, 0});
            fds.push_back({l.server, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), 20) <= 0) continue;
        // A link that accept() adds has no slots in this poll set, so it waits for the next pass.
        const std::size_t polled = links.size();
        if (fds[0].revents & POLLIN) accept(cutDone, links);
        for (std::size_t i = 0; i < polled; ++i) {
            const short fromClient = fds[1 + 2 * i].revents, fromServer = fds[2 + 2 * i].revents;
            bool open = true;
            // A hang-up or error also sets revents; the read in forward() then fails or returns 0,
            // which ends the link.
            if (fromClient) open = forward(links[i].client, links[i].server);
            if (open && fromServer) open = forward(links[i].server, links[i].client);
            if (!open) {
                close(links[i].client);
                close(links[i].server);
                links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
                break;  // the poll set no longer matches the links
            }
        }
    }
    for (const Link& l : links) {
        close(l.client);
        close(l.server);
    }
    // Held open until now so that their clients saw silence, not a closed connection.
    for (const int client : unanswered_) close(client);
}

void CuttingProxy::accept(bool cutDone, std::vector<Link>& links) {
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) return;
    if (silent_) {
        unanswered_.push_back(client);
        return;
    }
    const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un at{};
    at.sun_family = AF_UNIX;
    std::strncpy(at.sun_path, socketPath_.c_str(), sizeof at.sun_path - 1);
    // The listener stays open after the cut, so a late client connects and is then closed here.
    if (cutDone || passed_ >= cutAfter_ ||
        connect(server, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
        close(client);
        close(server);
        return;
    }
    links.push_back({client, server});
}

// Passes what `from` holds to `to`, never more than the bytes left
// before the cut; false when the connection is over.
bool CuttingProxy::forward(int from, int to) {
    char buf[4096];
    // Both directions share one count: with cutAfter_ 20 and 12 passed, at most 8 more bytes are
    // read, and the next call returns false.
    std::size_t room = cutAfter_ > passed_ ? cutAfter_ - passed_ : 0;
    if (room == 0) return false;
    const ssize_t n = read(from, buf, std::min(room, sizeof buf));
    if (n <= 0) return false;
    // This sleeps in the one proxy thread, so every link waits.
    if (holdEach_.count() > 0) std::this_thread::sleep_for(holdEach_);
    for (ssize_t done = 0; done < n;) {
        const ssize_t w = write(to, buf + done, static_cast<std::size_t>(n - done));
        if (w <= 0) return false;
        done += w;
    }
    // Counted only once the whole piece is written.
    passed_ += static_cast<std::size_t>(n);
    return true;
}

}  // namespace e2e
