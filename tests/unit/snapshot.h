// A PNG of the canvas for a failed test, so a person can see what went wrong.
#pragma once

#include "graphics/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// "<suite>.<test>" of the running test, usable as a file name.
inline std::string currentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}

// Writes the canvas to <QUORVEL_SNAPSHOT_DIR>/<name>.png when that is set.
inline void saveSnapshot(const std::string& name) {
    const char* dir = std::getenv("QUORVEL_SNAPSHOT_DIR");
    if (!dir) return;
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    std::string path = std::string(dir) + "/" + name + ".png";
    if (kit::headlessSavePng(path)) std::printf("canvas saved as %s\n", path.c_str());
}

inline void saveSnapshotIfFailed() {
    if (::testing::Test::HasFailure()) saveSnapshot(currentTestName());
}
