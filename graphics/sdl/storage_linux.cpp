// The player's data in files under the XDG base directories: read with
// their size checked first and no symbolic link followed, replaced through
// a temporary file beside them (written, flushed, renamed over, the folder
// flushed), changed under a lock file that every QUORVEL on the machine
// takes, and kept aside by renaming.
#include "graphics/sdl/storage_linux.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

void (*linuxWriteStep)(int step) = nullptr;

namespace {

constexpr std::size_t PATH = 4096;
// By piece: the settings' folder and the games'.
char folders[2][PATH];
const char* const FILE_NAMES[2] = {"settings.txt", "games.txt"};
int lockFds[2] = {-1, -1};

// The recordings live in the games' folder.
int at(Piece piece) { return piece == Piece::SETTINGS ? 0 : 1; }

// The piece's file name: settings.txt, games.txt, recording-NAME.qrec.
const char* fileName(Piece piece) {
    static char recording[96];
    if (piece != Piece::RECORDING) return FILE_NAMES[at(piece)];
    std::snprintf(recording, sizeof recording, "recording-%s.qrec", recordingName());
    return recording;
}

[[gnu::format(printf, 1, 2)]] void fault(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(storageFault, FAULT_TEXT, format, args);
    va_end(args);
}

void step(int n) {
    if (linuxWriteStep) linuxWriteStep(n);
}

// The piece's file with a suffix ("" for the piece itself); false when the
// path would not fit.
bool pathOf(Piece piece, const char* suffix, char* out) {
    const int n = std::snprintf(out, PATH, "%s/%s%s", folders[at(piece)], fileName(piece), suffix);
    return n > 0 && static_cast<std::size_t>(n) < PATH;
}

// $VARIABLE/quorvel where the variable holds an absolute path (a relative
// one is to be ignored, the XDG rules say), else $HOME/fallback/quorvel.
bool findFolder(char* out, const char* variable, const char* fallback) {
    const char* named = std::getenv(variable);
    int n = 0;
    if (named && named[0] == '/') {
        n = std::snprintf(out, PATH, "%s/quorvel", named);
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            fault("there is no home folder (HOME is not set, nor %s)", variable);
            return false;
        }
        n = std::snprintf(out, PATH, "%s/%s/quorvel", home, fallback);
    }
    if (n <= 0 || static_cast<std::size_t>(n) + 32 >= PATH) {
        fault("the path of its folder is too long");
        return false;
    }
    return true;
}

bool openStorage() {
    folders[0][0] = folders[1][0] = '\0';
    return findFolder(folders[0], "XDG_CONFIG_HOME", ".config") &&
           findFolder(folders[1], "XDG_DATA_HOME", ".local/share");
}

// Makes the folder and those above it, for the user alone where they are
// new, as the XDG rules ask.
bool makeFolder(int i) {
    char path[PATH];
    std::snprintf(path, sizeof path, "%s", folders[i]);
    for (char* p = path + 1;; ++p) {
        const bool end = *p == '\0';
        if (*p == '/' || end) {
            *p = '\0';
            if (mkdir(path, 0700) != 0 && errno != EEXIST) {
                fault("cannot make the folder %s: %s", path, std::strerror(errno));
                return false;
            }
            if (end) break;
            *p = '/';
        }
    }
    struct stat st;
    if (stat(folders[i], &st) != 0 || !S_ISDIR(st.st_mode)) {
        fault("%s is not a folder", folders[i]);
        return false;
    }
    return true;
}

void flushFolder(int i) {
    const int fd = ::open(folders[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

Found readPiece(Piece piece, char* text, std::size_t capacity, std::size_t* length) {
    *length = 0;
    char path[PATH];
    if (!pathOf(piece, "", path)) return Found::NONE;
    // A FIFO or a device must not hold the program up, nor become its
    // terminal.
    const int fd = ::open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return Found::NONE;
        if (errno == ELOOP) return Found::NOT_A_FILE;  // a symbolic link
        fault("cannot read %s: %s", path, std::strerror(errno));
        return Found::FAILED;
    }
    struct stat st;
    Found found = Found::TEXT;
    if (fstat(fd, &st) != 0) {
        fault("cannot read %s: %s", path, std::strerror(errno));
        found = Found::FAILED;
    } else if (!S_ISREG(st.st_mode)) {
        found = Found::NOT_A_FILE;
    } else if (static_cast<unsigned long long>(st.st_size) > capacity) {
        found = Found::TOO_LARGE;
    }
    std::size_t got = 0;
    while (found == Found::TEXT) {
        // One byte past the capacity tells a file that grew since fstat.
        char past;
        const ssize_t n =
            got < capacity ? ::read(fd, text + got, capacity - got) : ::read(fd, &past, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            fault("cannot read %s: %s", path, std::strerror(errno));
            found = Found::FAILED;
        } else if (n == 0) {
            break;
        } else if (got == capacity) {
            found = Found::TOO_LARGE;
        } else {
            got += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    if (found == Found::TEXT) *length = got;
    return found;
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// A file size limit (RLIMIT_FSIZE) must fail the write, not end the game.
void ignoreFileSizeSignal() {
    struct sigaction now;
    if (sigaction(SIGXFSZ, nullptr, &now) == 0 && now.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);
}

bool replacePiece(Piece piece, const char* text, std::size_t length) {
    const int i = at(piece);
    char path[PATH], temporary[PATH];
    if (!makeFolder(i) || !pathOf(piece, "", path) || !pathOf(piece, ".new", temporary))
        return false;
    ignoreFileSizeSignal();
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(temporary, flags, 0644);
    // A symbolic link where the temporary file goes is not followed but
    // removed (a killed writer leaves a plain file, which is truncated).
    if (fd < 0 && errno == ELOOP && unlink(temporary) == 0) fd = ::open(temporary, flags, 0644);
    if (fd < 0) {
        fault("cannot write %s: %s", temporary, std::strerror(errno));
        return false;
    }
    step(0);
    const auto failed = [&](const char* what) {
        const int error = errno;
        close(fd);
        unlink(temporary);
        fault("cannot %s %s: %s", what, temporary, std::strerror(error));
        return false;
    };
    for (std::size_t done = 0, block = 1; done < length; ++block) {
        const std::size_t n = length - done < WRITE_BLOCK ? length - done : WRITE_BLOCK;
        if (!writeAll(fd, text + done, n)) return failed("write");
        done += n;
        step(static_cast<int>(block));
    }
    if (fsync(fd) != 0) return failed("flush");
    step(STEP_FLUSHED);
    if (close(fd) != 0) {
        const int error = errno;
        unlink(temporary);
        fault("cannot write %s: %s", temporary, std::strerror(error));
        return false;
    }
    if (rename(temporary, path) != 0) {
        const int error = errno;
        unlink(temporary);
        fault("cannot replace %s: %s", path, std::strerror(error));
        return false;
    }
    step(STEP_RENAMED);
    flushFolder(i);
    step(STEP_FOLDER_FLUSHED);
    return true;
}

bool setPieceAside(Piece piece, const char* reason, char* aside, std::size_t size) {
    char from[PATH], to[PATH], suffix[64];
    if (!pathOf(piece, "", from)) return false;
    for (int n = 1; n < 100; ++n) {
        if (n == 1)
            std::snprintf(suffix, sizeof suffix, ".%s", reason);
        else
            std::snprintf(suffix, sizeof suffix, ".%s-%d", reason, n);
        if (!pathOf(piece, suffix, to)) return false;
        struct stat st;
        if (lstat(to, &st) == 0) continue;
        if (errno != ENOENT || rename(from, to) != 0) {
            fault("cannot rename %s: %s", from, std::strerror(errno));
            return false;
        }
        flushFolder(at(piece));
        std::snprintf(aside, size, "%s%s", fileName(piece), suffix);
        return true;
    }
    fault("99 files are kept aside beside %s already", from);
    return false;
}

bool lockPiece(Piece piece) {
    const int i = at(piece);
    char path[PATH];
    if (!makeFolder(i) || !pathOf(piece, ".lock", path)) return false;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
    if (fd < 0) {
        fault("cannot open the lock %s: %s", path, std::strerror(errno));
        return false;
    }
    for (int waited = 0;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockFds[i] = fd;
            return true;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || waited >= LOCK_WAIT_MS) {
            fault(errno == EWOULDBLOCK ? "another program has held %s for %d s"
                                       : "cannot take the lock %s (%d)",
                  path, errno == EWOULDBLOCK ? LOCK_WAIT_MS / 1000 : errno);
            close(fd);
            return false;
        }
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
        ++waited;
    }
}

void unlockPiece(Piece piece) {
    int& fd = lockFds[at(piece)];
    if (fd < 0) return;
    flock(fd, LOCK_UN);
    close(fd);
    fd = -1;
}

bool updatePiece(Piece piece, Change change, void* context);

void where(Piece piece, char* out, std::size_t size) {
    char path[PATH];
    std::snprintf(out, size, "%s", pathOf(piece, "", path) && folders[at(piece)][0] ? path : "");
}

void say(const char* line, bool isFault) {
    std::FILE* to = isFault ? stderr : stdout;
    std::fprintf(to, "%s\n", line);
    std::fflush(to);
}

bool removePiece(Piece piece) {
    char path[PATH];
    if (!pathOf(piece, "", path)) return false;
    if (unlink(path) != 0 && errno != ENOENT) {
        fault("cannot remove %s: %s", path, std::strerror(errno));
        return false;
    }
    flushFolder(at(piece));
    return true;
}

const Storage BASE = {"linux",       nullptr,     false, openStorage, readPiece,  replacePiece,
                      setPieceAside, updatePiece, where, say,         removePiece};

bool updatePiece(Piece piece, Change change, void* context) {
    return updateUnderLock(BASE, piece, change, context, lockPiece, unlockPiece);
}

}  // namespace

Storage linuxStorage(const char* program) {
    Storage s = BASE;
    s.program = program;
    return s;
}

}  // namespace kit
