/*
 * Turns the strings that scene content is written in into tokens or numbers, and collects a
 * readable message for each piece that fails instead of stopping at the first. The parsers share
 * one path: split at commas, trim spaces, then let plain_number judge the digits. Results and
 * errors sit side by side in Parsed, so a caller has to look at ok() before treating the values as
 * the whole list. The list of played sounds is separate, process-wide state that other code can
 * extend.
 */
#include "core/content_terms.h"

#include <algorithm>
#include <cctype>

namespace content {

namespace {

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Strips spaces only. A tab stays in the piece and makes it fail later as an unknown word or as
// something that is not a number.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Keeps empty pieces so that stray commas can be reported: "5," gives "5" and "". The pieces are
// views into the caller's text and must not outlive it.
std::vector<std::string_view> split_commas(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // The index runs one past the last character so that the end of the text closes the final
    // piece just as a comma would.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == ',') {
            out.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return out;
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A plain decimal number, or nothing; `why` says what is wrong.
std::optional<int> plain_number(std::string_view s, int max, std::string& why) {
    if (s.empty()) {
        why = "no number";
        return std::nullopt;
    }
    // Signs and inner spaces fail here, so "-1" is not a number, and stoi below only ever sees
    // digits.
    if (!std::all_of(s.begin(), s.end(), is_digit)) {
        why = quoted(s) + " is not a number";
        return std::nullopt;
    }
    // The length is tested first because stoi throws on a value too large for int; nine digits
    // always fit.
    if (s.size() > 9 || std::stoi(std::string(s)) > max) {
        why = std::string(s) + " is outside 0.." + std::to_string(max);
        return std::nullopt;
    }
    return std::stoi(std::string(s));
}

std::optional<Word> word_of(std::string_view w) {
    for (Word k : {Word::obj, Word::seen, Word::code, Word::door})
        if (w == word_text(k)) return k;
    return std::nullopt;
}

}  // namespace

const char* word_text(Word w) {
    switch (w) {
        case Word::obj:
            return "obj";
        case Word::seen:
            return "seen";
        case Word::code:
            return "code";
        case Word::door:
            return "door";
    }
    return "?";
}

Parsed parse_condition(std::string_view text) {
    Parsed p;
    if (text.empty() || text == "0") return p;
    auto pieces = split_commas(text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string_view token = trimmed(pieces[i]);
        // Positions count from 1, and the piece is quoted untrimmed, so the author can find it as
        // written.
        std::string where = "token " + std::to_string(i + 1) + " " + quoted(pieces[i]) + ": ";
        // A kind word, then one run of digits, and nothing else.
        std::size_t d = 0;
        // For " obj 12 " the trimmed token is "obj 12": d stops at 4, the word trims to "obj", the
        // digits are "12" and the rest is empty. "obj12 3" leaves " 3" as the rest and is refused.
        while (d < token.size() && !is_digit(token[d]))
            ++d;
        std::string_view word = trimmed(token.substr(0, d));
        std::size_t e = d;
        while (e < token.size() && is_digit(token[e]))
            ++e;
        std::string_view digits = token.substr(d, e - d);
        std::string_view rest = token.substr(e);
        // The tests run from the most basic mistake to the most specific and each one moves on to
        // the next piece, so a piece adds either one token or one error.
        if (token.empty()) {
            p.errors.push_back(where + "an empty token (a comma too many)");
            continue;
        }
        auto kind = word_of(word);
        if (!kind) {
            p.errors.push_back(where +
                               (word.empty() ? std::string("no kind word before the number")
                                             : "unknown word " + quoted(word)) +
                               "; the words are obj, seen, code and door");
            continue;
        }
        if (digits.empty()) {
            p.errors.push_back(where + "no number after \"" + std::string(word) + "\"");
            continue;
        }
        if (!rest.empty()) {
            p.errors.push_back(where + "a token holds exactly one number, and " + quoted(rest) +
                               " follows it");
            continue;
        }
        std::string why;
        if (auto n = plain_number(digits, kMaxNumber, why))
            p.tokens.push_back({*kind, *n});
        else
            p.errors.push_back(where + why);
    }
    return p;
}

Parsed parse_item_list(std::string_view text) {
    Parsed p;
    if (text.empty() || text == "0") return p;
    auto pieces = split_commas(text);
    // A list that is too long is reported once, and its first two entries are still read so that
    // their own mistakes show in the same run.
    if (pieces.size() > 2)
        p.errors.push_back("an item list names one or two items, this one " + std::to_string(pieces.size()));
    for (std::size_t i = 0; i < pieces.size() && i < 2; ++i) {
        std::string why;
        auto n = plain_number(trimmed(pieces[i]), kMaxNumber, why);
        if (!n)
            p.errors.push_back("item " + std::to_string(i + 1) + " " + quoted(pieces[i]) + ": " + why);
        else if (*n == 0)
            p.errors.push_back("item " + std::to_string(i + 1) + ": 0 is the empty box, not an item");
        else
            p.numbers.push_back(*n);
    }
    return p;
}

Parsed parse_number_list(std::string_view text, int max) {
    Parsed p;
    // Only empty text is special here; "0" is an ordinary entry and yields the number 0.
    if (text.empty()) return p;
    auto pieces = split_commas(text);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::string why;
        if (auto n = plain_number(trimmed(pieces[i]), max, why))
            p.numbers.push_back(*n);
        else
            p.errors.push_back("entry " + std::to_string(i + 1) + " " + quoted(pieces[i]) + ": " + why);
    }
    return p;
}

std::optional<int> number_after(std::string_view name, std::string_view prefix) {
    // substr shortens the count when the name is shorter than the prefix, so such a name simply
    // compares unequal.
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    std::string why;
    // The limit lies above any nine-digit number, so only plain_number's length test bounds the
    // value. The reason is dropped; unreadable_name is the call that reports it.
    return plain_number(name.substr(prefix.size()), 1'000'000'000, why);
}

// An empty result means the name is fine. With prefix "Bg" and max 314, "Bg7" gives "" while
// "Bg400" gives a message ending in "400 is outside 0..314".
std::string unreadable_name(std::string_view name, std::string_view prefix, int max) {
    if (name.substr(0, prefix.size()) != prefix)
        return "the node name " + quoted(name) + " must be \"" + std::string(prefix) +
               "\" followed by its number";
    std::string why;
    if (plain_number(name.substr(prefix.size()), max, why)) return "";
    return "the number in the node name " + quoted(name) + " cannot be read: " + why;
}

namespace {
// The list is built on the first call, so code that adds names during start-up does not depend on
// the order in which files are initialised.
std::vector<std::string>& sounds() {
    static std::vector<std::string> names = {"Bg_snd",       "Bgmove_snd",      "Clk_snd",      "clk_snd",
                                             "move_btn_snd", "wrong_clk_snd",   "Dooropen_snd", "objtake_snd",
                                             "Objhit_snd",   "iobj_remove_snd", "Gameover_snd"};
    return names;
}
}  // namespace

const std::vector<std::string>& played_sounds() {
    return sounds();
}

// Adding a name twice has no effect. A new name may reallocate the vector, so do not add one while
// looping over played_sounds().
void add_played_sound(std::string name) {
    auto& all = sounds();
    if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(std::move(name));
}

}  // namespace content
