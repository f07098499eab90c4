// The option table and the reading of a command line against it. A new
// option is one more row of OPTIONS: its name, its line of help and what it
// sets.
#include "graphics/options.h"

#include <algorithm>
#include <cstring>

namespace kit {

Options startOptions;

namespace {

enum class Kind { Flag, Help, Version };

struct Option {
    const char* name;
    const char* help;
    Kind kind;
    // The member a Flag row sets; null in the other kinds, whose cases return without touching it.
    bool Options::*flag;
};

const Option OPTIONS[] = {
    {"--integer-scale", "show the picture at whole-number scales only", Kind::Flag,
     &Options::integerScale},
    {"--arrow-keys", "steer with the arrow keys too", Kind::Flag, &Options::arrowKeys},
    {"--help", "print this help and exit", Kind::Help, nullptr},
    {"--version", "print the version and exit", Kind::Version, nullptr},
};

std::string usage(const char* program) {
    std::string line = std::string("Usage: ") + program;
    for (const Option& o : OPTIONS) line += std::string(" [") + o.name + "]";
    return line + "\n";
}

std::string help(const char* program) {
    std::string text = usage(program) + "Options:\n";
    // The help texts line up two spaces past the longest name: "--integer-scale" has 15
    // characters, so "--help" with 6 is followed by 11 spaces.
    std::size_t widest = 0;
    for (const Option& o : OPTIONS) widest = std::max(widest, std::strlen(o.name));
    for (const Option& o : OPTIONS)
        text += std::string("  ") + o.name + std::string(widest + 2 - std::strlen(o.name), ' ') +
                o.help + "\n";
    return text;
}

}  // namespace

// Reads from left to right, and the first help, version or unknown argument settles the result:
// "--help --bad" gives the help with status 0, "--bad --help" the error with status 2. Flags only
// add up, so repeating one changes nothing.
CommandLine readCommandLine(int argc, const char* const* argv, const char* program,
                            const char* version) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const Option* found = nullptr;
        // The whole name must match, so "--arrow" is unknown.
        for (const Option& o : OPTIONS)
            if (std::strcmp(argv[i], o.name) == 0) found = &o;
        if (!found) {
            line.run = false;
            line.status = 2;
            // A lone "-" or an empty argument is reported as unexpected, not as an option; the
            // second character is read only after a '-', so an empty string is not overrun.
            const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
            line.text = std::string(program) + ": " +
                        (option ? "unknown option '" : "unexpected argument '") + argv[i] + "'\n" +
                        usage(program);
            return line;
        }
        switch (found->kind) {
        case Kind::Flag: line.options.*found->flag = true; break;
        case Kind::Help:
            line.run = false;
            line.text = help(program);
            return line;
        case Kind::Version:
            line.run = false;
            line.text = std::string(program) + " " + version + "\n";
            return line;
        }
    }
    return line;
}

}  // namespace kit
