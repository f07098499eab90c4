// What the conveniences type: each control a key the game reads for what
// the control means, the page's names for them, and the rule of a move's
// direction that a stick and a swipe follow.
#include "game/game_state.h"
#include "graphics/kit_testing.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using kit::Control;

// The directions steer the serpent that way; A and Start answer "Press
// SPACE to continue"; B quits a game and declines another; Y plays again
// and X declines.
TEST(KitControls, EachControlTypesAKeyTheGameReadsForIt) {
    const struct {
        Control control;
        Direction heading;
    } directions[] = {
        {Control::UP, DIR_UP},
        {Control::DOWN, DIR_DOWN},
        {Control::LEFT, DIR_LEFT},
        {Control::RIGHT, DIR_RIGHT},
    };
    for (const auto& d : directions) {
        // Heading the other way from each, so that the key must turn it.
        GameState state;
        state.direction = d.heading == DIR_UP ? DIR_DOWN : DIR_UP;
        state.roundActive = true;
        applyPlayKey(state, kit::controlCode(d.control));
        EXPECT_EQ(state.direction, d.heading) << static_cast<int>(d.control);
        EXPECT_TRUE(state.roundActive);
    }
    for (Control go : {Control::A, Control::START})
        EXPECT_EQ(continueAnswer(kit::controlCode(go)), ANSWER_YES) << static_cast<int>(go);

    const int quit = kit::controlCode(Control::B);
    GameState playing;
    playing.roundActive = true;
    applyPlayKey(playing, quit);
    EXPECT_FALSE(playing.roundActive) << "B did not end the game";
    EXPECT_EQ(continueAnswer(quit), ANSWER_NO);
    EXPECT_EQ(playAgainAnswer(quit), ANSWER_NO);

    EXPECT_EQ(playAgainAnswer(kit::controlCode(Control::Y)), ANSWER_YES);
    EXPECT_EQ(playAgainAnswer(kit::controlCode(Control::X)), ANSWER_NO);
    EXPECT_EQ(kit::controlCode(Control::NONE), -1);
}

TEST(KitControls, ThePageNamesEachControl) {
    const struct {
        const char* name;
        Control control;
    } cases[] = {
        {"up", Control::UP},       {"down", Control::DOWN},   {"left", Control::LEFT},
        {"right", Control::RIGHT}, {"a", Control::A},         {"b", Control::B},
        {"x", Control::X},         {"y", Control::Y},         {"start", Control::START},
        {"Up", Control::NONE},     {"A", Control::NONE},      {"", Control::NONE},
        {"yes", Control::NONE},    {"starts", Control::NONE}, {"none", Control::NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::controlNamed(c.name, std::strlen(c.name)), c.control) << c.name;
    // Only the given bytes count.
    EXPECT_EQ(kit::controlNamed("upper", 2), Control::UP);
    EXPECT_EQ(kit::controlNamed("start", 4), Control::NONE);
}

// A stick's axes against its dead zone, and a swipe's CSS pixels against
// its threshold: right and down positive, the larger axis wins, a tie goes
// to the vertical axis.
TEST(KitControls, AMoveGoesTheWayOfItsLargerAxisOnceItIsFarEnough) {
    const struct {
        double x, y, threshold;
        Control direction;
    } cases[] = {
        {0, 0, kit::STICK_DEAD_ZONE, Control::NONE},
        {0.49, -0.49, kit::STICK_DEAD_ZONE, Control::NONE},
        {0.5, 0, kit::STICK_DEAD_ZONE, Control::RIGHT},
        {-0.5, 0, kit::STICK_DEAD_ZONE, Control::LEFT},
        {0, 0.5, kit::STICK_DEAD_ZONE, Control::DOWN},
        {0, -0.5, kit::STICK_DEAD_ZONE, Control::UP},
        {0.9, -0.3, kit::STICK_DEAD_ZONE, Control::RIGHT},
        {-0.7, 0.6, kit::STICK_DEAD_ZONE, Control::LEFT},
        {-0.2, 0.9, kit::STICK_DEAD_ZONE, Control::DOWN},
        {0.3, -1, kit::STICK_DEAD_ZONE, Control::UP},
        {0.6, 0.6, kit::STICK_DEAD_ZONE, Control::DOWN},
        {-0.6, -0.6, kit::STICK_DEAD_ZONE, Control::UP},
        {-1, 0.999, kit::STICK_DEAD_ZONE, Control::LEFT},
        {29.9, 0, kit::SWIPE_CSS_PX, Control::NONE},
        {-29.5, 29.5, kit::SWIPE_CSS_PX, Control::NONE},
        {30, 0, kit::SWIPE_CSS_PX, Control::RIGHT},
        {-12, 31, kit::SWIPE_CSS_PX, Control::DOWN},
        {-60, 45, kit::SWIPE_CSS_PX, Control::LEFT},
        {0, -30, kit::SWIPE_CSS_PX, Control::UP},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::directionOf(c.x, c.y, c.threshold), c.direction)
            << c.x << ", " << c.y << " against " << c.threshold;
}

// One stick moved about, each step with the direction it types: one key a
// change of direction, none within a direction, inside the dead zone or
// back at rest, and the same direction again after a rest.
TEST(KitControls, AStickTypesEachChangeOfDirectionOnce) {
    const struct {
        double x, y;
        Control typed;
    } moves[] = {
        {0, -0.9, Control::UP},      {0.2, -1, Control::NONE},   {0, 0, Control::NONE},
        {0, -0.8, Control::UP},      {0.3, 0.2, Control::NONE},  {0.9, 0.1, Control::RIGHT},
        {0.95, -0.3, Control::NONE}, {-0.7, 0.6, Control::LEFT}, {-0.2, 0.9, Control::DOWN},
        {-0.9, 0.2, Control::LEFT},  {0, 0, Control::NONE},      {-0.9, 0, Control::LEFT},
    };
    Control pointed = Control::NONE;
    for (const auto& m : moves)
        EXPECT_EQ(kit::stickMoved(pointed, m.x, m.y), m.typed) << "stick at " << m.x << ", " << m.y;
    EXPECT_EQ(pointed, Control::LEFT);
}

}  // namespace
