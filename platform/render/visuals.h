#pragma once
// What a node shows: a sprite, a text label or a fill image. Backends draw them; the platform gives
// their sizes and bounds so that tests and point queries need no renderer.
#include <string>

#include "platform/core/component.h"
#include "platform/core/registry.h"
#include "platform/math/vec.h"

namespace lk {

constexpr float kPixelsPerUnit = 100.0f;

// A picture drawn at 100 pixels per unit at node scale 1, centred on the node.
class Sprite : public Component {
public:
    std::string image;  // file path relative to the content folder, or a capture name ("@capture/N")
    int order = 0;      // sorting order: higher draws later (on top) and takes the pointer first
    Color color{};      // tint; alpha is the sprite's alpha
    Vec2 size{};        // local size in units; (0,0): the image's pixel size / 100

    static void reflect(Reflector<Sprite>& r);
    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }
    // Size in local units (explicit size, else from the image file).
    Vec2 local_size() const;
};

enum class TextAlign { left, center, right };

class TextLabel : public Component {
public:
    std::string text;
    float font_size = 32;  // pixels at node scale 1 (of a root scaled 0.01: design pixels)
    Color color{0, 0, 0, 1};
    std::string align = "center";  // left | center | right
    Vec2 size{};                   // box in local units the text is laid out in; (0,0): unbounded
    int order = 0;
    bool bold = false;

    static void reflect(Reflector<TextLabel>& r);
};

// A rectangle image with a fill amount: horizontal, vertical or radial fill of a part of it.
class Image : public Component {
public:
    std::string image;  // empty: a plain rectangle of `color`
    Color color{};
    Vec2 size{1, 1};                   // local units
    std::string fill_method = "none";  // none | horizontal | vertical | radial
    int fill_origin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 top, clockwise
    float fill_amount = 1;
    int order = 0;

    static void reflect(Reflector<Image>& r);
    float alpha() const { return color.a; }
    void set_alpha(float a) { color.a = a; }
};

// The sorting order a node draws and takes the pointer with: its own visual's, else its parent's.
int sorting_order_of(const Node& n);

// Registers the platform's own component classes (visuals, collider, audio, button, animation,
// particles). Safe to call more than once.
void register_builtin_components();

}  // namespace lk
