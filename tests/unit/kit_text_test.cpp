// Text on its opaque box: the box's size, the glyphs inside it, clipping,
// and the overwriting of a longer number that the status lines rely on.
#include "graphics/kit_testing.h"
#include "support/headless_fixture.h"

#include <climits>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Draws text with outtextxy on an in-memory canvas, then checks the result by counting pixels of
// one colour or by comparing whole canvases. KitText fixes the font for every test here, and the
// literal 20 used as the box height depends on that style. Most tests first flood the window with
// blue, a colour neither the text nor its box uses, so whatever is no longer blue was painted by
// the text. The expected width comes from summing glyph advances here, independently of
// kit::textWidth, which is checked against that sum.
int advanceSum(const char* text) {
    int w = 0;
    for (const char* p = text; *p; ++p) w += kit::glyphFor(static_cast<unsigned char>(*p)).advance;
    return w;
}

// One byte per pixel, indexed [y][x], in the same layout as the canvas, so a plain memcpy or
// memcmp covers the whole window.
struct Picture {
    std::uint8_t at[kit::HEIGHT][kit::WIDTH];
};

std::unique_ptr<Picture> picture() {
    auto p = std::make_unique<Picture>();
    std::memcpy(p->at, kit::canvas.pixels, sizeof p->at);
    return p;
}

class KitText : public KitTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that the text style is chosen on a canvas that is already
        // prepared.
        KitTest::SetUp();
        settextstyle(TRIPLEX_FONT, HORIZ_DIR, 2);
    }
};

// name becomes the suffix of the generated test's name, so it has to be unique and alphanumeric.
// trailingSpaces must agree with the end of text, since nothing computes it.
struct BoxCase {
    const char* name;
    const char* text;
    int trailingSpaces;
};

// GoogleTest prints a parameter through this operator, so a failure shows the case's name instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const BoxCase& c) { return os << c.name; }

const BoxCase BOX_CASES[] = {
    {"SpeedLine", "Speed: 150  ", 2},
    {"LivesLine", "Lives: 3 ", 1},
    {"Prompt", "Game Over. Play again? (Y/N)", 0},
    {"Title", "Welcome to QUORVEL!", 0},
    {"OnlySpaces", "   ", 3},
    {"LeadingSpace", " Auto", 0},
    {"Descenders", "gjpqy|()[]{}", 0},
    {"Unprintable", "\x01\x7f\xe9", 0},
};

class KitTextBox : public KitText, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(KitTextBox, PaintsItsWholeBoxBlackAndItsGlyphsInsideIt) {
    const BoxCase& c = GetParam();
    const int x = 20, y = 200;
    const int width = advanceSum(c.text);
    fillBox(BLUE, 0, 0, 640, 480);
    setfillstyle(SOLID_FILL, GREEN);  // the fill colour plays no part
    setcolor(YELLOW);
    outtextxy(x, y, c.text);

    // Fatal on a mismatch, because the areas below are all computed from this width.
    ASSERT_EQ(kit::textWidth(c.text), width);
    EXPECT_EQ(countPixels(BLUE, 0, 0, 640, 480), 640 * 480 - width * kit::TEXT_HEIGHT)
        << "something was drawn outside the box";
    EXPECT_EQ(
        countPixels(BLACK, x, y, x + width, y + 20) + countPixels(YELLOW, x, y, x + width, y + 20),
        width * 20)
        << "the box holds more than the background and the glyphs";
    // For "Speed: 150  " this is two space advances: a strip at the right end of the box that must
    // be entirely black.
    int spaces = c.trailingSpaces * kit::glyphFor(' ').advance;
    EXPECT_EQ(countPixels(BLACK, x + width - spaces, y, x + width, y + 20), spaces * 20)
        << "trailing spaces are part of the black box";
    // strspn counts the leading characters that leave no ink. For " Auto" it stops at 1 of 5, so
    // yellow is expected; for the unprintable case it reaches 3 of 3, so none is.
    bool inked = std::strspn(c.text, " \x01\x7f\xe9") < std::strlen(c.text);
    EXPECT_EQ(countPixels(YELLOW, x, y, x + width, y + 20) > 0, inked);
}

INSTANTIATE_TEST_SUITE_P(Cases, KitTextBox, ::testing::ValuesIn(BOX_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitText, EveryCharacterStaysInsideItsOwnBox) {
    // Codes 33 to 126 are the printable ASCII characters without the space, which would fail the
    // ink check below.
    for (int code = 33; code < 127; ++code) {
        char text[2] = {static_cast<char>(code), 0};
        fillBox(BLUE, 0, 0, 640, 480);
        setcolor(WHITE);
        outtextxy(300, 200, text);
        int w = kit::textWidth(text);
        EXPECT_EQ(countPixels(BLUE, 0, 0, 640, 480), 640 * 480 - w * 20) << "'" << text << "'";
        EXPECT_GT(countPixels(WHITE, 300, 200, 300 + w, 220), 0) << "'" << text << "' shows no ink";
    }
}

TEST_F(KitText, CharactersAreTwentyPixelsHighAndFourteenWideOnAverage) {
    int total = 0;
    for (int code = 32; code < 127; ++code) {
        char text[2] = {static_cast<char>(code), 0};
        total += kit::textWidth(text);
    }
    // Codes 32 to 126 make 95 characters, the space included.
    double mean = total / 95.0;
    EXPECT_GE(mean, 13.0);
    EXPECT_LE(mean, 15.0);

    // Capitals reach the top of the box, descenders its last row.
    setcolor(WHITE);
    outtextxy(0, 100, "QUORVEL gjpqy");
    // Both start values fail the checks below if no row holds any ink.
    int top = 20, bottom = -1;
    for (int row = 0; row < 20; ++row) {
        if (countPixels(WHITE, 0, 100 + row, 640, 101 + row) == 0) continue;
        top = std::min(top, row);
        bottom = row;
    }
    EXPECT_LE(top, 1);
    EXPECT_EQ(bottom, 19);
}

TEST_F(KitText, SpaceIsAsWideAsEveryDigit) {
    // Equal advances let a trailing space cover exactly one old digit. In "Speed: 0  " over
    // "Speed: 150  ", the 0 covers the 1 and the two spaces cover the 5 and the 0.
    for (char d = '0'; d <= '9'; ++d) {
        EXPECT_EQ(kit::glyphFor(static_cast<unsigned char>(d)).advance, kit::glyphFor(' ').advance)
            << d;
    }
}

struct Overwrite {
    const char* before;
    const char* after;
};

class KitTextOverwrite : public KitText, public ::testing::WithParamInterface<Overwrite> {};

// A shorter number drawn with its trailing spaces over a longer one leaves
// exactly the picture of the new line alone.
TEST_P(KitTextOverwrite, LeavesNoTraceOfTheLongerLine) {
    const Overwrite& c = GetParam();
    setcolor(WHITE);
    outtextxy(0, 0, c.after);
    auto alone = picture();
    cleardevice();
    outtextxy(0, 0, c.before);
    outtextxy(0, 0, c.after);
    EXPECT_EQ(std::memcmp(alone->at, kit::canvas.pixels, sizeof alone->at), 0);
}

INSTANTIATE_TEST_SUITE_P(StatusLines, KitTextOverwrite,
                         ::testing::Values(Overwrite{"Speed: 150  ", "Speed: 0  "},
                                           Overwrite{"Speed: 150  ", "Speed: 15  "},
                                           Overwrite{"Speed: 85  ", "Speed: 5  "},
                                           Overwrite{"Lives: 10 ", "Lives: 9 "}));

// Text cut by an edge shows exactly the visible part of the same text drawn
// whole elsewhere.
TEST_F(KitText, ClippedTextIsTheVisiblePartOfTheWholeText) {
    const char* text = "Game Over. Play again? (Y/N)";
    const int refX = 100, refY = 200;
    setcolor(LIGHTCYAN);
    outtextxy(refX, refY, text);
    auto whole = picture();
    // The positions cut different edges: (-37, -7) loses the left and top, while (600, 470) keeps
    // at most 40 columns and 10 rows.
    const int at[][2] = {{-37, -7}, {600, 470}, {-100, 465}, {250, -15}, {630, 100}};
    for (const auto& p : at) {
        fillBox(BLUE, 0, 0, 640, 480);
        setcolor(LIGHTCYAN);
        outtextxy(p[0], p[1], text);
        int wrong = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                // Maps a window pixel back to the reference drawing: with the text at (600, 470),
                // pixel (610, 475) matches (110, 205).
                int sx = x - p[0] + refX, sy = y - p[1] + refY;
                bool inBox =
                    sx >= refX && sx < refX + kit::textWidth(text) && sy >= refY && sy < refY + 20;
                // The box test must come before the lookup, since sx and sy can lie outside the
                // picture: for x = 639 and text at -37, sx is 776.
                int want = inBox ? whole->at[sy][sx] : static_cast<int>(BLUE);
                wrong += pixel(x, y) != want;
            }
        }
        EXPECT_EQ(wrong, 0) << "text at (" << p[0] << ", " << p[1] << ")";
    }
}

TEST_F(KitText, TextWhollyOutsideTheWindowPaintsNothing) {
    // Positions just past an edge are mixed with extreme ones, where adding the text's width or
    // height to the coordinate would overflow an int.
    const int at[][2] = {{640, 0},         {0, 480},         {-400, 0},         {0, -20},
                         {INT_MAX, 0},     {0, INT_MAX},     {INT_MIN, 0},      {0, INT_MIN},
                         {INT_MAX - 5, 5}, {5, INT_MAX - 5}, {INT_MIN, INT_MIN}};
    fillBox(BLUE, 0, 0, 640, 480);
    setcolor(WHITE);
    for (const auto& p : at) outtextxy(p[0], p[1], "Press any key...");
    EXPECT_TRUE(pixelsNot(BLUE).empty());
}

}  // namespace
