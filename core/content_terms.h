#pragma once
// The game's content vocabulary as a checker reads it: condition strings, item lists, number lists
// and the numbers in node names, each with the reason it cannot be read. The run-time readers stay
// lenient (a slip counts as false or is skipped); these say why, so `latchkey check` can report it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace content {

// Index spaces of the flag arrays.
constexpr int kMaxNumber = 314;     // items, hits, clues, views, doors, backgrounds
constexpr int kMaxBookNumber = 24;  // views whose clue page can be bought
constexpr int kMaxInner = 10;       // inner views 1..10

enum class Word { obj, seen, code, door };
const char* word_text(Word w);

struct Token {
    Word word;
    int number;
};

struct Parsed {
    std::vector<Token> tokens;  // condition strings
    std::vector<int> numbers;   // item and number lists
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

// "" and "0" always hold; otherwise comma-separated tokens, each one kind word and one number
// (spaces around either are allowed, as the run-time reader allows them).
Parsed parse_condition(std::string_view text);
// "" and "0" name no item; otherwise one or two item numbers 1..314.
Parsed parse_item_list(std::string_view text);
// Comma-separated numbers in 0..max ("" is an empty list).
Parsed parse_number_list(std::string_view text, int max = kMaxNumber);

// The decimal number that makes up `name` after `prefix`: nothing when the name does not start with
// the prefix or the rest is not a plain number.
std::optional<int> number_after(std::string_view name, std::string_view prefix);
// "Bg7" in a message when the name holds no readable number: why.
std::string unreadable_name(std::string_view name, std::string_view prefix, int max = kMaxNumber);

// The sound names the game plays; each must be an entry of the sound table. Layers that play other
// names add them.
const std::vector<std::string>& played_sounds();
void add_played_sound(std::string name);

}  // namespace content
