// Device notices on Linux: a udev monitor, through the libudev that SDL
// itself loads (opened the same way, when the controllers start, so the
// program's start loads nothing more), and inotify on /dev/input; one
// thread polls both.
#include "graphics/sdl/device_notice.h"

#include <dlfcn.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace kit {

namespace {

// The few libudev calls the monitor needs, as libudev declares them.
struct Udev {
    void* (*udevNew)();
    void* (*monitorNew)(void* udev, const char* name);
    int (*matchSubsystem)(void* monitor, const char* subsystem, const char* devtype);
    int (*enableReceiving)(void* monitor);
    int (*monitorFd)(void* monitor);
    void* (*receiveDevice)(void* monitor);
    void* (*deviceUnref)(void* device);
};

Udev udev;
void* monitor = nullptr;
int udevFd = -1;
void (*onNotice)() = nullptr;
pollfd watched[2];
int watchedCount = 0;

template <typename F>
bool load(void* library, const char* name, F& function) {
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

// The udev monitor's descriptor, or -1.
int startUdev() {
    void* library = dlopen("libudev.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!library) return -1;
    Udev& u = udev;
    if (!load(library, "udev_new", u.udevNew) ||
        !load(library, "udev_monitor_new_from_netlink", u.monitorNew) ||
        !load(library, "udev_monitor_filter_add_match_subsystem_devtype", u.matchSubsystem) ||
        !load(library, "udev_monitor_enable_receiving", u.enableReceiving) ||
        !load(library, "udev_monitor_get_fd", u.monitorFd) ||
        !load(library, "udev_monitor_receive_device", u.receiveDevice) ||
        !load(library, "udev_device_unref", u.deviceUnref))
        return -1;
    void* context = u.udevNew();
    // The announcements udev makes once its rules have run, as SDL reads
    // them; the kernel's filter passes those of the two subsystems alone.
    monitor = context ? u.monitorNew(context, "udev") : nullptr;
    if (!monitor || u.matchSubsystem(monitor, "input", nullptr) < 0 ||
        u.matchSubsystem(monitor, "hidraw", nullptr) < 0 || u.enableReceiving(monitor) < 0)
        return -1;
    return u.monitorFd(monitor);
}

// The inotify descriptor watching /dev/input, or -1.
int startInotify() {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (inotify_add_watch(fd, "/dev/input", IN_CREATE | IN_DELETE | IN_MOVE | IN_ATTRIB) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void* watch(void*) {
    for (;;) {
        if (poll(watched, static_cast<nfds_t>(watchedCount), -1) <= 0) continue;
        for (int i = 0; i < watchedCount; ++i) {
            if (!watched[i].revents) continue;
            if (watched[i].fd == udevFd) {
                while (void* device = udev.receiveDevice(monitor)) udev.deviceUnref(device);
            } else {
                alignas(inotify_event) char events[4096];
                while (read(watched[i].fd, events, sizeof events) > 0) {
                }
            }
        }
        onNotice();
    }
    return nullptr;
}

}  // namespace

bool watchDevices(void (*noticed)()) {
    onNotice = noticed;
    udevFd = startUdev();
    const int inotifyFd = startInotify();
    if (udevFd >= 0) watched[watchedCount++] = {udevFd, POLLIN, 0};
    if (inotifyFd >= 0) watched[watchedCount++] = {inotifyFd, POLLIN, 0};
    if (watchedCount == 0) return false;
    // Signals stay the main thread's.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    pthread_t thread;
    const bool started = pthread_create(&thread, nullptr, watch, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (started) pthread_detach(thread);
    return started;
}

}  // namespace kit
