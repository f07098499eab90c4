// The player's data in files under %APPDATA%\QUORVEL: read with their
// size checked first and no reparse point (a link) followed, replaced
// through a temporary file beside them, changed under a lock file, and kept
// aside by renaming. Paths are UTF-16 for the system, UTF-8 for the player.
#include "graphics/win32/storage.h"

#include "graphics/win32/message.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace kit {

namespace {

// Keeps each piece of the player's data as one file and hands the kit a table of functions to work
// on them. openStorage must succeed first, since it sets the folder from which pathOf builds each
// path. An update goes through updateUnderLock, which is given the base table together with
// lockPiece and unlockPiece. Failures leave their text in storageFault, mostly through fault, and
// are reported by the return value.
std::wstring folder;
// Open handles of the lock files held now, by the index at gives. Games and recordings share slot
// 1, so one of them must be unlocked before the other is locked, or its handle is overwritten.
HANDLE locks[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
const wchar_t* const FILE_NAMES[2] = {L"settings.txt", L"games.txt"};

// The recordings live beside the games.
int at(Piece piece) { return piece == Piece::SETTINGS ? 0 : 1; }

// The piece's file name: settings.txt, games.txt, recording-NAME.qrec (the
// name's characters are ASCII).
std::wstring fileName(Piece piece) {
    if (piece != Piece::RECORDING) return FILE_NAMES[at(piece)];
    std::wstring name = L"recording-";
    for (const char* p = recordingName(); *p; ++p) name += static_cast<wchar_t>(*p);
    return name + L".qrec";
}

std::string utf8(const std::wstring& text) {
    // The length -1 makes the count include the terminator: 1 means an empty text and 0 a failure,
    // and both give an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
    out.pop_back();
    return out;
}

std::string systemError(DWORD code) {
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string s = text;
    // The system's messages end in a full stop and a line break, which would break up the one-line
    // fault.
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '.'))
        s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

// Takes the error code as an argument because the callers' clean-up (CloseHandle, DeleteFileW) can
// change GetLastError before the text is made.
void fault(const std::string& what, const std::wstring& path, DWORD code) {
    std::snprintf(storageFault, FAULT_TEXT, "%s %s: %s", what.c_str(), utf8(path).c_str(),
                  systemError(code).c_str());
}

// The suffix follows the whole name, as in settings.txt.new, so the side files stay in the same
// folder and a rename never crosses volumes.
std::wstring pathOf(Piece piece, const wchar_t* suffix = L"") {
    return folder + L"\\" + fileName(piece) + suffix;
}

bool openStorage() {
    wchar_t appData[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
    // On success the count leaves out the terminator; when the buffer is too small it is the size
    // needed, so MAX_PATH or more means that nothing usable was stored.
    if (n == 0 || n >= MAX_PATH) {
        std::snprintf(storageFault, FAULT_TEXT, "%s",
                      n == 0 ? "there is no folder for it (APPDATA is not set)"
                             : "the path of its folder is too long");
        // An empty folder is what where takes as the sign that there is no path to show.
        folder.clear();
        return false;
    }
    folder = std::wstring(appData) + L"\\QUORVEL";
    return true;
}

bool makeFolder() {
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    // Read before GetFileAttributesW, which may set an error of its own.
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    // When a file has the folder's name, "already exists" would mislead, so the fault says that
    // the name is not a directory.
    fault("cannot make the folder", folder,
          error == ERROR_ALREADY_EXISTS ? ERROR_DIRECTORY : error);
    return false;
}

// Fills text with at most capacity bytes and adds no terminator. The length is nonzero only with
// Found::TEXT; an empty file is TEXT of length 0.
Found readPiece(Piece piece, char* text, std::size_t capacity, std::size_t* length) {
    *length = 0;
    const std::wstring path = pathOf(piece);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Found::NONE;
        fault("cannot read", path, error);
        return Found::FAILED;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        return Found::NOT_A_FILE;
    // Sharing deletion lets another program replace or rename the file during the read. Should a
    // link take the name after the check above, the flag opens the link itself, not its target.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fault("cannot read", path, GetLastError());
        return Found::FAILED;
    }
    Found found = Found::TEXT;
    LARGE_INTEGER size{};
    if (GetFileType(file) != FILE_TYPE_DISK) {
        found = Found::NOT_A_FILE;
    } else if (!GetFileSizeEx(file, &size)) {
        fault("cannot read", path, GetLastError());
        found = Found::FAILED;
    } else if (static_cast<unsigned long long>(size.QuadPart) > capacity) {
        found = Found::TOO_LARGE;
    }
    std::size_t got = 0;
    // The file may grow after its size was checked, so a full buffer is followed by a read of one
    // byte into past. With capacity 4, a file of 4 bytes reads 4, then 0, and is TEXT; a fifth
    // byte makes it TOO_LARGE.
    while (found == Found::TEXT) {
        char past;
        DWORD n = 0;
        const bool more = got < capacity;
        if (!ReadFile(file, more ? text + got : &past,
                      more ? static_cast<DWORD>(capacity - got) : 1, &n, nullptr)) {
            fault("cannot read", path, GetLastError());
            found = Found::FAILED;
        } else if (n == 0) {
            break;
        } else if (!more) {
            found = Found::TOO_LARGE;
        } else {
            got += n;
        }
    }
    CloseHandle(file);
    if (found == Found::TEXT) *length = got;
    return found;
}

bool replacePiece(Piece piece, const char* text, std::size_t length) {
    if (!makeFolder()) return false;
    const std::wstring path = pathOf(piece), temporary = pathOf(piece, L".new");
    // CREATE_ALWAYS empties a temporary file left by an interrupted run, and no sharing keeps
    // others from opening it while it is written.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fault("cannot write", temporary, GetLastError());
        return false;
    }
    bool ok = true;
    for (std::size_t done = 0; ok && done < length;) {
        DWORD n = 0;
        // At most 65536 bytes a call: 70000 bytes go as 65536 and then 4464.
        const DWORD chunk = static_cast<DWORD>(length - done < 65536 ? length - done : 65536);
        // A write that succeeds with no bytes counts as a failure, or the loop would never end.
        ok = WriteFile(file, text + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    // Flushed before the rename, so that the piece's name does not come to stand for data not yet
    // on the disk.
    if (ok) ok = FlushFileBuffers(file);
    const DWORD error = ok ? 0 : GetLastError();
    CloseHandle(file);
    if (!ok) {
        DeleteFileW(temporary.c_str());
        fault("cannot write", temporary, error);
        return false;
    }
    // The old file stays in place until the new one takes its name.
    if (ReplaceFileW(path.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                     nullptr, nullptr))
        return true;
    // ReplaceFileW needs an existing target, so a first save ends up here, as does any other
    // failure of that call.
    if (MoveFileExW(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD moveError = GetLastError();
    DeleteFileW(temporary.c_str());
    fault("cannot replace", path, moveError);
    return false;
}

// Renames the piece to the first free name: for the reason "bad", settings.txt.bad, then
// settings.txt.bad-2, up to -99. The reason must be ASCII, and aside receives the name without its
// folder.
bool setPieceAside(Piece piece, const char* reason, char* aside, std::size_t size) {
    const std::wstring from = pathOf(piece);
    std::wstring why;
    for (const char* p = reason; *p; ++p) why += static_cast<wchar_t>(*p);
    for (int n = 1; n < 100; ++n) {
        const std::wstring suffix = L"." + why + (n == 1 ? L"" : L"-" + std::to_wstring(n));
        const std::wstring to = pathOf(piece, suffix.c_str());
        if (GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
        // Without the replace flag, a file that took the name since the check makes the move fail
        // instead of being overwritten.
        if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) {
            fault("cannot rename", from, GetLastError());
            return false;
        }
        std::snprintf(aside, size, "%s", utf8(fileName(piece) + suffix).c_str());
        return true;
    }
    std::snprintf(storageFault, FAULT_TEXT, "99 files are kept aside beside %s already",
                  utf8(from).c_str());
    return false;
}

bool lockPiece(Piece piece) {
    if (!makeFolder()) return false;
    // A file of its own carries the lock, because replacing the piece puts another file under its
    // name.
    const std::wstring path = pathOf(piece, L".lock");
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fault("cannot open the lock", path, GetLastError());
        return false;
    }
    for (int waited = 0;; ++waited) {
        OVERLAPPED whole{};
        // Failing at once instead of blocking is what lets the loop give up. The locked byte need
        // not exist, so the lock file can stay empty.
        if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &whole)) {
            // The handle stays open until unlockPiece, since closing it would release the lock.
            locks[at(piece)] = file;
            return true;
        }
        const DWORD error = GetLastError();
        // Only a lock held elsewhere is worth another try. The limit counts sleeps, each of which
        // can last longer than a millisecond.
        if (error != ERROR_LOCK_VIOLATION || waited >= WINDOWS_LOCK_WAIT_MS) {
            fault(error == ERROR_LOCK_VIOLATION ? "another program holds the lock"
                                                : "cannot take the lock",
                  path, error);
            CloseHandle(file);
            return false;
        }
        Sleep(1);
    }
}

void unlockPiece(Piece piece) {
    HANDLE& file = locks[at(piece)];
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED whole{};
    // The range must be the one lockPiece locked: one byte at offset 0.
    UnlockFileEx(file, 0, 1, 0, &whole);
    CloseHandle(file);
    file = INVALID_HANDLE_VALUE;
}

// Declared ahead because BASE points to it and its body uses BASE.
bool updatePiece(Piece piece, Change change, void* context);

void where(Piece piece, char* out, std::size_t size) {
    std::snprintf(out, size, "%s", folder.empty() ? "" : utf8(pathOf(piece)).c_str());
}

// Where a line to the player goes without a window: the stream or the
// console that started the program, never a box of its own.
void say(const char* line, bool isFault) { tellQuietly(std::string(line) + "\n", isFault); }

bool removePiece(Piece piece) {
    const std::wstring path = pathOf(piece);
    if (DeleteFileW(path.c_str())) return true;
    const DWORD error = GetLastError();
    // A piece that is not there counts as removed.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    fault("cannot remove", path, error);
    return false;
}

// The entries are matched by position, so their order must follow the fields of Storage.
const Storage BASE = {"windows",     nullptr,     false, openStorage, readPiece,  replacePiece,
                      setPieceAside, updatePiece, where, say,         removePiece};

bool updatePiece(Piece piece, Change change, void* context) {
    return updateUnderLock(BASE, piece, change, context, lockPiece, unlockPiece);
}

}  // namespace

// Returns a copy of BASE with its program set; the string is kept by pointer and must outlive the
// storage.
Storage windowsStorage(const char* program) {
    Storage s = BASE;
    s.program = program;
    return s;
}

}  // namespace kit
