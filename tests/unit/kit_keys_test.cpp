// The key queue as getch and kbhit show it: first in, first out, at most 255
// waiting keys with the oldest dropped, every code 0-255 unchanged.
#include "graphics/kit_testing.h"
#include "support/headless_fixture.h"

namespace {

using KitKeys = KitTest;

TEST_F(KitKeys, KeysComeOutInTheOrderTheyArrived) {
    for (unsigned char c : std::string("q,.8246 ")) kit::headlessKeyAt(0, c);
    delay(1);
    ASSERT_TRUE(kbhit());
    std::string got;
    while (kbhit()) got += static_cast<char>(getch());
    EXPECT_EQ(got, "q,.8246 ");
}

TEST_F(KitKeys, KbhitRemovesNothing) {
    kit::headlessKeyAt(0, 'y');
    delay(0);
    EXPECT_TRUE(kbhit());
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'y');
    EXPECT_FALSE(kbhit());
}

TEST_F(KitKeys, AtMost255KeysWaitAndAFullQueueDropsItsOldest) {
    struct Case {
        int arriving, kept;
    };
    // Up to 255 all stay; each key beyond pushes out the oldest waiting one.
    for (Case c : {Case{254, 254}, Case{255, 255}, Case{256, 255}, Case{300, 255}}) {
        SCOPED_TRACE(::testing::Message() << c.arriving << " keys arriving");
        SetUp();
        // They all arrive during one delay.
        for (int i = 0; i < c.arriving; ++i) kit::headlessKeyAt(5, i % 256);
        delay(10);
        EXPECT_EQ(kit::keysCount(), c.kept);
        for (int i = c.arriving - c.kept; i < c.arriving; ++i) {
            ASSERT_EQ(getch(), i % 256) << "key " << i;
        }
        EXPECT_FALSE(kbhit());
    }
}

TEST_F(KitKeys, EveryCodeFromZeroTo255PassesUnchanged) {
    for (int code = 0; code < 256; ++code) kit::headlessKeyOnWait(code);
    for (int code = 0; code < 256; ++code) ASSERT_EQ(getch(), code);

    // And through the queue with others waiting behind them, in two halves
    // that each fit into it.
    for (int half = 0; half < 2; ++half) {
        for (int code = half * 128; code < half * 128 + 128; ++code) kit::headlessKeyAt(1, code);
        delay(1);
        for (int code = half * 128; code < half * 128 + 128; ++code) ASSERT_EQ(getch(), code);
    }
}

}  // namespace
