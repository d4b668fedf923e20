/*
 * Binds the visual components' field names to their members and answers two queries: a sprite's
 * size in local units and the sorting order that applies to a node. The first may need the world's
 * image service, the second climbs the node tree.
 */
#include "platform/render/visuals.h"

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/services/platform.h"

namespace lk {

void Sprite::reflect(Reflector<Sprite>& r) {
    r.field("image", &Sprite::image);
    r.field("order", &Sprite::order);
    r.field("color", &Sprite::color);
    r.field("size", &Sprite::size);
}

Vec2 Sprite::local_size() const {
    // One positive side is enough: (2, 0) is returned as it stands and the image is not consulted.
    if (size.x > 0 || size.y > 0) return size;
    if (image.empty() || !has_world()) return {};
    // A 250 x 100 pixel image gives 2.5 x 1 units.
    Vec2 px = world().platform().images().size(image);
    return {px.x / kPixelsPerUnit, px.y / kPixelsPerUnit};
}

void TextLabel::reflect(Reflector<TextLabel>& r) {
    r.field("text", &TextLabel::text);
    r.field("font_size", &TextLabel::font_size);
    r.field("color", &TextLabel::color);
    r.field("align", &TextLabel::align).one_of({"left", "center", "right"});
    r.field("size", &TextLabel::size);
    r.field("order", &TextLabel::order);
    r.field("bold", &TextLabel::bold);
}

void Image::reflect(Reflector<Image>& r) {
    r.field("image", &Image::image);
    r.field("color", &Image::color);
    r.field("size", &Image::size);
    r.field("fill_method", &Image::fill_method).one_of({"none", "horizontal", "vertical", "radial"});
    r.field("fill_origin", &Image::fill_origin);
    r.field("fill_amount", &Image::fill_amount);
    r.field("order", &Image::order);
}

int sorting_order_of(const Node& n) {
    for (const Node* p = &n; p; p = p->parent()) {
        // A visual whose order is 0 still ends the climb. On a node with several, Sprite goes
        // before Image, and Image before TextLabel.
        if (auto* s = p->get<Sprite>()) return s->order;
        if (auto* i = p->get<Image>()) return i->order;
        if (auto* t = p->get<TextLabel>()) return t->order;
    }
    return 0;
}

}  // namespace lk
