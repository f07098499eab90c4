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

enum class Kind { Flag, Help, Version };

struct Option {
    const char* name;
    const char* help;
    Kind kind;
    bool Options::*flag;
};

const Option OPTIONS[] = {
    {"--integer-scale", "show the picture at whole-number scales only", Kind::Flag,
     &Options::integerScale},
    {"--arrow-keys", "steer with the arrow keys too", Kind::Flag, &Options::arrowKeys},
    {"--help", "print this help and exit", Kind::Help, nullptr},
    {"--version", "print the version and exit", Kind::Version, nullptr},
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
        case Kind::Flag: line.options.*found->flag = true; break;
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
