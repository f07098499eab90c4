// The window backend on Win32, the kit's one file that calls the Windows
// API: a window captioned as the program says whose drawing area is
// 640 x 480 (in points, so larger on a scaled desktop) at the top-left of
// the work area, that the player may resize, maximise or make fullscreen
// (F11, Alt+Enter: borderless over the window's monitor). The canvas is
// shown through a 32-bit DIB section at the scale the kit's placement gives,
// centred on black; while the window keeps the size the program gave it for
// the desktop's scale, at that scale itself. Keys come from WM_CHAR (and
// the arrows from WM_KEYDOWN), read into the kit's Keystroke, whose rule
// (keystroke.h) says what they type, and from game controllers through
// XInput (gamepad.cpp), polled while one is connected; the waits block in
// MsgWaitForMultipleObjectsEx, a delay on a high-resolution waitable timer.
// Closing the window ends the program with status 0 at once; the window
// destroyed from outside ends it with one line and status 1. While the
// window is minimised a delay stands still.
#include "graphics/canvas.h"
#include "graphics/graphics.h"
#include "graphics/key_codes.h"
#include "graphics/keyqueue.h"
#include "graphics/keystroke.h"
#include "graphics/options.h"
#include "graphics/platform.h"
#include "graphics/player_data.h"
#include "graphics/scale.h"
#include "graphics/typed_text.h"
#include "graphics/win32/gamepad.h"
#include "graphics/win32/message.h"
#include "graphics/win32/storage.h"
#include "graphics/window_place.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace kit {

namespace {

// The icon's resource number in the program (graphics/win32/window.rc.in).
constexpr int ICON_RESOURCE = 1;
// Windows 10 1803's flag, newer than Debian's mingw-w64 headers.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x2;
#endif
// WM_CHAR's and WM_KEYDOWN's previous-state bit: set for auto-repeat.
constexpr LPARAM KEY_WAS_DOWN = LPARAM{1} << 30;

HWND window = nullptr;
// The picture as the window shows it: a DIB section the size of the drawing
// area, selected into a memory DC, where the picture sits in it, and the
// pixel value of each colour (0x00RRGGBB).
HDC pictureDc = nullptr;
HBITMAP picture = nullptr;
HGDIOBJ pictureDcDefault = nullptr;
std::uint32_t* pictureBits = nullptr;
int pictureWidth = 0, pictureHeight = 0;
Placement placement;
std::uint32_t mapped[16];

bool fullscreen = false;
WINDOWPLACEMENT windowedPlacement{};
HANDLE timer = nullptr;

// The controllers: the first look comes LOOK_MS after the window is shown,
// from a wait (so that neither XInput's loading nor the look holds up the
// title), and another with each device change. While one is connected a
// periodic timer of its own, waited on beside the messages, polls them.
constexpr UINT_PTR LOOK_TIMER = 1;
constexpr UINT LOOK_MS = 500;
HANDLE padTimer = nullptr;
bool padTimerRunning = false;

// Starts or stops the controllers' poll as one is connected or none.
void padsChanged() {
    const bool connected = gamepadsConnected();
    if (connected == padTimerRunning) return;
    if (connected) {
        if (!padTimer)
            padTimer = CreateWaitableTimerExW(
                nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
        if (!padTimer) padTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        LARGE_INTEGER due;
        due.QuadPart = -GAMEPAD_POLL_MS * 10000LL;
        padTimerRunning =
            padTimer && SetWaitableTimer(padTimer, &due, GAMEPAD_POLL_MS, nullptr, nullptr, FALSE);
    } else {
        CancelWaitableTimer(padTimer);
        padTimerRunning = false;
    }
}

void lookForPads() {
    gamepadsLook();
    padsChanged();
}

void pollPads() {
    gamepadsPoll();
    padsChanged();
}

[[noreturn]] void failOpen(const std::string& reason) {
    showMessage(std::string(BGI_PROGRAM_NAME) + ": cannot open the game window: " + reason + "\n",
                true);
    ExitProcess(1);
}

std::string lastError() {
    const DWORD code = GetLastError();
    // Wine without a display fails to make a window and sets no error.
    if (code == 0) return "the system gave no reason (is there a display?)";
    char text[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   text, sizeof text, nullptr);
    std::string s = text;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "error " + std::to_string(code) : s;
}

// The close box (or Alt+F4, or the session ending) ends the program at
// once, the player's data written first: destroying the window takes
// seconds under some window managers.
[[noreturn]] void closeRequested() {
    dataClose();
    std::fflush(nullptr);
    ExitProcess(0);
}

// The window destroyed without the program asking (it never does: a close
// request ends it at once) leaves nothing to show the game in: one line,
// status 1, as when the display is lost on Linux.
[[noreturn]] void windowDestroyed() {
    showMessage(std::string(BGI_PROGRAM_NAME) + ": the game window was destroyed\n", true);
    ExitProcess(1);
}

// Under Wine the window shows through an X window, which another X client
// may destroy (xdotool windowclose). Wine then forgets that X window, takes
// away the property of ours that names it, and sends the program no
// message: unwatched, the program would run on without a window, a wait
// for a key for ever. The X events of the destruction end the wait all the
// same (Wine's wait returns once it has handled any), so the property is
// looked at after each round of messages, when it was there once the
// window was shown (Wine's X11 driver).
const wchar_t WINE_X_WINDOW[] = L"__wine_x11_whole_window";
bool watchXWindow = false;

void checkWindow() {
    if (watchXWindow && !GetPropW(window, WINE_X_WINDOW)) windowDestroyed();
}

// The DPI of the window's monitor, through the calls of Windows 10 when
// they are there; 96 (no scaling) on older systems.
UINT dpiOf(HWND hwnd) {
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    static const auto getDpi = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = getDpi ? getDpi(hwnd) : 0;
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The system's DPI, which the main monitor has, through the call of
// Windows 10 when it is there; 96 (no scaling) on older systems.
UINT dpiOfSystem() {
    using GetDpiForSystemFn = UINT(WINAPI*)();
    const auto getDpi = reinterpret_cast<GetDpiForSystemFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForSystem")));
    const UINT dpi = getDpi ? getDpi() : 0;
    return dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
}

// The outer size of a window whose drawing area is width x height at dpi.
SIZE outerSize(int width, int height, DWORD style, UINT dpi) {
    using AdjustForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjust = reinterpret_cast<AdjustForDpiFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT r{0, 0, width, height};
    if (!adjust || !adjust(&r, style, FALSE, 0, dpi)) AdjustWindowRectEx(&r, style, FALSE, 0);
    return SIZE{r.right - r.left, r.bottom - r.top};
}

// The drawing area the program gives the window at dpi: the canvas at the
// desktop's scale.
SIZE areaAt(UINT dpi) {
    return SIZE{MulDiv(WIDTH, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
                MulDiv(HEIGHT, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)};
}

// Whether the window has the size the program chose for the desktop's
// scale, the drawing area desktopArea (the canvas at the monitor's DPI,
// areaAt): while it has, the picture fills it at that scale, whole or not
// (1.25 at 125 %, where the kit's rule keeps 1). The program sets it when it
// sizes the window so; a size the player gives the window clears it for
// good, and the kit's rule holds from then on. A size restored from the
// player's last run is the player's: whatever sets one clears this.
// Maximised, fullscreen or on a monitor of another DPI the window keeps it,
// and shows the fit again back at desktopArea.
bool sizedForDesktopScale = false;
SIZE desktopArea{0, 0};
// Set while the program itself sizes the window, whose WM_SIZE is then no
// size of the player's.
bool programSizing = false;

// Where the picture goes in a drawing area of the given size: the kit's one
// placement rule, at whole-number scales only with --integer-scale, and at
// the fit itself in the area sized for the desktop's scale.
Placement placementFor(int width, int height) {
    if (startOptions.integerScale) return placePicture(width, height, true);
    if (sizedForDesktopScale && width == desktopArea.cx && height == desktopArea.cy)
        return placeAtFit(width, height);
    return placePicture(width, height);
}

// A WM_SIZE to width x height not of the program's making is the player's:
// a restored window of another size than desktopArea ends the fit.
void sizeChanged(WPARAM kind, int width, int height) {
    if (programSizing || fullscreen || kind != SIZE_RESTORED) return;
    if (width != desktopArea.cx || height != desktopArea.cy) sizedForDesktopScale = false;
}

bool keyDown(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// A typed character as a key press. `flags` is the message's lParam: bits
// 16-23 hold the key's scan code, which gives its named role and its place,
// bit 24 whether it is an extended key, bit 30 whether it was down already
// (a repeat). The modifiers are those held as the message was sent.
Keystroke characterKeystroke(char32_t character, LPARAM flags) {
    const unsigned scan = static_cast<unsigned>(flags >> 16) & 0xFFu;
    const bool extended = (flags >> 24 & 1) != 0;
    Keystroke press;
    utf8FromCharacter(character, press.text);
    press.named = namedKeyOfWindowsScanCode(scan, extended);
    press.position = positionOfWindowsScanCode(scan, extended);
    press.shift = keyDown(VK_SHIFT);
    press.capsLock = (GetKeyState(VK_CAPITAL) & 1) != 0;
    press.ctrl = keyDown(VK_CONTROL);
    // Windows sends left-Alt combinations as WM_SYSCHAR, which types
    // nothing; a character that comes with Alt held is AltGr's (which
    // Windows sends as Ctrl with Alt), but a control character typed with
    // the left Alt held still counts as an Alt combination.
    const bool control = character < 32 || character == 127;
    press.leftAlt = control && keyDown(VK_LMENU);
    press.altGr = !control && keyDown(VK_MENU);
    press.repeat = (flags & KEY_WAS_DOWN) != 0;
    return press;
}

// The arrow keys as key presses, as they go down (with left Alt held, which
// Ctrl makes a WM_KEYDOWN, an Alt combination). They are the extended keys:
// the keypad's arrows without NumLock send the same virtual keys without
// the extended bit and type nothing, as on Linux. NONE for any other key.
NamedKey arrowKey(WPARAM virtualKey, LPARAM flags) {
    if (!(flags >> 24 & 1)) return NamedKey::NONE;
    switch (virtualKey) {
    case VK_UP: return NamedKey::UP;
    case VK_DOWN: return NamedKey::DOWN;
    case VK_LEFT: return NamedKey::LEFT;
    case VK_RIGHT: return NamedKey::RIGHT;
    default: return NamedKey::NONE;
    }
}

void releasePicture() {
    if (!picture) return;
    SelectObject(pictureDc, pictureDcDefault);
    DeleteObject(picture);
    picture = nullptr;
    pictureBits = nullptr;
    pictureWidth = pictureHeight = 0;
}

// Makes the DIB section match a drawing area of width x height, black, with
// the whole canvas drawn into it; false when the area is empty (minimised).
bool fitPicture(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (picture && width == pictureWidth && height == pictureHeight) return true;
    releasePicture();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    picture = CreateDIBSection(pictureDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!picture) return false;
    pictureBits = static_cast<std::uint32_t*>(bits);
    pictureWidth = width;
    pictureHeight = height;
    pictureDcDefault = SelectObject(pictureDc, picture);
    std::memset(pictureBits, 0, static_cast<std::size_t>(width) * height * 4);
    placement = placementFor(width, height);
    const PixelBuffer to{reinterpret_cast<std::uint8_t*>(pictureBits), width, height, width * 4, 4};
    copyScaled(canvas, Rect{0, 0, WIDTH, HEIGHT}, placement, mapped, to);
    return true;
}

void resized() {
    RECT client;
    GetClientRect(window, &client);
    if (fitPicture(client.right, client.bottom)) InvalidateRect(window, nullptr, FALSE);
}

void toggleFullscreen() {
    programSizing = true;
    if (!fullscreen) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        windowedPlacement.length = sizeof windowedPlacement;
        if (!GetWindowPlacement(window, &windowedPlacement) ||
            !GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) {
            programSizing = false;
            return;
        }
        fullscreen = true;
        // Borderless over the whole monitor in the desktop's own mode.
        SetWindowLongPtrW(window, GWL_STYLE, WS_POPUP | WS_VISIBLE);
        const RECT& r = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
        fullscreen = false;
        SetWindowLongPtrW(window, GWL_STYLE, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        SetWindowPlacement(window, &windowedPlacement);
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER | SWP_FRAMECHANGED);
    }
    programSizing = false;
    resized();
}

// The player's settings of the window (player_data.h): it opens where it
// was left, its frame's top-left in the desktop's pixels and its drawing
// area in points of 96 per inch (so that a change of the desktop's scale
// keeps its size), maximised or fullscreen as it was, kept on the monitors
// there are now. Its last place while it was neither maximised nor
// fullscreen is noted as it moves.
constexpr DWORD WINDOW_STYLE = WS_OVERLAPPEDWINDOW;
RECT normalRect{};
UINT normalDpi = USER_DEFAULT_SCREEN_DPI;
POINT firstPlace{};

UINT dpiOf(HWND hwnd);
SIZE outerSize(int width, int height, DWORD style, UINT dpi);

Frame frameFor(UINT dpi) {
    const SIZE outer = outerSize(WIDTH, HEIGHT, WINDOW_STYLE, dpi);
    RECT r{0, 0, WIDTH, HEIGHT};
    AdjustWindowRectEx(&r, WINDOW_STYLE, FALSE, 0);
    // The sides as Windows draws them at this DPI: what the outer size adds,
    // split as the plain adjustment splits it.
    const int addedW = outer.cx - WIDTH, addedH = outer.cy - HEIGHT;
    const int plainW = (r.right - r.left) - WIDTH, plainH = (r.bottom - r.top) - HEIGHT;
    Frame f;
    f.left = plainW ? MulDiv(-r.left, addedW, plainW) : 0;
    f.right = addedW - f.left;
    f.top = plainH ? MulDiv(-r.top, addedH, plainH) : 0;
    f.bottom = addedH - f.top;
    return f;
}

BOOL CALLBACK addMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM into) {
    auto& list = *reinterpret_cast<std::vector<Rect>*>(into);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return TRUE;
    const RECT& w = info.rcWork;
    const Rect area{w.left, w.top, w.right, w.bottom};
    // The main monitor first.
    if (info.dwFlags & MONITORINFOF_PRIMARY)
        list.insert(list.begin(), area);
    else
        list.push_back(area);
    return TRUE;
}

// Where the kept window opens, in pixels at the given DPI.
Settings keptPlaceInPixels(UINT dpi) {
    Settings s = dataStartSettings();
    s.width = MulDiv(s.width, dpi, USER_DEFAULT_SCREEN_DPI);
    s.height = MulDiv(s.height, dpi, USER_DEFAULT_SCREEN_DPI);
    std::vector<Rect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&monitors));
    return placeOnScreens(s, monitors.data(), static_cast<int>(monitors.size()), frameFor(dpi));
}

void noteWindow() {
    if (!window || fullscreen || IsZoomed(window) || IsIconic(window)) return;
    GetWindowRect(window, &normalRect);
    normalDpi = dpiOf(window);
}

void windowNow(Settings& s) {
    noteWindow();
    const Frame f = frameFor(normalDpi);
    const int widthPx = normalRect.right - normalRect.left - f.left - f.right;
    const int heightPx = normalRect.bottom - normalRect.top - f.top - f.bottom;
    const int width = MulDiv(widthPx, USER_DEFAULT_SCREEN_DPI, normalDpi);
    const int height = MulDiv(heightPx, USER_DEFAULT_SCREEN_DPI, normalDpi);
    const bool moved = normalRect.left != firstPlace.x || normalRect.top != firstPlace.y ||
                       width != WIDTH || height != HEIGHT;
    s.placeKept = dataStartSettings().placeKept || moved;
    if (s.placeKept) {
        s.left = normalRect.left;
        s.top = normalRect.top;
        s.width = width;
        s.height = height;
    }
    s.maximised =
        fullscreen ? windowedPlacement.showCmd == SW_SHOWMAXIMIZED : IsZoomed(window) != 0;
    s.fullscreen = fullscreen;
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: closeRequested();
    case WM_ENDSESSION:
        if (wParam) closeRequested();
        return 0;
    case WM_DESTROY:
        if (hwnd == window) windowDestroyed();
        break;
    case WM_TIMER:
        if (wParam != LOOK_TIMER) break;
        KillTimer(hwnd, LOOK_TIMER);
        lookForPads();
        return 0;
    case WM_DEVICECHANGE:  // a controller may have come or gone
        lookForPads();
        return TRUE;
    case WM_CHAR: {
        // A character beyond the 16-bit units comes as two messages.
        static char16_t firstHalf = 0;
        const char32_t character = joinUtf16(static_cast<char16_t>(wParam), firstHalf);
        if (character)
            keysPushKeystroke(characterKeystroke(character, lParam), startOptions.arrowKeys);
        return 0;
    }
    case WM_SYSCHAR:  // left-Alt combinations type nothing (and do not beep)
        return 0;
    case WM_KEYDOWN:
        if (lParam & KEY_WAS_DOWN) break;
        if (wParam == VK_F11) toggleFullscreen();
        if (const NamedKey arrow = arrowKey(wParam, lParam); arrow != NamedKey::NONE) {
            Keystroke press;
            press.named = arrow;
            press.leftAlt = keyDown(VK_LMENU);
            keysPushKeystroke(press, startOptions.arrowKeys);
        }
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN) {
            if (!(lParam & KEY_WAS_DOWN)) toggleFullscreen();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Alt or F10 alone would open the window menu from the keyboard,
        // which holds the game in its loop; the mouse still opens it.
        if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
        break;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED && hwnd == window) {
            sizeChanged(wParam, LOWORD(lParam), HIWORD(lParam));
            resized();
        }
        noteWindow();
        return 0;
    case WM_MOVE: noteWindow(); return 0;
    case WM_DPICHANGED:
        // The size the system proposes, or the desktop's scale's at the new
        // DPI for a window that has it still.
        if (!fullscreen) {
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            SIZE outer{r->right - r->left, r->bottom - r->top};
            programSizing = true;
            if (sizedForDesktopScale) {
                const UINT dpi = HIWORD(wParam);
                desktopArea = areaAt(dpi);
                outer = outerSize(desktopArea.cx, desktopArea.cy, WS_OVERLAPPEDWINDOW, dpi);
            }
            SetWindowPos(hwnd, nullptr, r->left, r->top, outer.cx, outer.cy,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            programSizing = false;
        }
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (fullscreen && LOWORD(lParam) == HTCLIENT) {
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        if (picture) {
            const RECT& r = paint.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, pictureDc, r.left, r.top,
                   SRCCOPY);
        }
        EndPaint(hwnd, &paint);
        return 0;
    }
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Handles every message waiting, without waiting for one; then whether the
// window is still there.
void pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    checkWindow();
}

// Blocks until a message arrives, or the controllers' poll is due, and
// handles them.
void waitForMessages() {
    const DWORD handles = padTimerRunning ? 1 : 0;
    if (MsgWaitForMultipleObjectsEx(handles, &padTimer, INFINITE, QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 &&
        handles)
        pollPads();
    pump();
}

// A timer that wakes a wait at its deadline within a fraction of a
// millisecond: the high-resolution kind where the system has it (Windows 10
// 1803 on), else a plain one with the system's timer period at 1 ms.
void makeTimer() {
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                   TIMER_ALL_ACCESS);
    if (timer) return;
    // winmm is loaded only here: linked in, it and what it brings would
    // cost every start some milliseconds under Wine.
    using PeriodFn = UINT(WINAPI*)(UINT);
    const HMODULE winmm = LoadLibraryW(L"winmm.dll");
    const auto beginPeriod = winmm ? reinterpret_cast<PeriodFn>(reinterpret_cast<void*>(
                                         GetProcAddress(winmm, "timeBeginPeriod")))
                                   : nullptr;
    if (beginPeriod) beginPeriod(1);
    timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    if (!timer) failOpen("cannot create a waitable timer: " + lastError());
}

// Arms the timer for the deadline on the kit's clock.
void armTimer(std::int64_t deadlineUs) {
    LARGE_INTEGER due;
    const std::int64_t left = deadlineUs - platformNowUs();
    due.QuadPart = -(left > 0 ? left * 10 : 1);  // relative, in 100 ns units
    SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
}

}  // namespace

void platformOpen() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (int i = 0; i < 16; ++i)
        mapped[i] = static_cast<std::uint32_t>(PALETTE[i].r) << 16 |
                    static_cast<std::uint32_t>(PALETTE[i].g) << 8 | PALETTE[i].b;
    makeTimer();
    // The picture's DC comes first: the window's first WM_SIZE fills it.
    pictureDc = CreateCompatibleDC(nullptr);
    if (!pictureDc) failOpen("cannot create a drawing context: " + lastError());

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(ICON_RESOURCE), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(ICON_RESOURCE), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.lpszClassName = L"KitWindow";
    if (!RegisterClassExW(&windowClass))
        failOpen("cannot register the window class: " + lastError());

    // The caption as UTF-8 to the system's UTF-16.
    wchar_t caption[256] = L"";
    MultiByteToWideChar(CP_UTF8, 0, BGI_WINDOW_CAPTION, -1, caption, 256);
    caption[255] = 0;

    RECT work{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    constexpr DWORD style = WINDOW_STYLE;
    // Made hidden at the work area's corner (or where the player left it)
    // at the size for the system's DPI, and sized again when the monitor it
    // is on has another.
    const Settings& kept = dataStartSettings();
    const UINT systemDpi = dpiOfSystem();
    const Settings at = kept.placeKept ? keptPlaceInPixels(systemDpi) : Settings{};
    const POINT corner = kept.placeKept ? POINT{at.left, at.top} : POINT{work.left, work.top};
    firstPlace = POINT{work.left, work.top};
    // A kept size is the player's; else the window has the desktop scale's.
    programSizing = true;
    sizedForDesktopScale = !kept.placeKept;
    desktopArea = areaAt(systemDpi);
    const SIZE outer = kept.placeKept ? outerSize(at.width, at.height, style, systemDpi)
                                      : outerSize(desktopArea.cx, desktopArea.cy, style, systemDpi);
    window = CreateWindowExW(0, windowClass.lpszClassName, caption, style, corner.x, corner.y,
                             outer.cx, outer.cy, nullptr, nullptr, instance, nullptr);
    if (!window) failOpen("cannot create the window: " + lastError());
    if (const UINT dpi = dpiOf(window); dpi != systemDpi) {
        desktopArea = areaAt(dpi);
        const SIZE o = kept.placeKept ? outerSize(MulDiv(kept.width, dpi, USER_DEFAULT_SCREEN_DPI),
                                                  MulDiv(kept.height, dpi, USER_DEFAULT_SCREEN_DPI),
                                                  style, dpi)
                                      : outerSize(desktopArea.cx, desktopArea.cy, style, dpi);
        SetWindowPos(window, nullptr, corner.x, corner.y, o.cx, o.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    programSizing = false;
    noteWindow();
    // Shown without a paint of its own: the first present puts the title on
    // it, and the paint that comes with the showing then finds it there.
    ShowWindow(window, SW_SHOWNORMAL);
    // Shown at its own size first, so that a window manager knows where it
    // goes back to.
    if (kept.maximised) ShowWindow(window, SW_MAXIMIZE);
    watchXWindow = GetPropW(window, WINE_X_WINDOW) != nullptr;
    SetTimer(window, LOOK_TIMER, LOOK_MS, nullptr);
    resized();
    if (kept.fullscreen) toggleFullscreen();
    dataWatchWindow(windowNow);
    std::atexit(dataClose);
}

// The player's data in %APPDATA%\QUORVEL.
const Storage& platformStorage() {
    static const Storage storage = windowsStorage(BGI_PROGRAM_NAME);
    return storage;
}

// Each changed rectangle is copied into the picture, then each is put on
// the window through one device context.
void platformPresent(const Rect* changed, int count) {
    if (!picture || count <= 0) return;
    GdiFlush();  // GDI may still be reading the bits
    const PixelBuffer to{reinterpret_cast<std::uint8_t*>(pictureBits), pictureWidth, pictureHeight,
                         pictureWidth * 4, 4};
    Rect wrote[DIRTY_RECTS];
    const int n = copyScaledAll(canvas, changed, count, placement, mapped, to, wrote);
    if (n == 0 || IsIconic(window)) return;
    HDC dc = GetDC(window);
    for (int i = 0; i < n; ++i)
        BitBlt(dc, wrote[i].left, wrote[i].top, wrote[i].right - wrote[i].left,
               wrote[i].bottom - wrote[i].top, pictureDc, wrote[i].left, wrote[i].top, SRCCOPY);
    ReleaseDC(window, dc);
}

// The controllers, while one is connected, are read here when their poll
// is due, so that a delay is woken only by its deadline and the messages:
// in play the next kbhit comes within a turn.
void platformPoll() {
    if (padTimerRunning && WaitForSingleObject(padTimer, 0) == WAIT_OBJECT_0) pollPads();
    pump();
}

// A delay under way stands still while the window is minimised: its
// deadline moves on by the time the window was away. Otherwise it is one
// wait for the high-resolution timer, armed once for the deadline, or a
// message, which is served before the wait goes on. Under Wine a waiter
// wakes, as measured, on whole milliseconds counted from the server's last
// request, so any wait of its own on the way (a timeout, a second arming)
// puts the wake-up up to a millisecond past the deadline: one arming,
// followed at once by the one wait, ends within a fraction of a
// millisecond of it, as a bare timer wait does. Messages already queued end the wait at once
// (MWMO_INPUTAVAILABLE), so no service comes before it; those that come
// as the timer ends it wait for the next service call.
void platformWaitUntil(std::int64_t deadlineUs) {
    if (deadlineUs <= platformNowUs()) {
        pump();
        return;
    }
    bool armed = false;
    for (;;) {
        if (IsIconic(window)) {
            const std::int64_t awayFrom = platformNowUs();
            while (IsIconic(window)) waitForMessages();
            deadlineUs += platformNowUs() - awayFrom;
            armed = false;
            continue;
        }
        if (deadlineUs <= platformNowUs()) return;
        if (!armed) armTimer(deadlineUs);
        // The timer is spent once it has woken a wait: a wake-up a little
        // before the deadline on the counter arms it again.
        const DWORD woke =
            MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        armed = woke != WAIT_OBJECT_0;
        if (armed) pump();  // a message (WAIT_OBJECT_0 + 1)
    }
}

// Ends as the close box does, after the line where the program's messages
// go (message.h).
void platformEnd(int status, const char* line) {
    if (line) showMessage(std::string(BGI_PROGRAM_NAME) + ": " + line + "\n", status != 0);
    std::fflush(nullptr);
    ExitProcess(static_cast<UINT>(status));
}

void platformWaitForKey() {
    pump();
    while (keysEmpty()) waitForMessages();
}

// The performance counter, the clock the timer is armed from.
std::int64_t platformNowUs() {
    static const std::int64_t frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<std::int64_t>(f.QuadPart);
    }();
    LARGE_INTEGER c;
    QueryPerformanceCounter(&c);
    const std::int64_t ticks = c.QuadPart;
    return ticks / frequency * 1000000 + ticks % frequency * 1000000 / frequency;
}

}  // namespace kit
