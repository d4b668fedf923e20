#pragma once
// An arrow or arrow-like hotspot that turns to another background. All arrows share one state, so
// only one move runs at a time.
#include <cstdint>
#include <optional>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

class Global;

class Bgmove : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    static inline lk::Vec3 temp_bgscale{};
    static inline std::int32_t bgmove_enable = 0;  // 0 idle, 1 pressed, 2 moving

    static void reflect(lk::Reflector<Bgmove>& r);
    static void reset_class_state();

    void on_start() override;
    void on_disable() override;
    void on_pointer_down(const lk::PointerEvent& e) override;
    void on_pointer_up(const lk::PointerEvent& e) override;
    void clk_enab_fun();
    // A press and release now would turn to another background.
    bool takes_tap() const;

private:
    static bool takes_press();
    // The arrow whose press is waiting for its release.
    static inline lk::Ref<Bgmove> pressed_;
    bool under_number_lock() const;
    // Back to idle and to the size before the press, for a press whose release cannot be performed.
    void drop_press();
    // The background this arrow leads to; nothing for a name without a number.
    std::optional<std::int32_t> target_bg() const;
};
