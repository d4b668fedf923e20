#pragma once
// What a scene asks to have drawn, held to what the renderer draws: a picture no larger than one
// raster covers, a font no larger than is rasterised, a text no longer than is laid out. Sizes are on
// the reference screen (100 pixels a unit, the view 16 x 7.2 units). Every load runs it, and so
// `latchkey check`; each fault is named at the value an author edits.
#include <string>

#include "platform/math/vec.h"
#include "platform/scene/content_check.h"

namespace lk {

// Errors for the visuals of check.root() past the budget (docs/robustness.md gives the figures).
void check_draw_budget(ContentCheck& check);

// Why a visual of `size` local units on `n` cannot be drawn; "" when it can.
std::string past_draw_budget(const Node& n, Vec2 size);

}  // namespace lk
