// The Win32 window floor: the least a Windows program does to show the
// title's blue box, to set the game's start beside. It opens a window whose
// drawing area is 640 x 480 at the top-left of the work area, as the game's
// does, paints a 640 x 480 picture (black, the blue box from (100, 100) to
// (540, 340)) through a DIB when the window is first painted, and waits for
// messages until it is closed or killed. No resources, no manifest, only
// kernel32, user32 and gdi32: what is left of its start is Wine's (or the
// system's) own.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>

namespace {

constexpr int WIDTH = 640, HEIGHT = 480;
std::uint32_t pixels[HEIGHT][WIDTH];

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE: ExitProcess(0);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = WIDTH;
        info.bmiHeader.biHeight = -HEIGHT;  // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, WIDTH, HEIGHT, 0, 0, 0, HEIGHT, pixels, &info, DIB_RGB_COLORS);
        EndPaint(hwnd, &paint);
        return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    for (int y = 100; y < 340; ++y)
        for (int x = 100; x < 540; ++x) pixels[y][x] = 0x0000FF;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"FloorWindow";
    if (!RegisterClassExW(&windowClass)) return 1;
    RECT work{0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    RECT outer{0, 0, WIDTH, HEIGHT};
    AdjustWindowRectEx(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0);
    HWND window = CreateWindowExW(
        0, windowClass.lpszClassName, L"QUORVEL FLOOR", WS_OVERLAPPEDWINDOW, work.left, work.top,
        outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}
