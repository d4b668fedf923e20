#pragma once
// The desktop's date and time picker: a panel over the game with a plus and a minus button for each
// part (year, month, day, or hour, minute) and an OK button. Every change is reported; OK, the close
// button and Escape close it with the value shown.
#include <functional>
#include <optional>

#include "backends/sdl/overlay.h"
#include "backends/sdl/state.h"
#include "platform/services/dialogs.h"

namespace lk::sdl {

class DesktopPicker final : public OverlayLayer {
public:
    explicit DesktopPicker(DesktopState& state) : state_(state) {}
    // Opens the picker; one already open closes first, with its value.
    void open(Dialogs::Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
              std::function<void(const DateTime&)> closed);
    bool open() const { return open_.has_value(); }
    const DateTime& value() const { return open_->value; }

    std::vector<OverlayView> views() override;
    void update(double) override {}
    void press(const std::string& button) override;
    void back() override { press("ok"); }

private:
    struct Open {
        Dialogs::Picker picker;
        DateTime value;
        std::function<void(const DateTime&)> changed, closed;
    };
    void close();
    DesktopState& state_;
    std::optional<Open> open_;
};

// The value one step up (+1) or down (-1) in one part: "year", "month", "day", "hour", "minute". Months,
// days, hours and minutes wrap round; the day is kept within the month.
DateTime step(DateTime value, const std::string& part, int direction);

}  // namespace lk::sdl
