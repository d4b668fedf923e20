#include "backends/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/clip.h"

namespace lk::sdl {

namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

// Two triangles fanned from one corner of an axis-aligned rectangle: the renderer copies these as a
// scaled rectangle rather than as triangles.
bool rectangle(const std::vector<ClipVertex>& t) {
    if (t.size() != 6 ||
        !(t[3].pos == t[0].pos && t[4].pos == t[2].pos && t[3].uv == t[0].uv && t[4].uv == t[2].uv))
        return false;
    auto across_first = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        return a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    };
    auto down_first = [](Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
        return a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    };
    // The picture must lie square in it too: a turned one is drawn as triangles.
    Vec2 p[4] = {t[0].pos, t[1].pos, t[2].pos, t[5].pos}, q[4] = {t[0].uv, t[1].uv, t[2].uv, t[5].uv};
    return (across_first(p[0], p[1], p[2], p[3]) && across_first(q[0], q[1], q[2], q[3])) ||
           (down_first(p[0], p[1], p[2], p[3]) && down_first(q[0], q[1], q[2], q[3]));
}

// The rectangle fanned from its top left corner, clockwise: the one order the renderer is sure to
// take for a rectangle (from another corner it may draw triangles instead).
std::vector<ClipVertex> from_top_left(const std::vector<ClipVertex>& t) {
    const ClipVertex corners[4] = {t[0], t[1], t[2], t[5]};
    float left = corners[0].pos.x, top = corners[0].pos.y;
    for (const ClipVertex& c : corners) {
        left = std::min(left, c.pos.x);
        top = std::min(top, c.pos.y);
    }
    auto corner = [&](bool at_left, bool at_top) {
        for (const ClipVertex& c : corners)
            if ((c.pos.x == left) == at_left && (c.pos.y == top) == at_top) return c;
        return corners[0];
    };
    ClipVertex tl = corner(true, true), tr = corner(false, true), br = corner(false, false),
               bl = corner(true, false);
    return {tl, tr, br, tl, br, bl};
}

// The software renderer's triangle blitter overflows on a triangle whose doubled area in pixels times
// its largest texel coordinate passes about 2^29 (measured with SDL 2.26); larger ones are split at
// their longest edge until each is well inside that.
constexpr double kBlitterRange = double{1 << 27};

double blitter_load(const ClipVertex* v, float tw, float th) {
    double area2 = std::abs((static_cast<double>(v[1].pos.x) - v[0].pos.x) * (v[2].pos.y - v[0].pos.y) -
                            (static_cast<double>(v[2].pos.x) - v[0].pos.x) * (v[1].pos.y - v[0].pos.y));
    double texel = 1;
    for (int i = 0; i < 3; ++i)
        texel = std::max({texel, std::abs(double{v[i].uv.x} * tw), std::abs(double{v[i].uv.y} * th)});
    return area2 * texel;
}

void split_into(const ClipVertex* v, float tw, float th, int depth, std::vector<ClipVertex>& out) {
    if (depth == 0 || blitter_load(v, tw, th) <= kBlitterRange) {
        out.insert(out.end(), v, v + 3);
        return;
    }
    auto length = [&](int i) {
        Vec2 a = v[i].pos, b = v[(i + 1) % 3].pos;
        return std::hypot(a.x - b.x, a.y - b.y);
    };
    int e = 0;
    for (int i = 1; i < 3; ++i)
        if (length(i) > length(e)) e = i;
    const ClipVertex &a = v[e], &b = v[(e + 1) % 3], &c = v[(e + 2) % 3];
    ClipVertex m{{(a.pos.x + b.pos.x) / 2, (a.pos.y + b.pos.y) / 2},
                 {(a.uv.x + b.uv.x) / 2, (a.uv.y + b.uv.y) / 2}};
    const ClipVertex first[3] = {a, m, c}, second[3] = {m, b, c};
    split_into(first, tw, th, depth - 1, out);
    split_into(second, tw, th, depth - 1, out);
}

std::vector<ClipVertex> within_blitter_range(std::vector<ClipVertex> triangles, float tw, float th) {
    std::vector<ClipVertex> out;
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
        split_into(&triangles[i], tw, th, 16, out);
    return out;
}

}  // namespace

void Painter::paint(const std::vector<DrawItem>& items, Vec2 window) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    view_ = letterbox(window);
    SDL_Rect clip{static_cast<int>(std::lround(view_.x)), static_cast<int>(std::lround(view_.y)),
                  static_cast<int>(std::lround(view_.w)), static_cast<int>(std::lround(view_.h))};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    DrawListPainter<Painter>(*this).paint(items, window);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

std::optional<Painter::Texture> Painter::image(const std::string& image, Vec2 size) {
    SDL_Texture* t = textures_.get(image, size.x, size.y);
    if (!t) return std::nullopt;  // missing: warned once by the cache, nothing drawn
    return t;
}

TextBlock<Painter::Texture> Painter::text(const std::string& text, int px, bool bold, int wrap_px,
                                          int align) {
    auto block = text_.get(text, px, bold, wrap_px, align);
    return {block.texture, block.w, block.h};
}

void Painter::fan(Texture texture, const std::vector<ClipVertex>& fan, Color tint) {
    SDL_Color c{channel(tint.r), channel(tint.g), channel(tint.b), channel(tint.a)};
    std::vector<ClipVertex> triangles = clip_fan(fan, view_);
    if (triangles.empty()) return;
    int tw = 0, th = 0;
    if (rectangle(triangles))
        triangles = from_top_left(triangles);
    else if (texture && SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th) == 0)
        triangles =
            within_blitter_range(std::move(triangles), static_cast<float>(tw), static_cast<float>(th));
    vertices_.clear();
    for (const ClipVertex& v : triangles)
        vertices_.push_back(SDL_Vertex{SDL_FPoint{v.pos.x, v.pos.y}, c, SDL_FPoint{v.uv.x, v.uv.y}});
    // A picture with nothing see-through is copied (its texture says so); faded, it is blended like any
    // other. The mode goes with each drawing as it is queued.
    SDL_BlendMode own = SDL_BLENDMODE_BLEND;
    if (texture) SDL_GetTextureBlendMode(texture, &own);
    const bool faded = own == SDL_BLENDMODE_NONE && c.a < 255;
    if (faded) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    if (faded) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
}

}  // namespace lk::sdl
