/*
 * Measures the visuals of a scene as drawn, with node scales applied, and reports those past the
 * renderer's limits. check_draw_budget walks the tree from the root, and past_draw_budget holds
 * the size test, which other checks can call for a size of their own. Errors go to the
 * ContentCheck passed in, at the field that caused them.
 */
#include "platform/scene/draw_budget.h"

#include <cmath>

#include "platform/core/node.h"
#include "platform/core/number_text.h"
#include "platform/render/paint_layout.h"
#include "platform/render/raster_size.h"
#include "platform/render/visuals.h"

namespace lk {

namespace {

// The largest side a picture is drawn at, in units: one raster across it, pixel for pixel.
constexpr float kMaxDrawnUnits = static_cast<float>(kMaxRaster) / kPixelsPerUnit;

std::string units(float v) {
    return number_text(v, 4);
}

// The node's scale as drawn: its own times every parent's.
Vec2 drawn_scale(const Node& n) {
    // A negative scale mirrors a picture without changing its extent, hence the absolute values.
    Vec3 s = n.world_matrix().lossy_scale();
    return {std::abs(s.x), std::abs(s.y)};
}

void check_size(ContentCheck& check, const Component& c, const char* field, Vec2 size) {
    std::string why = past_draw_budget(c.node(), size);
    if (!why.empty()) check.error(c, field, why);
}

void walk(const Node& n, ContentCheck& check) {
    for (auto& c : n.components()) {
        if (auto* s = dynamic_cast<const Sprite*>(c.get())) {
            // A sprite of size (0,0) measures zero here and passes; need_picture in the asset
            // rules measures it by its picture's size.
            check_size(check, *s, "size", s->size);
        } else if (auto* i = dynamic_cast<const Image*>(c.get())) {
            check_size(check, *i, "size", i->size);
        } else if (auto* t = dynamic_cast<const TextLabel*>(c.get())) {
            check_size(check, *t, "size", t->size);
            // Only the vertical scale counts: font size 32 under a scale of 0.01 is 32 * 0.01 *
            // 100 = 32 pixels.
            float px = std::abs(t->font_size) * drawn_scale(t->node()).y * kPixelsPerUnit;
            // Written as a negated <= so that a NaN is reported as well.
            if (!(px <= static_cast<float>(kMaxTextPixels)))
                check.error(*t, "font_size",
                            "a font drawn " + units(px) + " pixels high; at most " +
                                std::to_string(kMaxTextPixels) + " are drawn");
            // Counts bytes, so a non-ASCII character in UTF-8 uses up more than one.
            if (t->text.size() > kMaxTextBytes)
                check.error(*t, "text",
                            "a text of " + std::to_string(t->text.size()) + " bytes; at most " +
                                std::to_string(kMaxTextBytes) + " are drawn");
        }
    }
    for (auto& child : n.children())
        walk(*child, check);
}

}  // namespace

std::string past_draw_budget(const Node& n, Vec2 size) {
    Vec2 scale = drawn_scale(n);
    // Size (3, -2) at scale (2, 2) measures 6 x 4 units. A side exactly at the limit passes.
    float w = std::abs(size.x) * scale.x, h = std::abs(size.y) * scale.y;
    if (w <= kMaxDrawnUnits && h <= kMaxDrawnUnits) return "";
    return "drawn " + units(w) + " x " + units(h) + " units (its size times its nodes' scales); at most " +
           units(kMaxDrawnUnits) + " a side can be drawn";
}

void check_draw_budget(ContentCheck& check) {
    walk(check.root(), check);
}

}  // namespace lk
