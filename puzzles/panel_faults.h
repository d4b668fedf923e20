#pragma once
// Content faults of a puzzle panel (a gap in its numbered pieces, a list that does not parse), found
// by one function per kind and reported twice: by `latchkey check` at the field's place in the
// scene file, and in the error log when the panel starts. Both lines name the panel's node path.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/log/log.h"
#include "platform/scene/content_check.h"
#include "puzzles/panel_progress.h"

namespace puzzles {

struct PanelFault {
    std::string field;  // the component field at fault; "" for the panel's nodes
    std::string reason;
};
using PanelFaults = std::vector<PanelFault>;

// "NumberLock zoom_container/zoom30: " + reason.
inline std::string fault_line(const lk::Component& c, const PanelFault& f) {
    return std::string(c.type_name()) + " " + c.node().path() + ": " + f.reason;
}

// Writes every fault to the error log; true when there were none.
inline bool log_faults(const lk::Component& c, const PanelFaults& faults) {
    for (auto& f : faults)
        lk::log::error(fault_line(c, f));
    return faults.empty();
}

// Registers `Find(const Kind&, PanelFaults&)` as the kind's content rule, with the rule that puts the
// panel into check's progress model.
template <class Kind, void (*Find)(const Kind&, PanelFaults&)>
void add_fault_rule() {
    add_progress_rule<Kind>();
    lk::Registry::instance().add_content_rule<Kind>("panel faults",
                                                    [](const Kind& k, lk::ContentCheck& check) {
                                                        PanelFaults faults;
                                                        Find(k, faults);
                                                        for (auto& f : faults)
                                                            check.error(k, f.field, fault_line(k, f));
                                                    });
}

}  // namespace puzzles
