// The window floor: the least an SDL program does to show a picture, to
// set the game's figures beside. It opens a 640 x 480 window at the
// top-left through the window's own surface, as the kit does, fills the
// surface black with the title's blue box on it, presents once and waits
// until it is closed or killed. With "fullscreen" the window covers the
// screen first (the desktop's mode, as the game's F11), the box then drawn
// at the scale the game would show it.
#include <SDL.h>

#include <algorithm>
#include <cstring>

int main(int argc, char** argv) {
    const bool fullscreen = argc > 1 && std::strcmp(argv[1], "fullscreen") == 0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window =
        SDL_CreateWindow("QUORVEL FLOOR", 0, 0, 640, 480,
                         SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) return 1;
    if (fullscreen) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        // The surface of the new size comes with the resize.
        SDL_Event e;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        for (int i = 0; i < 200 && w == 640 && h == 480; ++i) {
            SDL_WaitEventTimeout(&e, 10);
            SDL_GetWindowSize(window, &w, &h);
        }
    }
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) return 1;
    const int scale = std::max(1, std::min(surface->w / 640, surface->h / 480));
    const int left = (surface->w - 640 * scale) / 2, top = (surface->h - 480 * scale) / 2;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_Rect box{left + 100 * scale, top + 100 * scale, 440 * scale, 240 * scale};
    SDL_FillRect(surface, &box, SDL_MapRGB(surface->format, 0, 0, 255));
    SDL_UpdateWindowSurface(window);
    SDL_Event e;
    while (SDL_WaitEvent(&e))
        if (e.type == SDL_QUIT) break;
    return 0;
}
