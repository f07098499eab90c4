// The probe's lines as the C++ drivers read them (probe.h).
#pragma once

#include "graphics/rect.h"

#include <optional>
#include <string>
#include <vector>

// "present HASH l,t,r,b ...".
struct PresentLine {
    std::string hash;
    std::vector<kit::Rect> rects;
    // The pixels the rectangles cover, counted once each time they are named.
    long area() const;
};

// "tick N AT US HASH".
struct TickLine {
    int n = 0;
    long long at = 0, us = 0;
    std::string hash;
};

// The line read as such, or nothing when it is not one.
std::optional<PresentLine> presentLine(const std::string& line);
std::optional<TickLine> tickLine(const std::string& line);
