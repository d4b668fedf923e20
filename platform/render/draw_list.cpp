/*
 * Turns the active visuals of a world into a flat list of draw items, sorted back to front by
 * order, and supplies the geometry to place them. build_draw_list() walks the components in tree
 * order and drops those that would show nothing. Shapes are described in a unit square with v
 * running down: fill_polygon() gives the outline of a partly filled image there, and uv_to_world()
 * carries such points through an item's size and matrix.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"

namespace lk {

namespace {

// The x axis column comes first, then the y axis column, then the translation; depth is dropped.
// add_particles() fills its matrix in the same order.
Affine2 affine_of(const Mat& m) {
    return {m.m[0][0], m.m[1][0], m.m[0][1], m.m[1][1], m.t.x, m.t.y};
}

int align_of(const std::string& a) {
    if (a == "left") return 0;
    if (a == "right") return 2;
    return 1;
}

void add_particles(const ParticleEffect& fx, std::vector<DrawItem>& out) {
    for (const auto& p : fx.particles()) {
        if (p.size <= 0 || p.color.a <= 0) continue;
        DrawItem item;
        item.order = fx.order;
        float r = p.rotation * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(r), sn = std::sin(r);
        // Built from the particle alone: the node's matrix is not applied, so the particle's
        // position is used as a world position.
        item.local_to_world = {cs, sn, -sn, cs, p.position.x, p.position.y};
        item.size = {p.size, p.size};
        item.image = fx.image;
        item.soft_dot = fx.image.empty();
        item.color = p.color;
        out.push_back(std::move(item));
    }
}

// Where a ray from the square's centre at `deg` (clockwise from straight up) leaves the square.
Vec2 edge_point(double deg) {
    double r = deg * std::numbers::pi / 180.0;
    double dx = std::sin(r), dy = -std::cos(r);
    // Stretches the direction until its larger component reaches 0.5. At 45 degrees both are about
    // 0.707 in size, t is about 0.707, and the point is the corner (1, 0). The larger component is
    // at least 0.707, so the divisor is never zero.
    double t = 0.5 / std::max(std::abs(dx), std::abs(dy));
    return {static_cast<float>(0.5 + dx * t), static_cast<float>(0.5 + dy * t)};
}

}  // namespace

FillMethod parse_fill_method(const std::string& name) {
    if (name == "horizontal") return FillMethod::horizontal;
    if (name == "vertical") return FillMethod::vertical;
    if (name == "radial") return FillMethod::radial;
    // An unknown name means no fill method, so the whole image is drawn and the amount is ignored.
    return FillMethod::none;
}

std::vector<DrawItem> build_draw_list(World& world) {
    std::vector<DrawItem> out;
    world.for_each_active([&](Component& c) {
        const Node& n = c.node();
        if (auto* s = dynamic_cast<Sprite*>(&c)) {
            Vec2 size = s->local_size();
            // A sprite without an image is skipped, while the Image branch below keeps its item
            // even when the image name is empty.
            if (s->image.empty() || s->color.a <= 0 || size.x <= 0 || size.y <= 0) return;
            DrawItem item;
            item.order = s->order;
            item.local_to_world = affine_of(n.world_matrix());
            item.size = size;
            item.image = s->image;
            item.color = s->color;
            out.push_back(std::move(item));
        } else if (auto* im = dynamic_cast<Image*>(&c)) {
            if (im->color.a <= 0 || im->size.x <= 0 || im->size.y <= 0) return;
            DrawItem item;
            item.order = im->order;
            item.local_to_world = affine_of(n.world_matrix());
            item.size = im->size;
            item.image = im->image;
            item.color = im->color;
            item.fill = parse_fill_method(im->fill_method);
            item.fill_origin = im->fill_origin;
            item.fill_amount = std::clamp(im->fill_amount, 0.0f, 1.0f);
            if (item.fill != FillMethod::none && item.fill_amount <= 0) return;
            out.push_back(std::move(item));
        } else if (auto* t = dynamic_cast<TextLabel*>(&c)) {
            if (t->text.empty() || t->color.a <= 0 || t->font_size <= 0) return;
            DrawItem item;
            item.kind = DrawKind::text;
            item.order = t->order;
            item.local_to_world = affine_of(n.world_matrix());
            // A negative box is raised to 0 and the text is still listed, unlike sprites and
            // images, which need a positive size.
            item.size = {std::max(0.0f, t->size.x), std::max(0.0f, t->size.y)};
            item.color = t->color;
            item.text = t->text;
            item.font_size = t->font_size;
            item.align = align_of(t->align);
            item.bold = t->bold;
            out.push_back(std::move(item));
        } else if (auto* fx = dynamic_cast<ParticleEffect*>(&c)) {
            add_particles(*fx, out);
        }
    });
    // Tree order is the collection order; a stable sort keeps it among equal sorting orders.
    std::stable_sort(out.begin(), out.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
    return out;
}

std::vector<Vec2> fill_polygon(FillMethod method, int origin, float amount) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (method == FillMethod::none || amount >= 1) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (amount <= 0) return {};
    auto rect = [](float u0, float v0, float u1, float v1) {
        return std::vector<Vec2>{{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
    };
    switch (method) {
        case FillMethod::horizontal:
            return origin == 1 ? rect(1 - amount, 0, 1, 1) : rect(0, 0, amount, 1);
        case FillMethod::vertical:
            // Origin 0 is the bottom edge, which is v = 1.
            return origin == 1 ? rect(0, 0, 1, amount) : rect(0, 1 - amount, 1, 1);
        case FillMethod::radial: {
            // Quarter turns clockwise from the top; the double modulo brings negative origins into
            // 0 to 3, so -1 becomes 3 and starts at 270 degrees.
            double start = 90.0 * (((origin % 4) + 4) % 4);
            double end = start + 360.0 * amount;
            // The centre must stay first, since the outline is fanned from its first vertex.
            // Origin 0 with amount 0.25 runs from 0 to 90 degrees: centre, (0.5, 0), the corner
            // (1, 0), then (1, 0.5). The strict comparisons in the loop keep a corner lying
            // exactly on the start or end from being added twice.
            std::vector<Vec2> poly{{0.5f, 0.5f}, edge_point(start)};
            // The square's corners sit at 45 + 90k degrees; each one passed is a vertex.
            for (double corner = 45; corner < end + 360; corner += 90)
                if (corner > start && corner < end) poly.push_back(edge_point(corner));
            poly.push_back(edge_point(end));
            return poly;
        }
        case FillMethod::none:
            break;
    }
    return {};
}

Vec2 uv_to_world(const DrawItem& item, Vec2 uv) {
    // The item is centred on its local origin, and v is flipped because it grows downward while
    // local y grows upward: with size 2 x 1, uv (0, 0) becomes (-1, 0.5).
    Vec2 local{(uv.x - 0.5f) * item.size.x, (0.5f - uv.y) * item.size.y};
    return item.local_to_world.apply(local);
}

Quad quad_corners(const DrawItem& item) {
    // Same corner order as the full outline from fill_polygon(): top left, top right, bottom
    // right, bottom left, before the item's matrix is applied.
    return {{uv_to_world(item, {0, 0}), uv_to_world(item, {1, 0}), uv_to_world(item, {1, 1}),
             uv_to_world(item, {0, 1})}};
}

}  // namespace lk
