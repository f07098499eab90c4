// The conveniences' table and the rule of a stick.
#include "graphics/controls.h"

#include <cmath>
#include <cstring>

namespace kit {

namespace {

// A and START type the same space, so the table leads from a control or a name to its row, not
// from a code back to one control.
constexpr struct {
    Control control;
    const char* name;
    int code;
} CONTROLS[] = {
    {Control::UP, "up", '8'},       {Control::DOWN, "down", '2'}, {Control::LEFT, "left", '4'},
    {Control::RIGHT, "right", '6'}, {Control::A, "a", ' '},       {Control::START, "start", ' '},
    {Control::B, "b", 27},          {Control::Y, "y", 'y'},       {Control::X, "x", 'n'},
};

}  // namespace

int controlCode(Control control) {
    for (const auto& c : CONTROLS)
        if (c.control == control) return c.code;
    return -1;
}

Control controlNamed(const char* name, std::size_t length) {
    for (const auto& c : CONTROLS)
        if (std::strlen(c.name) == length && std::memcmp(c.name, name, length) == 0)
            return c.control;
    return Control::NONE;
}

Control directionOf(double x, double y, double threshold) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    if (ax < threshold && ay < threshold) return Control::NONE;
    // With both axes at 0.6 neither is larger, so this test fails and the sign of y picks DOWN.
    if (ax > ay) return x > 0 ? Control::RIGHT : Control::LEFT;
    return y > 0 ? Control::DOWN : Control::UP;
}

Control stickMoved(Control& pointed, double x, double y) {
    const Control now = directionOf(x, y, STICK_DEAD_ZONE);
    // A stick swung from LEFT straight to UP types UP once; held there, now equals pointed and
    // nothing is typed, and at rest now is itself NONE.
    const Control typed = now != pointed ? now : Control::NONE;
    pointed = now;
    return typed;
}

}  // namespace kit
