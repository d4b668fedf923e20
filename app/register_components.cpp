#include "app/register_components.h"

#include "core/register_core.h"
#include "platform/render/visuals.h"

namespace lk {

void register_all_components() {
    register_builtin_components();
    register_core_components();
    // Each game layer adds its own registration call here.
}

}  // namespace lk
