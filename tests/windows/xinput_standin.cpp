// A stand-in for XInput, for the tests only: Wine here sees no controller,
// so the gamepad test installs this DLL into its prefix under XInput's name
// (xinput1_4.dll or xinput9_1_0.dll, taken before Wine's own by
// WINEDLLOVERRIDES) and it plays the controllers of a script. The program
// under test is the shipped one, which loads XInput by name.
//
// The script (XINPUT_STANDIN_SCRIPT, a file) has one step a line, each the
// whole state of one slot:
//   SLOT unplugged
//   SLOT BUTTONS LX LY [RX RY LT RT]
//                         BUTTONS "none" or names joined by '+' (a, b, x, y,
//                         start, back, up, down, left, right, lshoulder,
//                         rshoulder, lthumb, rthumb); LX, LY the left stick's
//                         axes as XInput's, up positive, RX, RY the right
//                         stick's, LT, RT the triggers (0 unless given)
// Every slot starts unplugged. The first step holds from the DLL's loading,
// a controller plugged in before the program looked; each later step comes
// once the one before has lasted STEP_MS and the program has read its slot
// since it began, so that no state goes unseen however slow the machine.
// A step that plugs or unplugs a controller is announced as Windows
// announces a device change, by WM_DEVICECHANGE (DBT_DEVNODES_CHANGED) to
// the process's top-level windows. Each XInputGetState call appends a line
// "SLOT STEP" to XINPUT_STANDIN_LOG when that is set, STEP the number of the
// step in force from 0 (-1 before the first): the tests count the calls.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <xinput.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr DWORD STEP_MS = 20;
// WM_DEVICECHANGE's event when devices come or go.
constexpr WPARAM DEVNODES_CHANGED = 0x0007;

struct Step {
    DWORD slot = 0;
    bool plugged = false;
    XINPUT_GAMEPAD pad{};
};

struct Slot {
    bool plugged = false;
    XINPUT_GAMEPAD pad{};
    DWORD packet = 0;
};

SRWLOCK lock = SRWLOCK_INIT;
INIT_ONCE started = INIT_ONCE_STATIC_INIT;
std::vector<Step> steps;
int current = -1;
bool currentRead = false;
Slot slots[XUSER_MAX_COUNT];
std::FILE* log = nullptr;

WORD buttonNamed(const std::string& name) {
    static const struct {
        const char* name;
        WORD mask;
    } NAMES[] = {
        {"a", XINPUT_GAMEPAD_A},
        {"b", XINPUT_GAMEPAD_B},
        {"x", XINPUT_GAMEPAD_X},
        {"y", XINPUT_GAMEPAD_Y},
        {"start", XINPUT_GAMEPAD_START},
        {"back", XINPUT_GAMEPAD_BACK},
        {"up", XINPUT_GAMEPAD_DPAD_UP},
        {"down", XINPUT_GAMEPAD_DPAD_DOWN},
        {"left", XINPUT_GAMEPAD_DPAD_LEFT},
        {"right", XINPUT_GAMEPAD_DPAD_RIGHT},
        {"lshoulder", XINPUT_GAMEPAD_LEFT_SHOULDER},
        {"rshoulder", XINPUT_GAMEPAD_RIGHT_SHOULDER},
        {"lthumb", XINPUT_GAMEPAD_LEFT_THUMB},
        {"rthumb", XINPUT_GAMEPAD_RIGHT_THUMB},
    };
    for (const auto& n : NAMES)
        if (name == n.name) return n.mask;
    std::fprintf(stderr, "xinput stand-in: no button '%s'\n", name.c_str());
    std::exit(3);
}

void readScript(const char* path) {
    std::FILE* f = path ? std::fopen(path, "r") : nullptr;
    if (!f) {
        std::fprintf(stderr, "xinput stand-in: cannot read the script '%s'\n", path ? path : "");
        std::exit(3);
    }
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        unsigned slot = 0;
        char buttons[200] = "";
        int lx = 0, ly = 0, rx = 0, ry = 0, lt = 0, rt = 0;
        const int n = std::sscanf(line, "%u %199s %d %d %d %d %d %d", &slot, buttons, &lx, &ly, &rx,
                                  &ry, &lt, &rt);
        if (n <= 0) continue;
        Step s;
        s.slot = slot;
        if (slot >= XUSER_MAX_COUNT || (n != 2 && n != 4 && n != 8) ||
            (n == 2) != (std::strcmp(buttons, "unplugged") == 0)) {
            std::fprintf(stderr, "xinput stand-in: bad step '%s'\n", line);
            std::exit(3);
        }
        s.plugged = n > 2;
        if (s.plugged) {
            s.pad.sThumbLX = static_cast<SHORT>(lx);
            s.pad.sThumbLY = static_cast<SHORT>(ly);
            s.pad.sThumbRX = static_cast<SHORT>(rx);
            s.pad.sThumbRY = static_cast<SHORT>(ry);
            s.pad.bLeftTrigger = static_cast<BYTE>(lt);
            s.pad.bRightTrigger = static_cast<BYTE>(rt);
            if (std::strcmp(buttons, "none") != 0) {
                std::string names = buttons;
                for (std::size_t at = 0; at <= names.size();) {
                    const std::size_t plus = std::min(names.find('+', at), names.size());
                    s.pad.wButtons |= buttonNamed(names.substr(at, plus - at));
                    at = plus + 1;
                }
            }
        }
        steps.push_back(s);
    }
    std::fclose(f);
}

// Puts step i in force (under the lock); whether it plugged or unplugged.
bool enter(int i) {
    const Step& s = steps[static_cast<std::size_t>(i)];
    Slot& slot = slots[s.slot];
    const bool change = slot.plugged != s.plugged;
    slot.plugged = s.plugged;
    slot.pad = s.pad;
    ++slot.packet;
    current = i;
    currentRead = false;
    return change;
}

BOOL CALLBACK announce(HWND window, LPARAM) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId())
        PostMessageW(window, WM_DEVICECHANGE, DEVNODES_CHANGED, 0);
    return TRUE;
}

DWORD WINAPI play(void*) {
    for (;;) {
        const DWORD began = GetTickCount();
        for (;;) {
            Sleep(1);
            AcquireSRWLockShared(&lock);
            const bool done = currentRead && GetTickCount() - began >= STEP_MS;
            ReleaseSRWLockShared(&lock);
            if (done) break;
        }
        AcquireSRWLockExclusive(&lock);
        const int next = current + 1;
        const bool more = next < static_cast<int>(steps.size());
        const bool change = more && enter(next);
        ReleaseSRWLockExclusive(&lock);
        if (!more) return 0;
        if (change) EnumWindows(announce, 0);
    }
}

BOOL CALLBACK start(INIT_ONCE*, void*, void**) {
    readScript(std::getenv("XINPUT_STANDIN_SCRIPT"));
    if (const char* path = std::getenv("XINPUT_STANDIN_LOG"); path && *path)
        log = std::fopen(path, "w");
    if (!steps.empty()) {
        enter(0);
        CloseHandle(CreateThread(nullptr, 0, play, nullptr, 0, nullptr));
    }
    return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) DWORD WINAPI XInputGetState(DWORD index, XINPUT_STATE* state) {
    InitOnceExecuteOnce(&started, start, nullptr, nullptr);
    if (index >= XUSER_MAX_COUNT || !state) return ERROR_BAD_ARGUMENTS;
    AcquireSRWLockExclusive(&lock);
    const Slot& slot = slots[index];
    if (current >= 0 && steps[static_cast<std::size_t>(current)].slot == index) currentRead = true;
    if (log) {
        std::fprintf(log, "%lu %d\n", static_cast<unsigned long>(index), current);
        std::fflush(log);
    }
    const bool plugged = slot.plugged;
    if (plugged) {
        state->dwPacketNumber = slot.packet;
        state->Gamepad = slot.pad;
    }
    ReleaseSRWLockExclusive(&lock);
    return plugged ? ERROR_SUCCESS : ERROR_DEVICE_NOT_CONNECTED;
}
