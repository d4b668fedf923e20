#pragma once
// Message boxes and the date and time pickers.
#include <functional>
#include <string>
#include <vector>

#include "platform/services/date_time.h"

namespace lk {

enum class DialogKind { info, confirm, three_way };

// Message boxes. The answer (0 = first button, 1 = second, 2 = third) arrives on a later frame.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual void show(DialogKind kind, const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;

    // A date or a time picker starting at `start`. `changed` hears every change the player makes,
    // `closed` the value when the picker closes; both on later frames. A build without a picker says
    // so in the log and never answers.
    enum class Picker { date, time };
    virtual void pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)> changed,
                      std::function<void(const DateTime&)> closed);
};

// The buttons a message box shows: the given labels, else its kind's own ("OK"; "OK", "Cancel"; "Yes",
// "No", "Cancel"). The last one is the cancelling answer, which closing the box gives.
std::vector<std::string> buttons_for(DialogKind kind, const std::vector<std::string>& given);

}  // namespace lk
