#pragma once
// A hotspot in a room that opens the zoom view of the same number, and keeps the hotspot's look in
// step with that view: closed look "panel" while unsolved, finished look "object" once solved.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

class Global;

class Zoom_Touch : public lk::Component {
public:
    std::string seen_true;            // clues seen when the view opens
    std::string zoom_end_conditions;  // once these hold, the view no longer opens
    static inline float zoombg_scaleX = 0;
    bool solved_zoom = false;
    float char_scale = 0;  // not 0: the last view; the ending character grows to this scale
    float hide_show_time = 0;
    bool quick_object_show = false;
    static inline lk::Ref<lk::Node> current_zoom_mc;
    std::int32_t zoom_num = 0;  // from the node's name ("zoom" + number)
    std::vector<lk::Ref<lk::Node>> hide_arr;
    std::vector<lk::Ref<lk::Node>> show_arr;
    static inline lk::Ref<::Global> Global;

    static void reflect(lk::Reflector<Zoom_Touch>& r);
    static void reset_class_state();

    void on_start() override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    void on_pointer_up(const lk::PointerEvent& e) override;
    void on_pointer_enter(const lk::PointerEvent& e) override;
    void on_pointer_exit(const lk::PointerEvent& e) override;

    // Checks the end conditions; sets solved_zoom and switches the hotspot off when they hold.
    void condition_fun();
    // A release now would open the view: the tests of the release, changing nothing (the clues it
    // would mark seen count as seen for the end conditions, as they would on the release).
    bool takes_tap() const;
    // The open view was solved: back to the room, then the finished look after hide_show_time.
    void hide_show_fun();
    void hide_show_time_fun();
    // The ending of the last view, then the completion page.
    void game_complete_fun();
    void congrts_page();
    // The release's work, a frame late when the press's capture had not ended yet.
    void zoom_open_fun();

private:
    void release_fun();
    bool end_conditions_hold() const;
    void collider_off();
    void set_cursor(int index);
    // The finished look and the ending of the solved hotspot `mc`.
    void show_finished(lk::Node* mc);
    void play_ending(lk::Node* mc);
    bool name_has_number_ = false;
};
