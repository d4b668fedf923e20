#include "platform/render/clip.h"

#include <cmath>

namespace lk {

namespace {

struct Point {
    double x, y, u, v;
};

Point lerp(const Point& a, const Point& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
}

// Keeps the side of the line `coordinate == edge` (x when `on_x`) where keep() holds, cutting the
// edges that cross it; a cut point lies exactly on the line, so cut edges stay straight.
template <class Keep>
std::vector<Point> cut(const std::vector<Point>& in, bool on_x, double edge, Keep keep) {
    std::vector<Point> out;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % in.size()];
        double ca = on_x ? a.x : a.y, cb = on_x ? b.x : b.y;
        bool ka = keep(ca), kb = keep(cb);
        if (ka) out.push_back(a);
        if (ka == kb) continue;
        Point m = lerp(a, b, (edge - ca) / (cb - ca));
        (on_x ? m.x : m.y) = edge;
        out.push_back(m);
    }
    return out;
}

bool finite(Vec2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

Point point(const ClipVertex& c) {
    return {c.pos.x, c.pos.y, c.uv.x, c.uv.y};
}

ClipVertex vertex(const Point& a) {
    return {{static_cast<float>(a.x), static_cast<float>(a.y)},
            {static_cast<float>(a.u), static_cast<float>(a.v)}};
}

std::vector<Point> cut_to(std::vector<Point> p, const Viewport& clip) {
    const double x0 = clip.x, y0 = clip.y, x1 = clip.x + clip.w, y1 = clip.y + clip.h;
    p = cut(p, true, x0, [&](double c) { return c >= x0; });
    p = cut(p, true, x1, [&](double c) { return c <= x1; });
    p = cut(p, false, y0, [&](double c) { return c >= y0; });
    return cut(p, false, y1, [&](double c) { return c <= y1; });
}

// Every turn the same way (straight runs allowed).
bool convex(const std::vector<ClipVertex>& fan) {
    int sign = 0;
    for (std::size_t i = 0; i < fan.size(); ++i) {
        Vec2 a = fan[i].pos, b = fan[(i + 1) % fan.size()].pos, c = fan[(i + 2) % fan.size()].pos;
        double turn = (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - b.y) -
                      (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - b.x);
        int s = turn > 0 ? 1 : turn < 0 ? -1 : 0;
        if (s != 0 && sign != 0 && s != sign) return false;
        if (s != 0) sign = s;
    }
    return true;
}

}  // namespace

std::vector<ClipVertex> clip_fan(const std::vector<ClipVertex>& fan, const Viewport& clip) {
    std::vector<ClipVertex> out;
    for (const ClipVertex& c : fan)
        if (!finite(c.pos) || !finite(c.uv)) return out;
    auto emit = [&](std::vector<Point> p) {
        p = cut_to(p, clip);
        for (std::size_t k = 1; k + 1 < p.size(); ++k) {
            out.push_back(vertex(p[0]));
            out.push_back(vertex(p[k]));
            out.push_back(vertex(p[k + 1]));
        }
    };
    // A convex outline is cut whole, so a rectangle stays one rectangle (two triangles); a fan that
    // is not (a radial fill past half) is cut triangle by triangle.
    if (convex(fan)) {
        std::vector<Point> p;
        for (const ClipVertex& c : fan)
            p.push_back(point(c));
        emit(std::move(p));
        return out;
    }
    for (std::size_t i = 1; i + 1 < fan.size(); ++i)
        emit({point(fan[0]), point(fan[i]), point(fan[i + 1])});
    return out;
}

}  // namespace lk
