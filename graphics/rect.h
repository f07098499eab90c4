// A region of the canvas, half-open: left <= x < right, top <= y < bottom.
// Its own header, so that the line rule and the font converter need nothing
// else of the canvas.
#pragma once

namespace kit {

struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

}  // namespace kit
