// The headless backend: the virtual clock, keys at given times or on a wait,
// the empty-script failure, presents only when something changed, the hook
// that sees its waits and the kit's observer of its presents.
#include "graphics/keyqueue.h"
#include "support/headless_fixture.h"

#include <vector>

namespace {

using KitHeadless = KitTest;

TEST_F(KitHeadless, DelayAdvancesTheVirtualClockByExactlyItsMilliseconds) {
    EXPECT_EQ(kit::headlessNowUs(), 0);
    delay(160);
    delay(10);
    delay(0);
    EXPECT_EQ(kit::headlessNowMs(), 170);
    EXPECT_EQ(kit::headlessNowUs(), 170000);
    kbhit();
    kit::headlessKeyOnWait('x');
    getch();
    EXPECT_EQ(kit::headlessNowUs(), 170000) << "kbhit and an answered getch take no time";
}

TEST_F(KitHeadless, TimedKeysArriveWhenTheClockReachesThem) {
    kit::headlessKeyAt(100, 'a');
    kit::headlessKeyAt(100, 'b');  // same time: kept in order
    kit::headlessKeyAt(40, 'c');
    delay(39);
    EXPECT_FALSE(kbhit());
    delay(1);
    EXPECT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'c');
    delay(59);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(kit::headlessPendingKeys(), 2);
    delay(1);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(kit::headlessPendingKeys(), 0);
}

TEST_F(KitHeadless, GetchWaitsForTheNextTimedKeyBeforeScriptedOnes) {
    kit::headlessKeysOnWait("w");
    kit::headlessKeyAt(250, 't');
    EXPECT_EQ(getch(), 't');
    EXPECT_EQ(kit::headlessNowMs(), 250);
    EXPECT_EQ(getch(), 'w');
    EXPECT_EQ(kit::headlessNowMs(), 250);
}

TEST_F(KitHeadless, KeysOnWaitAreTakenOnlyByAWaitingGetch) {
    kit::headlessKeysOnWait("yn");
    delay(1000);
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(getch(), 'y');
    EXPECT_FALSE(kbhit());
    EXPECT_EQ(getch(), 'n');
}

TEST_F(KitHeadless, GetchOnAnEmptyScriptThrowsInsteadOfHanging) {
    EXPECT_FALSE(kbhit());
    delay(50);
    try {
        getch();
        FAIL() << "getch returned on an empty script";
    } catch (const kit::KeyScriptEmpty& e) {
        EXPECT_NE(std::string(e.what()).find("getch"), std::string::npos) << e.what();
    }
    // A queued key is still returned without touching the script.
    kit::headlessKeyAt(0, 'k');
    delay(0);
    EXPECT_EQ(getch(), 'k');
    EXPECT_THROW(getch(), kit::KeyScriptEmpty);
}

TEST_F(KitHeadless, PresentsOncePerServiceCallAndOnlyAfterAChange) {
    const int opened = kit::headlessPresentCount();
    EXPECT_EQ(opened, 0) << "initgraph presents nothing before the program's first picture";
    kbhit();
    delay(10);
    EXPECT_EQ(kit::headlessPresentCount(), opened) << "nothing changed";

    // Many drawing calls, one service call: one present.
    for (int i = 0; i < 50; ++i) fillBox(i % 15 + 1, i * 10, 100, i * 10 + 10, 110);
    setcolor(WHITE);
    outtextxy(0, 0, "Speed: 150  ");
    line(0, 300, 600, 310);
    EXPECT_EQ(kit::headlessPresentCount(), opened) << "drawing alone presents nothing";
    delay(10);
    EXPECT_EQ(kit::headlessPresentCount(), opened + 1);

    // Drawing what is already there changes no pixel.
    fillBox(1, 0, 100, 10, 110);
    setcolor(WHITE);
    outtextxy(0, 0, "Speed: 150  ");
    fillBox(BLACK, 0, 400, 640, 480);
    kbhit();
    EXPECT_EQ(kit::headlessPresentCount(), opened + 1);

    // kbhit leaves a change to the next delay or getch until it has waited
    // a frame (16 ms), so a program that only polls still shows it.
    fillBox(RED, 0, 400, 1, 401);
    kbhit();
    kit::headlessSpendMs(15);
    kbhit();
    EXPECT_EQ(kit::headlessPresentCount(), opened + 1) << "the change has waited 15 ms";
    kit::headlessSpendMs(1);
    kbhit();
    EXPECT_EQ(kit::headlessPresentCount(), opened + 2) << "the change has waited 16 ms";
    // A change drawn after a present waits its own frame.
    fillBox(RED, 0, 401, 1, 402);
    kbhit();
    EXPECT_EQ(kit::headlessPresentCount(), opened + 2);

    // getch and delay present a change at once.
    outtextxy(0, 0, "Speed: 5  ");
    kit::headlessKeyOnWait(' ');
    getch();
    EXPECT_EQ(kit::headlessPresentCount(), opened + 3);
    cleardevice();
    delay(0);
    EXPECT_EQ(kit::headlessPresentCount(), opened + 4);
}

TEST_F(KitHeadless, TheChangedRegionBoundsExactlyThePixelsThatChanged) {
    kbhit();
    fillBox(BLUE, 100, 50, 110, 60);
    line(300, 200, 305, 198);
    // Apart, the bar and the line are two rectangles.
    const kit::DirtyRegion& d = kit::canvas.dirty;
    ASSERT_EQ(d.count, 2);
    const kit::Rect& a = d.rects[0];
    const kit::Rect& b = d.rects[1];
    EXPECT_EQ(a.left, 100);
    EXPECT_EQ(a.top, 50);
    EXPECT_EQ(a.right, 110);
    EXPECT_EQ(a.bottom, 60);
    EXPECT_EQ(b.left, 300);
    EXPECT_EQ(b.top, 198);
    EXPECT_EQ(b.right, 305);
    EXPECT_EQ(b.bottom, 201);
}

// The wait hook sees every wait before its keys arrive and its clock moves;
// the cap ends a run that would go past it.
TEST_F(KitHeadless, WaitHookSeesEveryWaitAndTheCapEndsTheRun) {
    struct Seen {
        kit::HeadlessWait wait;
        std::int64_t nowMs;
        int queued;
    };
    static std::vector<Seen> seen;
    seen.clear();
    kit::headlessOnWait(
        [](kit::HeadlessWait wait, void*) {
            seen.push_back({wait, kit::headlessNowMs(), kit::keysCount()});
        },
        nullptr);
    kit::headlessKeyAt(30, 'a');
    kit::headlessKeyOnWait('w');
    delay(40);
    kbhit();
    getch();
    getch();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].wait, kit::HeadlessWait::DEADLINE);
    EXPECT_EQ(seen[0].nowMs, 0);
    EXPECT_EQ(seen[0].queued, 0);
    EXPECT_EQ(seen[1].wait, kit::HeadlessWait::PENDING);
    EXPECT_EQ(seen[1].queued, 1);
    EXPECT_EQ(seen[2].wait, kit::HeadlessWait::KEY);
    EXPECT_EQ(seen[2].nowMs, 40);

    kit::headlessCapRun(100, 2);
    EXPECT_EQ(kit::headlessDelayCount(), 1);
    delay(10);
    EXPECT_THROW(delay(10), kit::RunCapReached) << "a third delay passes the cap of two";
    kit::headlessReset();
    kit::headlessCapRun(100, 1000);
    delay(100);
    EXPECT_THROW(delay(1), kit::RunCapReached) << "the clock may not pass 100 ms";
    kit::headlessKeyAt(150, 'x');
    EXPECT_THROW(getch(), kit::RunCapReached) << "nor jump past it to a key";
}

// The kit's present observer runs after every present, with the canvas as
// it was shown and the rectangles the backend was given, and no longer once
// the kit is reset.
TEST_F(KitHeadless, PresentObserverSeesEveryPresentWithTheCanvasAsShown) {
    static std::vector<int> shown;  // the colour at (5, 5) at each present
    shown.clear();
    kit::observePresents([](const kit::Rect* changed, int count) {
        const kit::DirtyRegion& given = kit::headlessLastPresent();
        EXPECT_EQ(count, given.count);
        for (int i = 0; i < count && i < given.count; ++i) {
            EXPECT_EQ(changed[i].left, given.rects[i].left);
            EXPECT_EQ(changed[i].top, given.rects[i].top);
            EXPECT_EQ(changed[i].right, given.rects[i].right);
            EXPECT_EQ(changed[i].bottom, given.rects[i].bottom);
        }
        shown.push_back(pixel(5, 5));
    });
    const int before = kit::headlessPresentCount();
    fillBox(RED, 0, 0, 10, 10);
    delay(10);
    fillBox(BLUE, 0, 0, 10, 10);
    kit::headlessKeyOnWait('k');
    getch();
    delay(10);  // nothing changed: no present
    fillBox(GREEN, 0, 0, 10, 10);
    kbhit();
    kit::headlessSpendMs(16);
    kbhit();
    EXPECT_EQ(shown, (std::vector<int>{RED, BLUE, GREEN}));
    EXPECT_EQ(kit::headlessPresentCount() - before, 3);

    kit::headlessReset();
    fillBox(YELLOW, 0, 0, 10, 10);
    delay(0);
    EXPECT_EQ(kit::headlessPresentCount(), 1);
    EXPECT_EQ(shown.size(), 3u) << "headlessReset removes the observer";
}

}  // namespace
