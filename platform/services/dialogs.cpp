// A build without a picker says so and never answers.
#include <string>

#include "platform/log/log.h"
#include "platform/services/dialogs.h"

namespace lk {

void Dialogs::pick(Picker picker, const DateTime& start, std::function<void(const DateTime&)>,
                   std::function<void(const DateTime&)>) {
    log::warning(std::string(picker == Picker::date ? "date" : "time") + " picker from " + start.text() +
                 " not shown: this build has none");
}

}  // namespace lk
