// The option table and the reading of a command line against it. A new
// option is one more row of OPTIONS: its name, its line of help and what it
// sets.
#include "graphics/options.h"

#include "graphics/fixed_text.h"

#include <algorithm>
#include <cstring>

namespace kit {

Options startOptions;

namespace {

enum class Kind { Flag, Scores, Help, Version };

// A flag sets `flag` to `value`, and `said` when there is one.
struct Option {
    const char* name;
    const char* help;
    Kind kind;
    bool Options::*flag;
    bool value;
    bool Options::*said;
};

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
    {"--scores", "print the ten best games and exit", Kind::Scores, nullptr, false, nullptr},
    {"--help", "print this help and exit", Kind::Help, nullptr, false, nullptr},
    {"--version", "print the version and exit", Kind::Version, nullptr, false, nullptr},
};

void addUsage(CommandLine& line, const char* program) {
    appendText(line.text, sizeof line.text, "Usage: %s", program);
    for (const Option& o : OPTIONS) appendText(line.text, sizeof line.text, " [%s]", o.name);
    appendText(line.text, sizeof line.text, "\n");
}

void addHelp(CommandLine& line, const char* program) {
    addUsage(line, program);
    appendText(line.text, sizeof line.text, "Options:\n");
    std::size_t widest = 0;
    for (const Option& o : OPTIONS) widest = std::max(widest, std::strlen(o.name));
    for (const Option& o : OPTIONS)
        appendText(line.text, sizeof line.text, "  %-*s%s\n", static_cast<int>(widest + 2), o.name,
                   o.help);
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

}  // namespace kit
