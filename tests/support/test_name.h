// The running test's name, for the files a failing test leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>

// "<suite>.<test>" of the running test, usable as a file name; `outside`
// when no test runs.
inline std::string currentTestName(const char* outside = "test") {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!info) return outside;
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/') c = '_';
    }
    return name;
}
