// The option table and the reading of a command line against it. A new
// option is one more row of OPTIONS: its name, its line of help and what it
// sets; an option that takes a value names it and checks it.
#include "graphics/options.h"

#include "graphics/fixed_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kit {

Options startOptions;

namespace {

enum class Kind { Flag, Value, Scores, Help, Version };

// Takes an option's value into the options; false, with what is wrong in
// `why`, for a bad one.
using TakeValue = bool (*)(const char* value, Options& options, char* why, std::size_t size);

// A flag sets `flag` to `value`, and `said` when there is one.
struct Option {
    const char* name;
    const char* help;
    Kind kind;
    bool Options::*flag = nullptr;
    bool value = false;
    bool Options::*said = nullptr;
    const char* valueName = nullptr;
    TakeValue take = nullptr;
    // What the fault of a missing value says.
    const char* missing = nullptr;
};

// best, last, a rank from 1 to 10, or a recording's file or link; the
// replay checks what the value names before the window opens.
bool takeReplay(const char* value, Options& options, char* why, std::size_t size) {
    bool digits = value[0] != '\0';
    for (const char* c = value; *c; ++c) digits = digits && *c >= '0' && *c <= '9';
    const bool negative = value[0] == '-' && value[1] >= '0' && value[1] <= '9';
    if (!value[0]) {
        appendText(why, size, "an empty name names no game");
        return false;
    }
    if (negative || (digits && (std::strlen(value) > 2 || std::atoi(value) < 1 ||
                                std::atoi(value) > REPLAY_RANKS))) {
        appendText(why, size, "'%.*s' is no rank: the best games are ranked 1 to %d",
                   FAULT_ARGUMENT, value, REPLAY_RANKS);
        return false;
    }
    options.replay = value;
    return true;
}

const Option OPTIONS[] = {
    {"--integer-scale", "show the picture at whole-number scales only", Kind::Flag,
     &Options::integerScale, true, &Options::integerScaleSaid},
    {"--no-integer-scale", "at fractions too, whatever the settings say", Kind::Flag,
     &Options::integerScale, false, &Options::integerScaleSaid},
    {"--arrow-keys", "steer with the arrow keys too", Kind::Flag, &Options::arrowKeys, true,
     &Options::arrowKeysSaid},
    {"--no-arrow-keys", "the arrow keys do not steer, whatever the settings say", Kind::Flag,
     &Options::arrowKeys, false, &Options::arrowKeysSaid},
    {"--no-settings", "start as if new: read and keep no settings", Kind::Flag,
     &Options::noSettings, true, nullptr},
    {"--replay",
     "watch a game again: best, last, N (the N-th best game), or a recording's file or link",
     Kind::Value, nullptr, false, nullptr, "GAME", takeReplay,
     "needs the game to watch: best, last, a rank from 1 to 10, or a recording's file or link"},
    {"--scores", "print the ten best games and exit", Kind::Scores},
    {"--help", "print this help and exit", Kind::Help},
    {"--version", "print the version and exit", Kind::Version},
};

// An option as the usage and the help show it: "--replay GAME".
void addName(CommandLine& line, const Option& o, const char* format, int width) {
    char name[64] = "";
    appendText(name, sizeof name, "%s%s%s", o.name, o.valueName ? " " : "",
               o.valueName ? o.valueName : "");
    appendText(line.text, sizeof line.text, format, width, name);
}

std::size_t nameWidth(const Option& o) {
    return std::strlen(o.name) + (o.valueName ? std::strlen(o.valueName) + 1 : 0);
}

void addUsage(CommandLine& line, const char* program) {
    appendText(line.text, sizeof line.text, "Usage: %s", program);
    for (const Option& o : OPTIONS) addName(line, o, " [%.*s]", 64);
    appendText(line.text, sizeof line.text, "\n");
}

void addHelp(CommandLine& line, const char* program) {
    addUsage(line, program);
    appendText(line.text, sizeof line.text, "Options:\n");
    std::size_t widest = 0;
    for (const Option& o : OPTIONS) widest = std::max(widest, nameWidth(o));
    for (const Option& o : OPTIONS) {
        addName(line, o, "  %-*s", static_cast<int>(widest + 2));
        appendText(line.text, sizeof line.text, "%s\n", o.help);
    }
}

void valueFault(CommandLine& line, const char* program, const Option& o, const char* why) {
    line.run = false;
    line.status = 2;
    appendText(line.text, sizeof line.text, "%s: %s: %s\n", program, o.name, why);
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, const char* program,
                            const char* version) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const Option* found = nullptr;
        for (const Option& o : OPTIONS)
            if (std::strcmp(argv[i], o.name) == 0) found = &o;
        if (!found) {
            line.run = false;
            line.status = 2;
            const bool option = argv[i][0] == '-' && argv[i][1] != '\0';
            appendText(line.text, sizeof line.text, "%s: %s '%.*s'\n", program,
                       option ? "unknown option" : "unexpected argument", FAULT_ARGUMENT, argv[i]);
            addUsage(line, program);
            return line;
        }
        switch (found->kind) {
        case Kind::Flag:
            line.options.*found->flag = found->value;
            if (found->said) line.options.*found->said = true;
            break;
        case Kind::Scores:
            line.run = false;
            line.scores = true;
            break;
        case Kind::Value: {
            // The next argument is the value, unless it is missing or is
            // the next option.
            const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
            if (!value || (value[0] == '-' && value[1] == '-')) {
                valueFault(line, program, *found, found->missing);
                return line;
            }
            char why[FAULT_ARGUMENT + 100] = "";
            if (!found->take(value, line.options, why, sizeof why)) {
                valueFault(line, program, *found, why);
                return line;
            }
            ++i;
            break;
        }
        case Kind::Help:
            line.run = false;
            addHelp(line, program);
            return line;
        case Kind::Version:
            line.run = false;
            appendText(line.text, sizeof line.text, "%s %s\n", program, version);
            return line;
        }
    }
    return line;
}

void writeErrorLine(char* line, std::size_t size, const char* program, const char* reason) {
    if (size == 0) return;
    line[0] = '\0';
    appendText(line, size, "%s: write error: %s\n", program, reason);
}

}  // namespace kit
