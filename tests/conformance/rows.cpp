// Reads the conformance table: a row a line, NAME BACKENDS NAME=VALUE...
#include "rows.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

// Loads the rows of the table that name one backend and reads their values on demand.
// conformanceRows keeps each value as text; list splits it at commas and number builds on list, so
// a missing key throws from either. Bad input ends in a runtime_error naming the row or the file
// and line.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);) parts.push_back(part);
    return parts;
}

}  // namespace

std::vector<std::string> ConformanceRow::list(const std::string& key) const {
    const auto found = values.find(key);
    if (found == values.end()) throw std::runtime_error("row " + name + " has no " + key);
    return split(found->second, ',');
}

int ConformanceRow::number(const std::string& key) const {
    const std::vector<std::string> words = list(key);
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(words.at(0), &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // "12ms" stops with used at 2 of 4 characters and is refused. An empty list fails the size
    // check before words[0] is touched.
    if (words.size() != 1 || used != words[0].size())
        throw std::runtime_error("row " + name + ": " + key + " is no number");
    return value;
}

std::vector<ConformanceRow> conformanceRows(const std::string& path, const std::string& backend) {
    std::ifstream file(path);
    if (!file) throw std::runtime_error("cannot read " + path);
    std::vector<ConformanceRow> rows;
    int lineNumber = 0;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        std::istringstream words(line);
        ConformanceRow row;
        std::string backends;
        // Blank lines and comments are skipped, but already counted, so messages give the file's
        // own line numbers.
        if (!(words >> row.name) || row.name[0] == '#') continue;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": ";
        if (!(words >> backends)) throw std::runtime_error(where + "a row without backends");
        row.backends = split(backends, ',');
        for (std::string word; words >> word;) {
            const std::size_t eq = word.find('=');
            if (eq == std::string::npos || eq == 0)
                throw std::runtime_error(where + "'" + word + "' is no NAME=VALUE");
            // Split at the first '=', so a value may hold more of them; a repeated name keeps the
            // last value.
            row.values[word.substr(0, eq)] = word.substr(eq + 1);
        }
        // Tested last, so a malformed row throws whichever backend is asked for.
        if (std::find(row.backends.begin(), row.backends.end(), backend) != row.backends.end())
            rows.push_back(row);
    }
    return rows;
}
