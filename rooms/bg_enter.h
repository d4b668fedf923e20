#pragma once
// A background (one wall of a room): shows and turns the two screen-edge arrows for it, marks its
// clues seen on first entry and shows the area map markers of its unfinished spots.
#include <string>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

class Global;

class Bg_Enter : public lk::Component {
public:
    std::int32_t left_bg_num = 0;   // 0: no left arrow here
    std::int32_t right_bg_num = 0;  // 0: no right arrow here
    std::int32_t left_bg_rot = 180;
    std::int32_t right_bg_rot = 0;  // -90 also marks a new place for ad pacing
    std::string seen_true;          // clue numbers, comma-separated, seen on first entry
    static inline lk::Ref<lk::Node> left_arw;
    static inline lk::Ref<lk::Node> right_arw;
    static inline lk::Ref<::Global> Global;

    static void reflect(lk::Reflector<Bg_Enter>& r);
    static void reset_class_state();

    void on_enable() override;
    void on_start() override;
    // Shows a marker on every spot of this background whose work is not finished.
    void Area_viewer_fun();
};
