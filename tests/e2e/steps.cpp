// The player's steps to each wait, checked against the expected screens.
#include "steps.h"

namespace e2e {

const std::vector<std::string> CRASH_KEYS = {"8", "8", "8", "8", "8", "4"};

namespace {

// Draws the text on a blank expected screen and compares only its own box, `textWidth(text)` wide
// and 20 pixels high, so whatever else the window shows can't fail the match.
bool showsText(const RgbImage& img, int x, int y, const char* text) {
    auto want = textScreen(x, y, text, WHITE);
    std::string first;
    return differences(img, *want, x, y, x + textWidth(text), y + 20, &first) == 0;
}

// Empty means `there` held for a picture within the timeout; otherwise the last picture is kept
// for inspection and the message names `what`.
std::string arrive(GameWindow& game, const std::function<bool(const RgbImage&)>& there,
                   const std::string& what, Millis timeout = Millis(30000)) {
    RgbImage last;
    if (game.waitFor(there, timeout, &last)) return {};
    keep(last, "not-at-" + what);
    return "the window did not reach " + what;
}

std::string showing(GameWindow& game, const Screen& want, const std::string& what) {
    std::string first;
    // The lambda writes `first` by reference during the wait, so it is read only after `arrive`
    // has returned.
    std::string failed = arrive(
        game, [&](const RgbImage& img) { return differences(img, want, &first) == 0; }, what);
    return failed.empty() ? failed : failed + "; first difference " + first;
}

}  // namespace

bool showsContinuePrompt(const RgbImage& img) {
    return showsText(img, 250, 60, "Press SPACE to continue");
}

bool showsGameOverPrompt(const RgbImage& img) {
    return showsText(img, 200, 60, "Game Over. Play again? (Y/N)");
}

std::string toTitle(GameWindow& game) { return showing(game, *titleScreen(), "the title"); }

std::string toStart(GameWindow& game) {
    // Each step runs the ones before it, so it needs a game that has yet to pass the title; an
    // earlier failure is returned unchanged and no further key is typed.
    if (auto failed = toTitle(game); !failed.empty()) return failed;
    game.type({"x"});
    return showing(game, *startScreen(game.fixedTime(), 1), "the start screen");
}

std::string headReaches(GameWindow& game, int col, Millis timeout) {
    // At or past `col` counts, since the head can move on between two pictures.
    return arrive(
        game, [&](const RgbImage& img) { return headOnRowOne(img) >= col; },
        "play with the head at column " + std::to_string(col), timeout);
}

std::string toPlay(GameWindow& game) {
    if (auto failed = toStart(game); !failed.empty()) return failed;
    game.type({"s"});
    return headReaches(game, 2);
}

std::string toContinuePrompt(GameWindow& game) {
    if (auto failed = toPlay(game); !failed.empty()) return failed;
    game.type(CRASH_KEYS);
    return arrive(game, showsContinuePrompt, "the continue prompt");
}

std::string toGameOverPrompt(GameWindow& game) {
    // Branches off from play, so no crash or continue prompt comes first.
    if (auto failed = toPlay(game); !failed.empty()) return failed;
    game.type({"q"});
    return arrive(game, showsGameOverPrompt, "the game-over prompt");
}

std::string toClosingScreen(GameWindow& game) {
    if (auto failed = toGameOverPrompt(game); !failed.empty()) return failed;
    game.type({"n"});
    return showing(game, *closingScreen(), "the closing screen");
}

}  // namespace e2e
