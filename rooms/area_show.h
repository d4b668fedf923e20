#pragma once
// A spot of a background that takes part in the area map: marked while its end condition fails.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"

class Global;

class Area_Show : public lk::Component {
public:
    std::string zoom_view_end;  // condition that holds once nothing is left to do here
    float scale = 0.6f;         // the marker's uniform scale on this spot
    std::int32_t area_num = 0;
    static inline lk::Ref<::Global> Global;

    static void reflect(lk::Reflector<Area_Show>& r);
    static void reset_class_state() { Global = nullptr; }
    void on_start() override;
};
