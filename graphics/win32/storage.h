// The player's data on Windows (storage.h): settings.txt and games.txt in
// %APPDATA%\QUORVEL, the folder found from the environment alone (the
// shell's folder calls live in shell32, whose loading would cost every
// start). Each replace writes a temporary file beside the piece, flushes
// it and puts it in place by ReplaceFileW (MoveFileExW with write-through
// for a first file), so that the old file stays until the new one is
// whole; each update holds the piece's lock file (LockFileEx).
#pragma once

#include "graphics/storage.h"

namespace kit {

// The storage, its lines starting with `program`.
Storage windowsStorage(const char* program);

// How long an update waits for another program's lock before it gives up.
constexpr int WINDOWS_LOCK_WAIT_MS = 10000;

}  // namespace kit
