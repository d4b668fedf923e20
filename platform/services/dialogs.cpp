// What every backend's dialogs share: the buttons of a message box; a build without a picker says so
// and never answers.
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/services/dialogs.h"

namespace lk {

std::vector<std::string> buttons_for(DialogKind kind, const std::vector<std::string>& given) {
    if (!given.empty()) return given;
    switch (kind) {
        case DialogKind::info:
            return {"OK"};
        case DialogKind::confirm:
            return {"OK", "Cancel"};
        case DialogKind::three_way:
            return {"Yes", "No", "Cancel"};
    }
    return {"OK"};
}

void Dialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)>,
                   std::function<void(const DateTime&)>) {
    log::warning(std::string(picker == Picker::date ? "date" : "time") + " picker from " + start.text() +
                 " not shown: this build has none");
}

}  // namespace lk
