// The conformance table (rows.txt) as the C++ drivers read it.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

struct ConformanceRow {
    std::string name;
    std::vector<std::string> backends;
    std::map<std::string, std::string> values;

    // A value's words: "keys,poll" as {"keys", "poll"}; throws
    // std::runtime_error when the row has no such value.
    std::vector<std::string> list(const std::string& key) const;
    // A value as a whole number; throws when it is missing or not one.
    int number(const std::string& key) const;
};

// The rows of the file that name `backend`, in the file's order; throws
// std::runtime_error, naming the line, when the file cannot be read or a
// line is malformed.
std::vector<ConformanceRow> conformanceRows(const std::string& path, const std::string& backend);

// gtest prints a row by its name.
inline void PrintTo(const ConformanceRow& row, std::ostream* os) { *os << row.name; }
