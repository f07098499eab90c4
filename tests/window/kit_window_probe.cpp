// A program on the window kit for the window tests: draws the known picture,
// says "ready", then prints every key code it reads, one a line. It takes
// the window program's options; KIT_WINDOW_PROBE_WAIT chooses its wait:
//   (unset)  waits in getch; key '!' draws a change
//   delay    polls with kbhit and waits in delay(20)
#include "graphics/graphics.h"
#include "test_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Names of its own, so the window tests see that the kit takes them from
// the program.
const char* const BGI_WINDOW_CAPTION = "KIT WINDOW PROBE";
const char* const BGI_PROGRAM_NAME = "kit_window_probe";

int main() {
    const char* wait = std::getenv("KIT_WINDOW_PROBE_WAIT");
    const bool delayMode = wait && std::strcmp(wait, "delay") == 0;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    drawTestPicture();
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        if (delayMode) {
            while (kbhit()) std::printf("%d\n", getch());
            std::fflush(stdout);
            delay(20);
            continue;
        }
        int key = getch();
        std::printf("%d\n", key);
        std::fflush(stdout);
        if (key == '!') drawTestChange();
    }
}
