// Reads the probe's present and tick lines.
#include "probe_lines.h"

#include <sstream>

// Turns the probe's text lines back into values, giving nothing for a line that starts with
// another word, and sums the area of a present's rectangles.
long PresentLine::area() const {
    long sum = 0;
    for (const kit::Rect& r : rects)
        sum += static_cast<long>(r.right - r.left) * (r.bottom - r.top);
    return sum;
}

std::optional<PresentLine> presentLine(const std::string& line) {
    std::istringstream words(line);
    std::string word, rect;
    PresentLine present;
    if (!(words >> word >> present.hash) || word != "present") return std::nullopt;
    while (words >> rect) {
        kit::Rect r;
        char c1 = 0, c2 = 0, c3 = 0;
        std::istringstream(rect) >> r.left >> c1 >> r.top >> c2 >> r.right >> c3 >> r.bottom;
        // The separators start as 0, so a word cut short, such as "1,2", leaves c2 at 0 and the
        // whole line is refused.
        if (c1 != ',' || c2 != ',' || c3 != ',') return std::nullopt;
        present.rects.push_back(r);
    }
    return present;
}

std::optional<TickLine> tickLine(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    TickLine tick;
    if (!(words >> word >> tick.n >> tick.at >> tick.us >> tick.hash) || word != "tick")
        return std::nullopt;
    return tick;
}
