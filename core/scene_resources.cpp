/*
 * Hands scene data to the platform: a cursor image to the device, a captured picture to a sprite,
 * a slider value to a particle effect. The reflect methods register fields by name, while the
 * start and enable hooks look up the component to work on. Where that component, its image or the
 * child node is absent, the hook or tick does nothing more.
 */
#include "core/scene_resources.h"

#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/services/platform.h"

void Custom_Script::reflect(lk::Reflector<Custom_Script>& r) {
    r.field("cursor_arr", &Custom_Script::cursor_arr);
    r.field("cursorMode", &Custom_Script::cursorMode);
    r.field("hotSpot", &Custom_Script::hotSpot);
    r.field("hit_eff", &Custom_Script::hit_eff);
    r.field("open_eff", &Custom_Script::open_eff);
    r.field("obj_col_eff", &Custom_Script::obj_col_eff);
    r.field("colliders", &Custom_Script::colliders);
}

void Custom_Script::set_cursor(int index) {
    // The size is cast to int so that a negative index compares as signed and is refused, not
    // wrapped to a huge value.
    if (index < 0 || index >= static_cast<int>(cursor_arr.size()) || !has_world()) return;
    world().platform().device().set_cursor(cursor_arr[static_cast<std::size_t>(index)], hotSpot);
}

void SimpleRectangle::reflect(lk::Reflector<SimpleRectangle>& r) {
    r.field("m_Texture", &SimpleRectangle::m_Texture);
}

void SimpleRectangle::on_enable() {
    Global = Global::find(world());
    sr = node().get<lk::Sprite>();
    // Added at most once: a later enable finds the same sprite and only refreshes it.
    if (!sr) sr = node().add<lk::Sprite>();
    lk::Image* tex = m_Texture ? m_Texture->get<lk::Image>() : nullptr;
    // With no capture yet, the sprite keeps whatever image and size it had.
    if (!tex || tex->image.empty()) return;
    // The whole capture, centred, at 100 pixels per unit.
    lk::Vec2 px = world().platform().images().size(tex->image);
    sr->image = tex->image;
    // Size (0, 0) lets the sprite take the image's own pixel size where it is not known here yet.
    sr->size = (px.x > 0 && px.y > 0) ? px * (1.0f / lk::kPixelsPerUnit) : lk::Vec2{0, 0};
}

void particle_size_change::reflect(lk::Reflector<particle_size_change>& r) {
    r.field("hSliderValue", &particle_size_change::hSliderValue);
}

void particle_size_change::on_start() {
    ps = node().get<lk::ParticleEffect>();
}

void particle_size_change::on_tick(float) {
    // Pushed every tick, so a slider moved during play takes effect.
    if (ps) ps->set_start_size(hSliderValue);
}

void Auto_Align::reflect(lk::Reflector<Auto_Align>&) {}

void Auto_Align::on_start() {
    lk::Node* b1 = node().find_child("b1");
    lk::Sprite* s = b1 ? b1->get<lk::Sprite>() : nullptr;
    if (!s) return;
    lk::Vec2 size = s->local_size();
    // Units to pixels at 100 per unit: a width of 0.64 logs as about 64.
    lk::log::debug(std::to_string(size.x * 100));
    lk::log::debug(std::to_string(size.y * 100));
}
