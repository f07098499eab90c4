// Every key the game reacts to: the play keys, the two relative turns and
// the answers at the continue and game-over prompts. Keys are the codes
// getch() gives, 0 to 255, compared exactly, so case matters.
#include "game/game_state.h"
#include "playfield/playfield.h"

namespace {

constexpr int KEY_ESC = 27;

struct PlayKey {
    int key;
    void (*apply)(GameState& state);
};

// Only the lower-case 'q' quits during play; 'b' marks row 20, column 20.
constexpr PlayKey PLAY_KEYS[] = {
    {'q', [](GameState& s) { s.roundActive = false; }},
    {KEY_ESC, [](GameState& s) { s.roundActive = false; }},
    {'8', [](GameState& s) { s.direction = DIR_UP; }},
    {'2', [](GameState& s) { s.direction = DIR_DOWN; }},
    {'5', [](GameState& s) { s.direction = DIR_DOWN; }},
    {'4', [](GameState& s) { s.direction = DIR_LEFT; }},
    {'b', [](GameState&) { paintCell(20, 20, CELL_CRASH); }},
    {'6', [](GameState& s) { s.direction = DIR_RIGHT; }},
    {',', [](GameState& s) { s.direction = turnLeft(s.direction); }},
    {'.', [](GameState& s) { s.direction = turnRight(s.direction); }},
};

// Indexed by the current heading: up, down, left, right.
constexpr Direction LEFT_OF[4] = {DIR_LEFT, DIR_RIGHT, DIR_DOWN, DIR_UP};
constexpr Direction RIGHT_OF[4] = {DIR_RIGHT, DIR_LEFT, DIR_UP, DIR_DOWN};

struct PromptKey {
    int key;
    PromptAnswer answer;
};

constexpr PromptKey CONTINUE_KEYS[] = {
    {' ', ANSWER_YES},
    {'q', ANSWER_NO},
    {'Q', ANSWER_NO},
    {KEY_ESC, ANSWER_NO},
};

// The prompt shows a capital Y, but only 'y' plays again.
constexpr PromptKey PLAY_AGAIN_KEYS[] = {
    {'y', ANSWER_YES}, {KEY_ESC, ANSWER_NO}, {'N', ANSWER_NO},
    {'Q', ANSWER_NO},  {'n', ANSWER_NO},     {'q', ANSWER_NO},
};

template <std::size_t N>
PromptAnswer answerFor(const PromptKey (&table)[N], int key) {
    for (const PromptKey& entry : table) {
        if (entry.key == key) return entry.answer;
    }
    return ANSWER_NONE;
}

}  // namespace

void applyPlayKey(GameState& state, int key) {
    for (const PlayKey& entry : PLAY_KEYS) {
        if (entry.key == key) {
            entry.apply(state);
            return;
        }
    }
}

Direction turnLeft(Direction d) { return LEFT_OF[d]; }

Direction turnRight(Direction d) { return RIGHT_OF[d]; }

PromptAnswer continueAnswer(int key) { return answerFor(CONTINUE_KEYS, key); }

PromptAnswer playAgainAnswer(int key) { return answerFor(PLAY_AGAIN_KEYS, key); }
