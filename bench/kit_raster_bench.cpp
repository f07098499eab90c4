// The kit's raster work on the headless canvas: one playfield cell as the
// game paints it, and one status line of 21 characters on its opaque box.
#include "graphics/graphics.h"
#include "graphics/kit_testing.h"

#include <benchmark/benchmark.h>

namespace {

void openHeadless() {
    kit::headlessReset();
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
}

// The colour alternates so that every bar really rewrites its pixels.
void BM_BarOneCell(benchmark::State& state) {
    openHeadless();
    int colour = 0;
    for (auto _ : state) {
        colour = colour == GREEN ? LIGHTGREEN : GREEN;
        setcolor(colour);
        setfillstyle(SOLID_FILL, colour);
        bar(320, 200, 330, 210);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BarOneCell);

void BM_OuttextxyLine21(benchmark::State& state) {
    openHeadless();
    const char* lines[2] = {"Score: 1234567890    ", "Score: 2147483647    "};
    static_assert(sizeof "Score: 1234567890    " == 22);
    int i = 0;
    for (auto _ : state) {
        setcolor(WHITE);
        outtextxy(400, 0, lines[i ^= 1]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OuttextxyLine21);

}  // namespace
