// A GUI program's messages on Windows: the standard stream, the starting
// program's console or a message box.
#include "graphics/win32/message.h"

#include "graphics/graphics.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace kit {

namespace {

std::wstring wide(const std::string& text) {
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// Whether the handle leads anywhere: a GUI program started from Explorer or
// a console without redirection has none.
bool leadsSomewhere(HANDLE handle) {
    return handle && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Writes the text to the console of the program that started this one;
// false when there is none.
bool toParentConsole(const std::string& text) {
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, 0, nullptr);
    bool wrote = false;
    if (console != INVALID_HANDLE_VALUE) {
        std::string lines;
        for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const std::wstring w = wide(lines);
        DWORD written = 0;
        wrote = WriteConsoleW(console, w.data(), static_cast<DWORD>(w.size()), &written, nullptr);
        CloseHandle(console);
    }
    FreeConsole();
    return wrote;
}

// To the stream when it leads somewhere (or the switch says so), else to
// the starting program's console. Nothing when neither took it; else
// whether the text was written.
std::optional<bool> toStreamOrConsole(const std::string& text, bool error) {
    const char* quiet = std::getenv("QUORVEL_NO_MESSAGE_BOX");
    if ((quiet && *quiet) ||
        leadsSomewhere(GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE))) {
        std::FILE* out = error ? stderr : stdout;
        const bool put = std::fputs(text.c_str(), out) >= 0;
        return std::fflush(out) == 0 && put && !std::ferror(out);
    }
    if (toParentConsole(text)) return true;
    return std::nullopt;
}

}  // namespace

void tellQuietly(const std::string& text, bool error) { toStreamOrConsole(text, error); }

bool showMessage(const std::string& text, bool error) {
    if (const std::optional<bool> written = toStreamOrConsole(text, error)) return *written;
    std::string shown = text;
    while (!shown.empty() && shown.back() == '\n') shown.pop_back();
    MessageBoxW(nullptr, wide(shown).c_str(), wide(BGI_WINDOW_CAPTION).c_str(),
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
    return true;
}

}  // namespace kit
