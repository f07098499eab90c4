// A benchmark that opens the real window reads and writes no player's data
// of whoever runs it: the settings and the games go to a folder of its own,
// made before the window opens and removed when the benchmark ends, so the
// window always opens as on a first start.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <stdlib.h>

inline void usePrivatePlayerData() {
    static char dir[] = "/tmp/quorvel-bench-data-XXXXXX";
    if (!mkdtemp(dir)) return;
    setenv("XDG_CONFIG_HOME", (std::string(dir) + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (std::string(dir) + "/data").c_str(), 1);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    });
}
