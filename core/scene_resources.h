#pragma once
// Shared scene resources (cursor images, particle effects), the zoom backdrop made from the latest
// capture, and two developer aids.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"
#include "platform/physics/box_collider.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"

class Global;

class Custom_Script : public lk::Component {
public:
    // Entry 0: the normal pointer; entry 1: the pointer over a zoom hotspot. Image paths.
    std::vector<std::string> cursor_arr;
    std::string cursorMode = "Auto";
    lk::Vec2 hotSpot{0, 0};
    lk::Ref<lk::ParticleEffect> hit_eff;
    lk::Ref<lk::ParticleEffect> open_eff;
    lk::Ref<lk::ParticleEffect> obj_col_eff;
    std::vector<lk::Ref<lk::BoxCollider>> colliders{2};

    static void reflect(lk::Reflector<Custom_Script>& r);
    // Sets the pointer cursor to entry `index` with the hot spot; nothing when there is no such entry.
    void set_cursor(int index);
};

// Shows the latest screen capture as this node's sprite, rebuilt each time the node is shown.
class SimpleRectangle : public lk::Component {
public:
    static inline lk::Ref<::Global> Global;
    static void reset_class_state() { Global = nullptr; }
    lk::Ref<lk::Sprite> sr;
    lk::Ref<lk::Node> m_Texture;  // carries the Image the capture fills

    static void reflect(lk::Reflector<SimpleRectangle>& r);
    void on_enable() override;
};

// Developer aid: sets a particle effect's start size from a slider.
class particle_size_change : public lk::Component {
public:
    lk::Ref<lk::ParticleEffect> ps;
    float hSliderValue = 1;

    static void reflect(lk::Reflector<particle_size_change>& r);
    void on_start() override;
    void on_tick(float dt) override;
};

// Developer aid: logs the pixel size of the sprite of child "b1".
class Auto_Align : public lk::Component {
public:
    static void reflect(lk::Reflector<Auto_Align>& r);
    void on_start() override;
};
