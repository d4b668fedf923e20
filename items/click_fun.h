#pragma once
// The game's simple in-scene buttons: inventory scroll arrows, the view close button, number-lock
// buttons, the sound switch, link buttons and the skip button over a number lock. A press arms a
// guard shared by every button, so one click runs at a time; the release performs the action named
// by the node, pauses input for 0.2 s and saves.
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;

class Click_fun : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    lk::Vec3 temp_scale{0, 0, 0};
    static inline std::int32_t clk_enable = 0;  // 1: a press was accepted, its release still to come
    // The maker's web site for "Web_logo"; empty: "https://" + Global::website_name.
    std::string website_url;

    static void reflect(lk::Reflector<Click_fun>& r);
    static void reset_class_state();

    void on_start() override;
    void on_disable() override;
    void on_destroy() override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    void on_pointer_up(const lk::PointerEvent& e) override;
    void clk_enab_fun();
    // A press now would be accepted (its release performs the button's action).
    static bool takes_tap();

private:
    // The button whose accepted press still waits for its release.
    static inline lk::Ref<Click_fun> armed_by_;
    // The pause after a click was made by a bar arrow: another arrow tap is taken in it.
    static inline bool arrow_cooling_ = false;
    bool bar_arrow() const;
    bool takes_this_tap() const;
    bool lock_button() const;
    void perform(const std::string& name);
    void close_view();
    // A press that was accepted but will not be performed gives the guard back.
    void disarm();
    bool animated_press_ = false;
    bool reset_scheduled_ = false;
};
