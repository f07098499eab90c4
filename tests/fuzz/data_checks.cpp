// The readers' rules, checked on one input.
#include "data_checks.h"

#include "graphics/data_format.h"
#include "graphics/graphics.h"
#include "graphics/headless/headless.h"
#include "graphics/player_data.h"

#include <cstring>
#include <vector>

namespace fuzzing {

namespace {

// The two texts are compared by content up to their NUL, since == would compare addresses.
bool sameGame(const kit::GameRecord& a, const kit::GameRecord& b) {
    return a.score == b.score && a.length == b.length && a.when == b.when &&
           std::strcmp(a.platform, b.platform) == 0 && std::strcmp(a.recording, b.recording) == 0;
}

std::string checkReport(const kit::ReadReport& r) {
    if (r.verdict == kit::Verdict::GOOD && (r.line != 0 || r.why[0]))
        return "a good file with a fault";
    // Every verdict but GOOD needs a reason, NEWER as well as BAD, but its line number may be 0.
    if (r.verdict != kit::Verdict::GOOD && !r.why[0]) return "a bad file without a reason";
    return "";
}

std::string checkSettings(const char* text, std::size_t length) {
    kit::Settings s;
    const kit::ReadReport r = kit::readSettings(text, length, s);
    // The verdict is not looked at after this, so what a bad file leaves in s must also be within
    // bounds and survive being written.
    if (std::string why = checkReport(r); !why.empty()) return why;
    // The four numbers are held to their limits only when a place was kept; without one they may
    // be anything here.
    if (s.placeKept && (s.left < -kit::PLACE_LIMIT || s.left > kit::PLACE_LIMIT ||
                        s.top < -kit::PLACE_LIMIT || s.top > kit::PLACE_LIMIT || s.width < 1 ||
                        s.width > kit::SIZE_LIMIT || s.height < 1 || s.height > kit::SIZE_LIMIT))
        return "a window out of bounds";
    char out[kit::SETTINGS_MAX_BYTES];
    const std::size_t n = kit::writeSettings(s, out, sizeof out);
    if (n == 0) return "the settings read did not fit when written";
    kit::Settings back;
    // Only the n bytes written are read back, as the rest of out was never set.
    if (kit::readSettings(out, n, back).verdict != kit::Verdict::GOOD || !(back == s))
        return "the settings written do not read back the same";
    return "";
}

std::string checkGames(const char* text, std::size_t length) {
    kit::GamesTable t;
    const kit::ReadReport r = kit::readGames(text, length, t);
    if (std::string why = checkReport(r); !why.empty()) return why;
    // The count is checked first because the loops below index best with it.
    if (t.count < 0 || t.count > kit::BEST_GAMES) return "more than ten best games kept";
    for (int i = 0; i < t.count; ++i) {
        const kit::GameRecord& g = t.best[i];
        if (g.score < 0 || g.length < 0 || !g.platform[0]) return "a game out of bounds";
        // Higher scores come first, and equal scores go by the earlier time: 50 at time 7 then 50
        // at time 9 passes, the reverse fails. Equal in both passes either way round.
        if (i > 0 && (t.best[i - 1].score < g.score ||
                      (t.best[i - 1].score == g.score && t.best[i - 1].when > g.when)))
            return "the best games out of order";
    }
    char out[kit::GAMES_MAX_BYTES];
    const std::size_t n = kit::writeGames(t, out, sizeof out);
    if (n == 0) return "the table read did not fit when written";
    kit::GamesTable back;
    // Equal counts are settled here, so the loop below compares only entries both tables hold. The
    // last game counts only when there is one.
    if (kit::readGames(out, n, back).verdict != kit::Verdict::GOOD || back.count != t.count ||
        back.hasLast != t.hasLast || (t.hasLast && !sameGame(back.last, t.last)))
        return "the table written does not read back the same";
    for (int i = 0; i < t.count; ++i)
        if (!sameGame(back.best[i], t.best[i])) return "a game written does not read back the same";
    return "";
}

// The file as the program meets it: when the window opens (the settings)
// or when a game ends (the games).
std::string checkKept(bool games, const std::string& text) {
    kit::headlessReset();
    const kit::Piece piece = games ? kit::Piece::GAMES : kit::Piece::SETTINGS;
    // The file goes in after the reset and before dataOpen, so that the kit meets it from the
    // start.
    kit::headlessStoreSet(piece, text);
    kit::dataOpen(kit::platformStorage());
    recordgame(123456, 78);
    kit::dataWriteDue();
    kit::dataClose();
    // The games table is read back even when the input was a settings file, since a game ended in
    // both cases.
    const std::string kept = kit::headlessStoreGet(kit::Piece::GAMES);
    kit::GamesTable t;
    if (kit::readGames(kept.data(), kept.size(), t).verdict != kit::Verdict::GOOD)
        return "the kit wrote a games table it cannot read";
    // Only the last game is looked for, not the best: ten kept games of 200000 would leave 123456
    // out of them.
    if (!t.hasLast || t.last.score != 123456 || t.last.length != 78)
        return "the game that ended is not the last game kept";
    const std::size_t lines = kit::headlessDataLines().size();
    if (lines > 2) return "more than one line told of one file";
    if (kit::dataPendingGames() != 0) return "a game left unwritten";
    kit::dataReset();
    return "";
}

}  // namespace

std::string checkDataInput(const std::uint8_t* data, std::size_t size) {
    // Without this, data[0] would be read from an empty input.
    if (size == 0) return "";
    const bool games = data[0] == 'g';
    // A buffer exactly the file's size, so that a read past it is seen.
    const std::vector<char> text(data + 1, data + size);
    // An empty vector's data() may be null, so a one-byte input passes "" with length 0 instead.
    const char* p = text.empty() ? "" : text.data();
    std::string why = games ? checkGames(p, text.size()) : checkSettings(p, text.size());
    if (why.empty()) why = checkKept(games, std::string(text.begin(), text.end()));
    return why;
}

}  // namespace fuzzing
