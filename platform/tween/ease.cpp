/*
 * Maps a progress from 0 to 1 onto an easing curve, and converts between easings and their names.
 * Unset stands for a default held in one variable for the whole program; evaluate resolves it at
 * each call, so set_default_ease affects every Unset easing evaluated afterwards. Names and enum
 * values are tied by position in one table, which parse_ease searches and ease_name indexes.
 */
#include "platform/tween/ease.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <numbers>
#include <string>

#include "platform/log/log.h"

namespace lk {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Must stay in the order of the Ease enumerators, since an index here is cast straight to an Ease.
constexpr std::array kNames{
    "Unset",     "Linear",    "InSine",     "OutSine",     "InOutSine",    "InQuad",    "OutQuad",
    "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",  "InQuart",      "OutQuart",  "InOutQuart",
    "InQuint",   "OutQuint",  "InOutQuint", "InExpo",      "OutExpo",      "InOutExpo", "InCirc",
    "OutCirc",   "InOutCirc", "InElastic",  "OutElastic",  "InOutElastic", "InBack",    "OutBack",
    "InOutBack", "InBounce",  "OutBounce",  "InOutBounce",
};
// Catches a missing or extra name, but not two names swapped.
static_assert(kNames.size() == static_cast<std::size_t>(Ease::InOutBounce) + 1);

Ease g_default = kInitialDefaultEase;

// Four parabolas that each touch 1 where they meet. For t = 0.5 the second applies: t becomes
// about -0.045, and 7.5625 * t * t + 0.75 gives 0.7656.
float out_bounce(float t) {
    constexpr float n1 = 7.5625f, d1 = 2.75f;
    if (t < 1 / d1) return n1 * t * t;
    if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

// Builds an in-out curve from its in half: the first half runs at double speed and half height,
// the second is its mirror. With a square, t = 0.75 gives 1 - 0.25 / 2 = 0.875.
float in_out(float t, float (*in)(float)) {
    return t < 0.5f ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

float pow_in(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i)
        r *= t;
    return r;
}

bool iequals(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts matter too: tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Progress outside 0 to 1 is clamped, but the result is not: the back and elastic curves leave
// that range on the way, so callers must accept values below 0 and above 1.
float evaluate(Ease e, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1;
    constexpr float c4 = 2 * kPi / 3, c5 = 2 * kPi / 4.5f;
    switch (resolve_ease(e)) {
        case Ease::Unset:
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return pow_in(t, 2);
        case Ease::OutQuad:
            return 1 - pow_in(1 - t, 2);
        case Ease::InOutQuad:
            return in_out(t, [](float x) { return pow_in(x, 2); });
        case Ease::InCubic:
            return pow_in(t, 3);
        case Ease::OutCubic:
            return 1 - pow_in(1 - t, 3);
        case Ease::InOutCubic:
            return in_out(t, [](float x) { return pow_in(x, 3); });
        case Ease::InQuart:
            return pow_in(t, 4);
        case Ease::OutQuart:
            return 1 - pow_in(1 - t, 4);
        case Ease::InOutQuart:
            return in_out(t, [](float x) { return pow_in(x, 4); });
        case Ease::InQuint:
            return pow_in(t, 5);
        case Ease::OutQuint:
            return 1 - pow_in(1 - t, 5);
        case Ease::InOutQuint:
            return in_out(t, [](float x) { return pow_in(x, 5); });
        case Ease::InExpo:
            // The power alone would start at 2^-10, about 0.001, instead of 0; OutExpo has the
            // same gap at its end.
            return t == 0 ? 0 : std::pow(2.0f, 10 * t - 10);
        case Ease::OutExpo:
            return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
        case Ease::InOutExpo:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return in_out(t, [](float x) { return 1 - std::sqrt(1 - x * x); });
        case Ease::InElastic:
            // The exact ends are returned as they are, since the damped sine does not reach 0 at
            // the start.
            if (t == 0 || t == 1) return t;
            return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
        case Ease::OutElastic:
            if (t == 0 || t == 1) return t;
            return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
        case Ease::InOutElastic:
            if (t == 0 || t == 1) return t;
            return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2
                            : std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
        case Ease::InBack:
            // Dips below zero before rising: at t = 0.5 it is about 0.338 - 0.425 = -0.088.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1 + c3 * pow_in(t - 1, 3) + c1 * pow_in(t - 1, 2);
        case Ease::InOutBack:
            return t < 0.5f ? (pow_in(2 * t, 2) * ((c2 + 1) * 2 * t - c2)) / 2
                            : (pow_in(2 * t - 2, 2) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
        case Ease::InBounce:
            // OutBounce turned round in both time and value, so the small bounces come first.
            return 1 - out_bounce(1 - t);
        case Ease::OutBounce:
            return out_bounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - out_bounce(1 - 2 * t)) / 2 : (1 + out_bounce(2 * t - 1)) / 2;
    }
    // Reached only by a value that matches no case, which is treated as linear.
    return t;
}

// Ignores letter case, so "outquad" gives OutQuad. An empty name counts as a valid Unset; an
// unknown one returns false and leaves out untouched.
bool parse_ease(std::string_view name, Ease& out) {
    if (name.empty()) {
        out = Ease::Unset;
        return true;
    }
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (iequals(name, kNames[i])) {
            out = static_cast<Ease>(i);
            return true;
        }
    }
    return false;
}

Ease ease_from_name(std::string_view name) {
    Ease e = Ease::Unset;
    if (!parse_ease(name, e)) {
        log::warning("unknown ease \"" + std::string(name) + "\", using the default ease " +
                     ease_name(g_default));
        // Unset rather than the current default, so the easing keeps following later changes of
        // the default.
        return Ease::Unset;
    }
    return e;
}

const char* ease_name(Ease e) {
    auto i = static_cast<std::size_t>(e);
    // The bound check covers values cast from outside the enum; a negative one becomes a huge
    // index and also reads "Unset".
    return i < kNames.size() ? kNames[i] : "Unset";
}

Ease default_ease() {
    return g_default;
}

void set_default_ease(Ease e) {
    // Unset restores the initial default; stored as it is, it would make resolve_ease hand back
    // Unset.
    g_default = e == Ease::Unset ? kInitialDefaultEase : e;
}

Ease resolve_ease(Ease e) {
    return e == Ease::Unset ? g_default : e;
}

}  // namespace lk
