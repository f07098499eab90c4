// Converts a Hershey font file (.jhf) into the kit's glyph table, scaled to
// the 20-pixel text height, and rasterizes each glyph's strokes into the
// pixels they set, as C++ source. Run by the build; the game never reads a
// font file, and draws text without stepping a stroke.
//
// A .jhf record is: glyph number (5 columns), vertex count (3 columns), then
// the vertices as pairs of characters, each coordinate being its distance
// from 'R'. The first pair holds the left and right side bearings; " R" lifts
// the pen. Long records may wrap onto following lines.
#include "graphics/raster_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The text box is 20 pixels high. Hershey y -13 (just above the capitals and
// ascenders, which reach -12) maps to its first row and +16 (the deepest
// descender) to its last, leaving a row between lines stacked 20 pixels apart.
constexpr int BOX_HEIGHT = 20;
constexpr int Y_TOP = -13;
constexpr int Y_BOTTOM = 16;
constexpr double SCALE_Y = (BOX_HEIGHT - 1.0) / (Y_BOTTOM - Y_TOP);
// The horizontal scale is chosen from the data so that the advances over
// printable ASCII average this many pixels.
constexpr double MEAN_ADVANCE = 14.0;

struct Point {
    int x, y;
    bool penUp;
};

struct Glyph {
    int left = 0, right = 0;  // side bearings, Hershey units
    std::vector<Point> points;
    int advance = 0;            // pixels
    std::vector<Point> pixels;  // the points in pixels
    std::vector<Point> raster;  // the pixels the strokes set, row by row
};

int coord(char c) { return c - 'R'; }

bool parseGlyph(const std::string& body, Glyph& out) {
    if (body.size() < 2) return false;
    out.left = coord(body[0]);
    out.right = coord(body[1]);
    bool penUp = true;
    for (std::size_t i = 2; i + 1 < body.size(); i += 2) {
        if (body[i] == ' ' && body[i + 1] == 'R') {
            penUp = true;
            continue;
        }
        out.points.push_back({coord(body[i]), coord(body[i + 1]), penUp});
        penUp = false;
    }
    // Some records carry equal bearings (a zero advance, the 'J' of Roman
    // Triplex among them): give such a glyph its ink width plus the left
    // bearing's margin on each side.
    if (out.right <= out.left && !out.points.empty()) {
        int minX = out.points[0].x, maxX = minX;
        for (const Point& p : out.points) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
        }
        int margin = std::max(0, minX - out.left);
        out.right = maxX + margin;
    }
    return true;
}

// Scales a glyph to pixels. Glyphs taller than the box (brackets, braces,
// the bar, the slash, the dollar) are squeezed into it rather than cut, and
// ink that rounds onto the next glyph's first column is pulled back by it.
void scaleGlyph(Glyph& g, double scaleX) {
    g.advance = static_cast<int>(std::lround((g.right - g.left) * scaleX));
    int top = Y_TOP, bottom = Y_BOTTOM;
    for (const Point& p : g.points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    double squeeze = static_cast<double>(Y_BOTTOM - Y_TOP) / (bottom - top);
    for (const Point& p : g.points) {
        double y = Y_TOP + (p.y - top) * squeeze;
        int px = static_cast<int>(std::lround((p.x - g.left) * scaleX));
        int py = static_cast<int>(std::lround((y - Y_TOP) * SCALE_Y));
        px = std::clamp(px, 0, std::max(0, g.advance - 1));
        py = std::clamp(py, 0, BOX_HEIGHT - 1);
        g.pixels.push_back({px, py, p.penUp});
    }
}

// Rasterizes the glyph's strokes within its own box (advance x box height,
// which holds every scaled point) by the canvas's line rule. Strokes are
// polylines; each segment leaves out its final point and the next one
// starts there, so only a stroke's last point is added.
void rasterizeGlyph(Glyph& g) {
    const int width = std::max(1, g.advance);
    std::vector<unsigned char> box(static_cast<std::size_t>(width * BOX_HEIGHT), 0);
    const kit::Rect clip{0, 0, width, BOX_HEIGHT};
    auto put = [&box, width](int x, int y) { box[static_cast<std::size_t>(y * width + x)] = 1; };
    const std::vector<Point>& pts = g.pixels;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i + 1 < pts.size() && !pts[i + 1].penUp) {
            kit::rasterLine(pts[i].x, pts[i].y, pts[i + 1].x, pts[i + 1].y, clip, put);
        } else {
            put(pts[i].x, pts[i].y);
        }
    }
    for (int y = 0; y < BOX_HEIGHT; ++y)
        for (int x = 0; x < width; ++x)
            if (box[static_cast<std::size_t>(y * width + x)]) g.raster.push_back({x, y, false});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: fontgen FONT.jhf OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "fontgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<Glyph> glyphs;
    std::string line, record;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        record += line;
        if (record.size() < 8) continue;
        int count = std::atoi(record.substr(5, 3).c_str());
        if (record.size() < 8 + 2 * static_cast<std::size_t>(count)) continue;  // wrapped
        Glyph g;
        if (!parseGlyph(record.substr(8, 2 * count), g)) {
            std::cerr << "fontgen: bad record: " << record << "\n";
            return 1;
        }
        glyphs.push_back(g);
        record.clear();
    }
    constexpr std::size_t needed = 95;
    if (glyphs.size() < needed) {
        std::cerr << "fontgen: " << argv[1] << " holds " << glyphs.size() << " glyphs, need "
                  << needed << "\n";
        return 1;
    }
    // The space is exactly as wide as a digit (a figure space), so a number
    // redrawn with trailing spaces covers every digit of a longer one drawn
    // there before. Hershey's digits are 20 units and its space 16; meeting at
    // 18 keeps numbers from spreading and words from running together.
    for (char d = '0'; d <= '9'; ++d) {
        glyphs[d - 32].left += 1;
        glyphs[d - 32].right -= 1;
    }
    glyphs[0].left = glyphs['0' - 32].left;
    glyphs[0].right = glyphs['0' - 32].right;
    double total = 0;
    for (std::size_t i = 0; i < needed; ++i) total += glyphs[i].right - glyphs[i].left;
    const double scaleX = MEAN_ADVANCE * needed / total;
    for (std::size_t i = 0; i < needed; ++i) {
        scaleGlyph(glyphs[i], scaleX);
        rasterizeGlyph(glyphs[i]);
    }
    std::ostringstream out;
    out << "// Generated by fontgen from the Hershey Roman Triplex font; see NOTICE.\n"
        << "#include \"graphics/font.h\"\n\nnamespace kit {\n\n"
        << "const GlyphPoint FONT_POINTS[] = {\n";
    std::vector<int> first;
    int index = 0;
    for (std::size_t i = 0; i < needed; ++i) {
        first.push_back(index);
        out << "    // '" << static_cast<char>(32 + i) << "'\n";
        for (const Point& p : glyphs[i].pixels) {
            out << "    {" << p.x << ", " << p.y << ", " << (p.penUp ? "true" : "false") << "},\n";
            ++index;
        }
    }
    out << "    {0, 0, true},\n};\n\nconst GlyphPixel FONT_PIXELS[] = {\n";
    std::vector<std::size_t> pixelFirst;
    std::size_t pixelIndex = 0;
    for (std::size_t i = 0; i < needed; ++i) {
        pixelFirst.push_back(pixelIndex);
        out << "    // '" << static_cast<char>(32 + i) << "'\n";
        for (const Point& p : glyphs[i].raster) {
            out << "    {" << p.x << ", " << p.y << "},\n";
            ++pixelIndex;
        }
    }
    out << "    {0, 0},\n};\n\nconst Glyph FONT_GLYPHS[GLYPH_COUNT] = {\n";
    for (std::size_t i = 0; i < needed; ++i)
        out << "    {" << glyphs[i].advance << ", " << first[i] << ", " << glyphs[i].pixels.size()
            << ", " << pixelFirst[i] << ", " << glyphs[i].raster.size() << "},\n";
    out << "};\n\n} // namespace kit\n";
    std::ofstream o(argv[2]);
    o << out.str();
    return o ? 0 : 1;
}
