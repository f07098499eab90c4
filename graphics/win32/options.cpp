// The window program's options on Windows, read before main as on Linux
// (graphics/sdl/options.cpp), by a static initializer: the command line as the
// system keeps it (GetCommandLineW), split by its own rules
// (CommandLineToArgvW) and read as UTF-8 against the kit's table. Help,
// version and faults go where showMessage sends them; help or version that
// cannot be written ends the program with status 1. Linked into the
// programs that take the options, not into those that read their own
// arguments.
#include "graphics/options.h"
#include "graphics/graphics.h"
#include "graphics/player_data.h"
#include "graphics/win32/message.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string utf8(const wchar_t* text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    out.pop_back();  // the terminator
    return out;
}

// CommandLineToArgvW lives in shell32, whose loading (with ole32 and more)
// would cost every start under Wine some milliseconds; it is loaded only
// when the C library has found arguments.
bool takeOptions() {
    if (__argc <= 1) return true;
    using SplitFn = LPWSTR*(WINAPI*)(LPCWSTR, int*);
    const HMODULE shell = LoadLibraryW(L"shell32.dll");
    const auto split = shell ? reinterpret_cast<SplitFn>(reinterpret_cast<void*>(
                                   GetProcAddress(shell, "CommandLineToArgvW")))
                             : nullptr;
    int argc = 0;
    wchar_t** wargv = split ? split(GetCommandLineW(), &argc) : nullptr;
    if (!wargv) return false;
    // Kept for the program's life: the options point into them.
    static std::vector<std::string> args;
    for (int i = 0; i < argc; ++i) args.push_back(utf8(wargv[i]));
    LocalFree(wargv);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    const kit::CommandLine line = kit::readCommandLine(static_cast<int>(argv.size()), argv.data(),
                                                       BGI_PROGRAM_NAME, QUORVEL_VERSION);
    if (line.run) {
        kit::startOptions = line.options;
        return true;
    }
    if (line.scores) {
        // The table where the player sees it: the stream, the console that
        // started the program, or one message box; status 1 when it could
        // not be written.
        static char table[4096];
        const bool fits = kit::scoresText(kit::platformStorage(), table, sizeof table);
        if (!fits || !kit::showMessage(table, false)) {
            const std::string why = fits ? std::strerror(errno) : "it is too long";
            kit::showMessage(std::string(BGI_PROGRAM_NAME) +
                                 ": cannot write the table of the best games: " + why + "\n",
                             true);
            std::exit(1);
        }
        std::exit(0);
    }
    // Help or version that could not be written (a full disk, a closed
    // pipe) is a failure, said in one line, as the GNU tools do.
    if (!kit::showMessage(line.text, line.status != 0) && line.status == 0) {
        const std::string why = std::strerror(errno);
        kit::showMessage(std::string(BGI_PROGRAM_NAME) + ": write error: " + why + "\n", true);
        std::exit(1);
    }
    std::exit(line.status);
}

[[maybe_unused]] const bool optionsTaken = takeOptions();

}  // namespace
