// The settings and games files: their lines, each checked before anything
// of it is taken, and their writers. A file is lines of fields separated by
// spaces; '#' begins a comment line; the first other line names the file
// and its version.
#include "graphics/data_format.h"

#include "graphics/fixed_text.h"

#include <cstring>

namespace kit {

namespace {

// One line of a file, without its end, and its fields.
constexpr int MOST_FIELDS = 8;
// The fields point into the file's text and have no ending zero, so each must be used with its
// size and only while that text lives.
struct Line {
    const char* field[MOST_FIELDS];
    std::size_t size[MOST_FIELDS];
    int fields = 0;
};

// The sizes are compared first, so memcmp stays within the field and a mere beginning such as
// "bes" does not pass for "best".
bool is(const char* field, std::size_t size, const char* word) {
    return std::strlen(word) == size && std::memcmp(field, word, size) == 0;
}

// Walks a file line by line, checking what every line must be: ended by a
// newline (a carriage return before it is let be), bounded, and free of
// control bytes; comments and blank lines are passed over.
class Lines {
public:
    Lines(const char* text, std::size_t length) : text_(text), length_(length) {}

    // The next line with fields, false at the end. A line that breaks the
    // rules above is reported and passed over.
    bool next(Line& line, ReadReport& report) {
        while (at_ < length_) {
            // Comments, blank lines and faulty lines are counted too, so a reported number is the
            // line's place in the whole file.
            ++number_;
            const char* start = text_ + at_;
            const std::size_t left = length_ - at_;
            const void* end = std::memchr(start, '\n', left);
            const std::size_t size =
                end ? static_cast<std::size_t>(static_cast<const char*>(end) - start) : left;
            // Moving on before the checks lets every continue below go straight to the following
            // line.
            at_ += end ? size + 1 : left;
            // A last line without its newline may have been cut short, a score of 120 to 12 for
            // instance, so it is refused even if its fields look right.
            if (!end) {
                fault(report, "the file ends in the middle of a line");
                return false;
            }
            // The newline counts towards the limit, and so does a carriage return, which is
            // dropped only afterwards.
            if (size + 1 > LINE_MAX_BYTES) {
                fault(report, "the line is longer than 256 bytes");
                continue;
            }
            std::size_t used = size;
            if (used > 0 && start[used - 1] == '\r') --used;
            // Only a '#' in the very first column makes a comment; after a leading space it is
            // part of an ordinary field.
            if (used > 0 && start[0] == '#') {
                if (!plainText(start, used, true)) fault(report, "the line holds control bytes");
                continue;
            }
            if (!plainText(start, used, false)) {
                fault(report, "the line holds bytes that are not plain text");
                continue;
            }
            if (!split(start, used, line)) {
                fault(report, "the line has too many fields");
                continue;
            }
            // A blank line splits into no fields and sends the loop on, so callers may read
            // field[0] without checking.
            if (line.fields > 0) return true;
        }
        return false;
    }

    int number() const { return number_; }

    // Notes the first fault of the file, at the line last read.
    void fault(ReadReport& report, const char* why) const {
        // Reading goes on after a fault, and later ones must not replace the first line number and
        // reason.
        if (report.verdict == Verdict::BAD) return;
        report.verdict = Verdict::BAD;
        report.line = number_;
        TextBuilder(report.why, sizeof report.why).add(why);
    }

private:
    // Printable ASCII and tabs; in a comment, bytes beyond ASCII too (a
    // person may write UTF-8 there).
    static bool plainText(const char* s, std::size_t n, bool comment) {
        for (std::size_t i = 0; i < n; ++i) {
            // Where char is signed, a UTF-8 byte would be negative and be taken for a control
            // byte; the cast keeps it above 0x7F.
            const auto c = static_cast<unsigned char>(s[i]);
            if (c == '\t') continue;
            if (c < 0x20 || c == 0x7F) return false;
            if (c > 0x7F && !comment) return false;
        }
        return true;
    }

    // Cuts the line at runs of spaces and tabs without copying. A ninth field makes it fail, and
    // next() then drops the whole line rather than its tail.
    static bool split(const char* s, std::size_t n, Line& line) {
        line.fields = 0;
        std::size_t i = 0;
        for (;;) {
            while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
            if (i == n) return true;
            if (line.fields == MOST_FIELDS) return false;
            const std::size_t from = i;
            while (i < n && s[i] != ' ' && s[i] != '\t') ++i;
            line.field[line.fields] = s + from;
            line.size[line.fields] = i - from;
            ++line.fields;
        }
    }

    const char* text_;
    std::size_t length_;
    std::size_t at_ = 0;
    int number_ = 0;
};

// A decimal number of at most ten digits, a '-' first when `negative` is
// allowed, within [low, high].
bool parseNumber(const char* s, std::size_t n, std::int64_t low, std::int64_t high,
                 std::int64_t& value) {
    bool minus = false;
    // The sign is taken only where the range reaches below zero; elsewhere it stays in the text
    // and fails the digit test, as a '+' does everywhere.
    if (n > 0 && s[0] == '-' && low < 0) {
        minus = true;
        ++s;
        --n;
    }
    // Ten digits come to at most 9999999999, so the sum below cannot overflow 64 bits. Leading
    // zeros count as digits too.
    if (n == 0 || n > 10) return false;
    std::int64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (minus) v = -v;
    if (v < low || v > high) return false;
    // The caller's value is written only on success, so a refused number leaves it as it was.
    value = v;
    return true;
}

bool parseYesNo(const char* s, std::size_t n, bool& value) {
    if (is(s, n, "yes")) {
        value = true;
        return true;
    }
    if (is(s, n, "no")) {
        value = false;
        return true;
    }
    return false;
}

// What the version line says: the file is of this kind at `version`, of
// another kind (or no version line at all), or of a version not known.
enum class Heading { OURS, FOREIGN, UNKNOWN_VERSION };

// A line without exactly three fields is FOREIGN, even if it begins "quorvel settings"; a third
// field such as "0" or "two" gives UNKNOWN_VERSION. The version is set only for OURS.
Heading heading(const Line& line, const char* kind, int& version) {
    if (line.fields != 3 || !is(line.field[0], line.size[0], "quorvel") ||
        !is(line.field[1], line.size[1], kind))
        return Heading::FOREIGN;
    std::int64_t v = 0;
    if (!parseNumber(line.field[2], line.size[2], 1, 999999, v)) return Heading::UNKNOWN_VERSION;
    version = static_cast<int>(v);
    return Heading::OURS;
}

// Reads the version line; false when the rest of the file is not to be
// read (the report says why).
bool readHeading(Lines& lines, const char* kind, int current, ReadReport& report) {
    Line line;
    if (!lines.next(line, report)) {
        // If next() has already noted a fault, such as a file cut short, that reason says more
        // than this one and is kept.
        if (report.verdict == Verdict::GOOD) {
            report.verdict = Verdict::BAD;
            TextBuilder(report.why, sizeof report.why).add("the file holds no version line");
        }
        return false;
    }
    int version = 0;
    switch (heading(line, kind, version)) {
    case Heading::FOREIGN:
        // Faults noted on lines before this one are wiped, since for a file of another kind only
        // its being foreign matters.
        report = {};
        report.verdict = Verdict::BAD;
        TextBuilder(report.why, sizeof report.why)
            .add("it is not a QUORVEL ")
            .add(kind)
            .add(" file");
        return false;
    case Heading::UNKNOWN_VERSION:
        report = {};
        report.verdict = Verdict::BAD;
        report.line = lines.number();
        TextBuilder(report.why, sizeof report.why)
            .add("its version is not a number this game knows");
        return false;
    case Heading::OURS: break;
    }
    // A newer file gets its own verdict, apart from BAD, and none of its further lines are read.
    // An older version goes on and is read by the same rules as the current one.
    if (version > current) {
        report = {};
        report.verdict = Verdict::NEWER;
        report.line = lines.number();
        TextBuilder(report.why, sizeof report.why)
            .add("it is of version ")
            .add(version)
            .add(", newer than this game's ")
            .add(current);
        return false;
    }
    // This can be set while the verdict is already BAD from a faulty line above the heading; it
    // says only that the heading was accepted.
    report.versionRead = true;
    return true;
}

bool nameChars(const char* s, std::size_t n, std::size_t most, bool extra) {
    // The limit is the size of the buffer the name goes to, so a name must be at least one byte
    // shorter to leave room for its ending zero.
    if (n == 0 || n >= most) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = s[i];
        const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        const bool more = extra && ((c >= 'A' && c <= 'Z') || c == '.' || c == '_' || c == '-');
        if (!plain && !more) return false;
    }
    // Recording names may hold dots but not begin with one, which rules out "." and ".."; slashes
    // fail the test above.
    return !(extra && s[0] == '.');
}

// best|last SCORE LENGTH WHEN PLATFORM RECORDING
bool parseGame(const Line& line, GameRecord& game) {
    // A failure may come after game.when has been filled, so the record is to be used only when
    // this returns true.
    if (line.fields != 6) return false;
    std::int64_t score = 0, length = 0;
    if (!parseNumber(line.field[1], line.size[1], 0, NUMBER_LIMIT, score) ||
        !parseNumber(line.field[2], line.size[2], 0, NUMBER_LIMIT, length) ||
        !parseWhen(line.field[3], line.size[3], game.when) ||
        !nameChars(line.field[4], line.size[4], PLATFORM_NAME, false))
        return false;
    // The lone "-" has to be tested first, because nameChars with extra set would accept it as a
    // recording's name.
    const bool none = is(line.field[5], line.size[5], "-");
    if (!none && !nameChars(line.field[5], line.size[5], RECORDING_NAME, true)) return false;
    game.score = static_cast<std::int32_t>(score);
    game.length = static_cast<std::int32_t>(length);
    std::memcpy(game.platform, line.field[4], line.size[4]);
    game.platform[line.size[4]] = '\0';
    if (none) {
        game.recording[0] = '\0';
    } else {
        std::memcpy(game.recording, line.field[5], line.size[5]);
        game.recording[line.size[5]] = '\0';
    }
    return true;
}

bool ranksAbove(const GameRecord& a, const GameRecord& b) {
    // On equal scores the earlier game ranks higher. Two games equal in both rank above neither,
    // so the one already in the table keeps its place.
    return a.score > b.score || (a.score == b.score && a.when < b.when);
}

// Puts the game where it ranks; 0 when ten better ones are kept.
int insertRanked(GamesTable& table, const GameRecord& game) {
    int at = 0;
    while (at < table.count && !ranksAbove(game, table.best[at])) ++at;
    if (at >= BEST_GAMES) return 0;
    // While there is room every game from the new place on moves down; in a full table the last
    // one is overwritten. With 90, 70 and 50 kept, a 60 gets at 2, the 50 moves to index 3, and 3
    // is returned.
    const int keep = table.count < BEST_GAMES ? table.count : BEST_GAMES - 1;
    // The move runs from the back so that each game is copied before its place is overwritten.
    for (int i = keep; i > at; --i) table.best[i] = table.best[i - 1];
    table.best[at] = game;
    if (table.count < BEST_GAMES) ++table.count;
    return at + 1;
}

// The file's text, in a buffer of `capacity`; its length, 0 once it does
// not fit.
struct Writer {
    TextBuilder text;
    Writer(char* out, std::size_t capacity) : text(out, capacity) {}
    // A result of 0 means the buffer holds only part of the text, which is not a file to keep.
    std::size_t length() const { return text.fits() ? text.length() : 0; }
};

void addGame(Writer& w, const char* kind, const GameRecord& g) {
    char when[WHEN_TEXT];
    whenText(g.when, when);
    w.text.add(kind)
        .add(' ')
        .add(static_cast<int>(g.score))
        .add(' ')
        .add(static_cast<int>(g.length));
    // An empty name would vanish between the spaces and leave five fields, which parseGame
    // refuses, so a word stands in for it; a missing recording becomes "-" in the same way.
    w.text.add(' ').add(when).add(' ').add(g.platform[0] ? g.platform : "unknown").add(' ');
    w.text.add(g.recording[0] ? g.recording : "-").add('\n');
}

// Counts the days from 1970-01-01 to a Gregorian date, in eras of 400 years, which all have 146097
// days.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is made to begin in March, so January and February belong to the year before and a
    // leap day comes last, where it shifts no other month.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 584388 +
    // 135080 - 719468 gives day 0.
    return era * 146097 + doe - 719468;
}

// The month indexes the table, so it must be 1 to 12. By the rule below 2000 is a leap year and
// 2100 is not.
int daysInMonth(int year, int month) {
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : DAYS[month - 1];
}

// The latest moment the files can write: 9999-12-31T23:59:59Z.
constexpr std::int64_t LAST_WHEN = 253402300799;

}  // namespace

ReadReport readSettings(const char* text, std::size_t length, Settings& out) {
    ReadReport report;
    // Everything starts at its default, and each good line then changes its own setting. A faulty
    // line costs only itself, so out is usable even when the verdict is BAD.
    out = Settings{};
    Lines lines(text, length);
    if (!readHeading(lines, "settings", SETTINGS_VERSION, report)) return report;
    bool seenWindow = false, seenMaximised = false, seenFullscreen = false, seenInteger = false,
         seenArrows = false;
    // Ties a name in the file to its seen flag and to the field of out it sets, so a new yes/no
    // setting needs a flag and a row here, and a line in writeSettings.
    struct Choice {
        const char* name;
        bool* seen;
        bool* value;
    };
    const Choice choices[] = {
        {"maximised", &seenMaximised, &out.maximised},
        {"fullscreen", &seenFullscreen, &out.fullscreen},
        {"integer-scale", &seenInteger, &out.integerScale},
        {"arrow-keys", &seenArrows, &out.arrowKeys},
    };
    Line line;
    while (lines.next(line, report)) {
        const char* key = line.field[0];
        const std::size_t keySize = line.size[0];
        if (is(key, keySize, "window")) {
            // The four numbers are gathered here first, so a line with one bad number changes
            // nothing in out.
            std::int64_t v[4] = {0, 0, 0, 0};
            const bool ok =
                line.fields == 5 && !seenWindow &&
                parseNumber(line.field[1], line.size[1], -PLACE_LIMIT, PLACE_LIMIT, v[0]) &&
                parseNumber(line.field[2], line.size[2], -PLACE_LIMIT, PLACE_LIMIT, v[1]) &&
                parseNumber(line.field[3], line.size[3], 1, SIZE_LIMIT, v[2]) &&
                parseNumber(line.field[4], line.size[4], 1, SIZE_LIMIT, v[3]);
            if (!ok) {
                lines.fault(report, seenWindow ? "a second window line"
                                               : "the window line is not LEFT TOP WIDTH HEIGHT "
                                                 "within bounds");
                continue;
            }
            // Only a good line counts as seen: after "window 10 20 0 480", refused for its width,
            // a correct window line is still taken.
            seenWindow = true;
            out.placeKept = true;
            out.left = static_cast<int>(v[0]);
            out.top = static_cast<int>(v[1]);
            out.width = static_cast<int>(v[2]);
            out.height = static_cast<int>(v[3]);
            continue;
        }
        const Choice* choice = nullptr;
        for (const Choice& c : choices)
            if (is(key, keySize, c.name)) choice = &c;
        if (!choice) {
            lines.fault(report, "the line names no setting this game knows");
            continue;
        }
        bool value = false;
        // A repeated setting is refused and the first value stands. Extra fields, as in
        // "arrow-keys yes no", are refused here as well.
        if (line.fields != 2 || *choice->seen || !parseYesNo(line.field[1], line.size[1], value)) {
            lines.fault(report, *choice->seen ? "a setting given twice"
                                              : "the setting is neither yes nor no");
            continue;
        }
        *choice->seen = true;
        *choice->value = value;
    }
    return report;
}

std::size_t writeSettings(const Settings& s, char* out, std::size_t capacity) {
    Writer w(out, capacity);
    w.text.add("quorvel settings ").add(SETTINGS_VERSION).add('\n');
    // Without a kept place the window line is left out, and a reader finds placeKept at its
    // default.
    if (s.placeKept) {
        w.text.add("window ").add(s.left).add(' ').add(s.top).add(' ').add(s.width).add(' ');
        w.text.add(s.height).add('\n');
    }
    // The names passed to this must match those in readSettings, which reports a name it does not
    // know as a fault.
    const auto line = [&w](const char* name, bool on) {
        w.text.add(name).add(on ? " yes\n" : " no\n");
    };
    line("maximised", s.maximised);
    line("fullscreen", s.fullscreen);
    line("integer-scale", s.integerScale);
    line("arrow-keys", s.arrowKeys);
    return w.length();
}

ReadReport readGames(const char* text, std::size_t length, GamesTable& out) {
    ReadReport report;
    out = GamesTable{};
    Lines lines(text, length);
    if (!readHeading(lines, "games", GAMES_VERSION, report)) return report;
    int bestLines = 0;
    Line line;
    while (lines.next(line, report)) {
        const bool best = is(line.field[0], line.size[0], "best");
        const bool last = is(line.field[0], line.size[0], "last");
        // A new record for each line keeps what a refused line had partly filled from reaching the
        // next one.
        GameRecord game;
        if (!best && !last) {
            lines.fault(report, "the line is neither a best nor the last game");
        } else if (!parseGame(line, game)) {
            lines.fault(report,
                        "the game is not SCORE LENGTH WHEN PLATFORM RECORDING within "
                        "bounds");
        } else if (last && out.hasLast) {
            lines.fault(report, "a second last game");
        } else if (last) {
            out.hasLast = true;
            out.last = game;
        } else {
            // The line past the tenth is reported but still ranked, so the table ends with the ten
            // best of all the good lines, whatever their order in the file.
            if (++bestLines > BEST_GAMES) lines.fault(report, "more than ten best games");
            insertRanked(out, game);
        }
    }
    return report;
}

std::size_t writeGames(const GamesTable& table, char* out, std::size_t capacity) {
    Writer w(out, capacity);
    w.text.add("quorvel games ").add(GAMES_VERSION).add('\n');
    // These lines begin with '#', so readGames passes over them; text added here must keep that
    // and the limit on a line's length.
    w.text.add(
        "# The ten best games, best first, then the last game played: score, length,\n"
        "# when (UTC), platform, recording beside this file (- for none).\n");
    for (int i = 0; i < table.count && i < BEST_GAMES; ++i) addGame(w, "best", table.best[i]);
    if (table.hasLast) addGame(w, "last", table.last);
    return w.length();
}

int enterGame(GamesTable& table, const GameRecord& game) {
    // The last game is noted even when it ranks nowhere; the result is its place from 1, or 0 if
    // it did not enter the best.
    table.hasLast = true;
    table.last = game;
    return insertRanked(table, game);
}

CivilTime civilOf(std::int64_t when) {
    // Clamping to the years 1970 to 9999 keeps the year at the four digits that whenText writes
    // and parseWhen expects.
    if (when < 0) when = 0;
    if (when > LAST_WHEN) when = LAST_WHEN;
    // The reverse of daysFromCivil: days are counted from 1 March of year 0, then split into era,
    // year of the era and day of a year that begins in March.
    std::int64_t z = when / 86400 + 719468;
    const std::int64_t secs = when % 86400;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The divisions take out the leap days, so that the last day of a leap year is not counted
    // into the next. For 2000-02-29 doe is 146096 and (146096 - 100 + 4 - 1) / 365 gives 399, not
    // 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Here mp counts months from March as 0. In the same example doy is 365 and mp 11, which gives
    // day 29 and month 2, and the line below adds the year that January and February had lost.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    return CivilTime{y,
                     m,
                     d,
                     static_cast<int>(secs / 3600),
                     static_cast<int>(secs / 60 % 60),
                     static_cast<int>(secs % 60)};
}

// The fixed widths give the very shape parseWhen asks for, so a time written by addGame can be
// read back.
void whenText(std::int64_t when, char out[WHEN_TEXT]) {
    const CivilTime t = civilOf(when);
    TextBuilder(out, WHEN_TEXT)
        .add(t.year, 4)
        .add('-')
        .add(t.month, 2)
        .add('-')
        .add(t.day, 2)
        .add('T')
        .add(t.hour, 2)
        .add(':')
        .add(t.minute, 2)
        .add(':')
        .add(t.second, 2)
        .add('Z');
}

bool parseWhen(const char* s, std::size_t n, std::int64_t& when) {
    // YYYY-MM-DDTHH:MM:SSZ
    static const char SHAPE[] = "dddd-dd-ddTdd:dd:ddZ";
    if (n != sizeof SHAPE - 1) return false;
    for (std::size_t i = 0; i < n; ++i) {
        // A 'd' in the shape stands for one digit and everything else must match exactly, so a
        // small 't' or a missing 'Z' is refused. The reading of digits below relies on this check.
        if (SHAPE[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != SHAPE[i]) return false;
    }
    const auto num = [s](int at, int digits) {
        int v = 0;
        for (int i = 0; i < digits; ++i) v = v * 10 + (s[at + i] - '0');
        return v;
    };
    const int year = num(0, 4), month = num(5, 2), day = num(8, 2);
    const int hour = num(11, 2), minute = num(14, 2), second = num(17, 2);
    // The month is tested before daysInMonth uses it as an index. A leap second written as 60 is
    // refused.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59 || second > 59)
        return false;
    // For 1970-01-02T00:01:00Z this is 1 * 86400 + 60 = 86460 seconds. The time is set only here,
    // so a refused text leaves the caller's value alone.
    when = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return true;
}

}  // namespace kit
