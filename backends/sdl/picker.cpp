/*
 * Holds at most one open date or time value, changes it in answer to button ids and describes it
 * as an overlay view. The ids built in views() are the ones press() takes apart, so the two must
 * change together. Callbacks are never run here: each is queued on the shared state with a copy of
 * the value, so it stays valid after the picker closes or reopens.
 */
#include "backends/sdl/picker.h"

#include <algorithm>

namespace lk::sdl {

namespace {
// Adding n again is needed because % keeps the sign in C++. For 1 to 12, 0 gives (-1 + 12) % 12 =
// 11 and so 12, while 13 gives 1.
int wrap(int v, int lo, int hi) {
    int n = hi - lo + 1;
    return lo + ((v - lo) % n + n) % n;
}

std::vector<std::string> parts_of(Dialogs::Picker p) {
    if (p == Dialogs::Picker::date) return {"year", "month", "day"};
    return {"hour", "minute"};
}

std::string two(int v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}
}  // namespace

DateTime step(DateTime v, const std::string& part, int d) {
    // The year stops at its ends instead of wrapping, and a wrapping part carries nothing over:
    // December plus one is January of the same year.
    if (part == "year") v.year = std::clamp(v.year + d, 1, 9999);
    if (part == "month") v.month = wrap(v.month + d, 1, 12);
    if (part == "day") v.day = wrap(v.day + d, 1, days_in_month(v.year, v.month));
    if (part == "hour") v.hour = wrap(v.hour + d, 0, 23);
    if (part == "minute") v.minute = wrap(v.minute + d, 0, 59);
    // A new month or year can be too short for the day: 31 January plus a month lands on the last
    // day of February, and stepping back does not restore the 31.
    v.day = std::clamp(v.day, 1, days_in_month(v.year, v.month));
    return v;
}

void DesktopPicker::open(Dialogs::Picker picker, const DateTime& start,
                         std::function<void(const DateTime&)> changed,
                         std::function<void(const DateTime&)> closed) {
    if (open_) close();
    DateTime v = start;
    if (!v.valid()) v = DateTime{2000, 1, 1};
    open_ = Open{picker, v, std::move(changed), std::move(closed)};
}

void DesktopPicker::close() {
    if (!open_) return;
    // Taken out before the reset, which destroys the callbacks along with the value.
    auto closed = std::move(open_->closed);
    DateTime v = open_->value;
    open_.reset();
    if (closed) state_.deliveries.push_back([closed, v] { closed(v); });
}

void DesktopPicker::press(const std::string& button) {
    if (!open_) return;
    if (button == "ok" || button == "close") {
        close();
        return;
    }
    auto sign = button.find(':');
    if (sign == std::string::npos) return;
    // "month:+" splits into the part and its sign; whatever follows the colon other than "+"
    // counts as a step down.
    DateTime v = step(open_->value, button.substr(0, sign), button.substr(sign + 1) == "+" ? 1 : -1);
    // A step that changes nothing, such as plus at year 9999, is not reported.
    if (v == open_->value) return;
    open_->value = v;
    if (auto changed = open_->changed) state_.deliveries.push_back([changed, v] { changed(v); });
}

std::vector<OverlayView> DesktopPicker::views() {
    if (!open_) return {};
    OverlayView view;
    view.title = open_->picker == Dialogs::Picker::date ? "Pick a date" : "Pick a time";
    const DateTime& v = open_->value;
    view.lines.push_back(open_->picker == Dialogs::Picker::date
                             ? std::to_string(v.year) + "-" + two(v.month) + "-" + two(v.day)
                             : two(v.hour) + ":" + two(v.minute));
    auto parts = parts_of(open_->picker);
    // Centres the columns on 800: three parts start at 500, two at 600. The 40 added below centres
    // a button 120 wide in its column of 200.
    float column = 200, left = 800 - column * static_cast<float>(parts.size()) / 2;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        float x = left + column * static_cast<float>(i) + 40;
        view.buttons.push_back({parts[i] + ":+", {x, 330, 120, 60}, "+ " + parts[i]});
        view.buttons.push_back({parts[i] + ":-", {x, 410, 120, 60}, "- " + parts[i]});
    }
    view.buttons.push_back({"ok", {700, 500, 200, 70}, "OK"});
    view.buttons.push_back({"close", {1120, 140, 70, 70}, "X"});
    return {view};
}

}  // namespace lk::sdl
