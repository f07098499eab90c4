// A program on the Windows kit for the pause test: opens the window, says
// "ready", then makes one delay of the given milliseconds (3000 unless
// given) and prints how long it took on the kit's clock, in milliseconds.
//   windows_pause_probe [MS]
#include "graphics/graphics.h"
#include "graphics/platform.h"

#include <cstdio>
#include <cstdlib>

const char* const BGI_WINDOW_CAPTION = "PAUSE PROBE";
const char* const BGI_PROGRAM_NAME = "windows_pause_probe";

int main(int argc, char** argv) {
    const unsigned ms = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 3000;
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    std::printf("ready\n");
    std::fflush(stdout);
    const std::int64_t start = kit::platformNowUs();
    delay(ms);
    std::printf("%lld\n", static_cast<long long>((kit::platformNowUs() - start) / 1000));
    return 0;
}
