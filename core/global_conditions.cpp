#include <cctype>
#include <optional>
#include <vector>

#include "core/global.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace {

std::vector<std::string> split_commas(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == ',') {
            out.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(c);
        }
    }
    out.push_back(cur);
    return out;
}

bool is_digit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// A decimal number that fits the flag arrays; nothing for an empty or oversized one, so a long run
// of digits cannot overflow.
std::optional<int> flag_number(const std::string& digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    long long v = std::stoll(digits);
    if (!Flags315::in_range(v)) return std::nullopt;
    return static_cast<int>(v);
}

// The pieces of `s` between runs of non-digits; the first piece is empty when `s` starts with a
// non-digit, as a condition string does.
std::vector<std::string> number_pieces(const std::string& s) {
    std::vector<std::string> out;
    std::string cur;
    bool in_gap = false;
    for (char c : s) {
        if (is_digit(c)) {
            if (in_gap) {
                out.push_back(cur);
                cur.clear();
                in_gap = false;
            }
            cur.push_back(c);
        } else {
            in_gap = true;
        }
    }
    // A trailing gap ends the last piece; the empty piece after it never names a token's number.
    out.push_back(cur);
    return out;
}

bool token_holds(const std::string& token, std::optional<int> n) {
    // A token without a usable number cannot be tested against any flag.
    if (!n) return false;
    auto has = [&](const char* word) { return token.find(word) != std::string::npos; };
    if (has("obj") && Global::obj_arr[*n]) return true;
    if (has("seen") && Global::seen_arr[*n]) return true;
    if (has("code") && Global::code_arr[*n]) return true;
    if (has("door") && Global::door_arr[*n]) return true;
    return false;
}

// An item number from an item list: nothing when it is not a plain number in 0..314 (spaces around
// it are allowed, spaces inside it are not).
std::optional<int> item_number(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    auto last = text.find_last_not_of(' ');
    std::string t = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    for (char c : t)
        if (!is_digit(c)) return std::nullopt;
    return flag_number(t);
}

}  // namespace

bool Global::conditions_checker(const std::string& cond_str) {
    if (cond_str.empty() || cond_str == "0") return true;
    // A text that starts with a digit has no kind word before its first number; the piece numbering
    // below would shift, so it cannot be evaluated.
    if (is_digit(cond_str.front())) return false;
    std::vector<std::string> tokens = split_commas(cond_str);
    std::vector<std::string> pieces = number_pieces(cond_str);
    std::size_t held = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::optional<int> n;
        if (i + 1 < pieces.size()) n = flag_number(pieces[i + 1]);
        if (token_holds(tokens[i], n)) ++held;
    }
    return held == tokens.size();
}

bool Global::condition_check(int val1, int val2) {
    if (val2 <= 0) return true;
    // A range reaching outside the array cannot be all true; checking that first also keeps a huge
    // count from content from looping over billions of indices.
    long long last = static_cast<long long>(val1) + val2 - 1;
    if (!Flags315::in_range(val1) || !Flags315::in_range(last)) return false;
    int count = 0;
    for (long long i = val1; i <= last; ++i)
        if (hit_arr[i]) ++count;
    return count >= val2;
}

void Global::iobj_remove_conditions(const std::string& cond_str, const std::string& iobj_str) {
    if (iobj_str.empty() || iobj_str == "0") return;
    std::vector<std::string> items = split_commas(iobj_str);
    if (!(cond_str.empty() || cond_str == "0") && !conditions_checker(cond_str)) return;
    std::optional<int> first = item_number(items[0]);
    if (!first) {
        lk::log::error("inventry obj remove problem...." + items[0]);
    } else if (*first != 0) {
        // 0 names no item (the permanent empty boxes), as the whole list "0" does.
        remove_iobj = *first;
        pending_removals.push_back(*first);
    }
    if (items.size() > 1) {
        if (std::optional<int> second = item_number(items[1])) {
            if (*second != 0) iobj_remove_fun(*second);
        } else {
            lk::log::error("inventry obj remove problem...." + items[1]);
        }
    }
    if (first && *first != 0) invoke("iobj_remove_global", 0.5f);
}

void Global::iobj_remove_fun(int remove_val) {
    remove_item_now(remove_val);
}

void Global::iobj_remove_global() {
    // Each scheduled call takes the oldest pending request, so two requests within the delay both run.
    auto& pending = pending_removals;
    if (pending.empty()) {
        remove_item_now(remove_iobj);
        return;
    }
    int item = pending.front();
    pending.erase(pending.begin());
    remove_item_now(item);
}

void Global::remove_item_now(int item) {
    remove_item_at(-1, item);
}

void Global::remove_item_at(int position, int item) {
    // Item 0 is an empty box, never an item: the five permanent boxes must stay.
    bool held_there = position >= 0 && position < inv_arr.size() && inv_arr[position] == item;
    int p = item == 0 ? -1 : held_there ? position : inv_arr.index_of(item);
    if (p < 0) {
        lk::log::error("inventry obj remove problem...." + std::to_string(item));
        return;
    }
    Play_Sound("iobj_remove_snd");
    if (!(inventory_link && inventory_link->remove_box(*this, p)) && Boxes) {
        // Without an inventory bar, drop the box directly so boxes and list stay in step.
        if (lk::Node* box = Boxes->child(p)) world().destroy(*box);
    }
    inv_arr.remove_at(p);
    SaveGame();
}
