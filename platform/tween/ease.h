#pragma once
// Easing curves by their standard (Penner) names, and the one default ease used when none is named.
#include <string_view>

namespace lk {

enum class Ease {
    Unset,  // no ease named: the process-wide default applies
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

constexpr Ease kInitialDefaultEase = Ease::OutQuad;

// Eased progress for t in [0, 1] (clamped); 0 maps to 0 and 1 to 1. Back and Elastic overshoot between.
float evaluate(Ease e, float t);

// "OutBack" -> Ease::OutBack (case-insensitive). "" and "Unset" give Ease::Unset. False on anything else.
bool parse_ease(std::string_view name, Ease& out);
// Like parse_ease, but an unknown name logs a warning and gives Ease::Unset (the default).
Ease ease_from_name(std::string_view name);
const char* ease_name(Ease e);

// The ease tweens use when none is named. Process-wide; tests restore kInitialDefaultEase.
Ease default_ease();
void set_default_ease(Ease e);
// Unset -> the current default; anything else unchanged.
Ease resolve_ease(Ease e);

}  // namespace lk
