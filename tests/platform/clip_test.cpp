// Triangles cut to the screen before a device draws them.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/clip.h"

namespace lk {
namespace {

// Adds up the triangles by half the cross product of two sides. The absolute value makes the
// winding irrelevant, and overlapping triangles count twice, so a wrong split shows up as too much
// area.
double area(const std::vector<ClipVertex>& tris) {
    double a = 0;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vec2 p = tris[i].pos, q = tris[i + 1].pos, r = tris[i + 2].pos;
        a += std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    }
    return a;
}

// The corners run round the rectangle, as a fan needs them, and the texture coordinates go from 0
// to 1 across it.
std::vector<ClipVertex> quad(float x0, float y0, float x1, float y1) {
    return {{{x0, y0}, {0, 0}}, {{x1, y0}, {1, 0}}, {{x1, y1}, {1, 1}}, {{x0, y1}, {0, 1}}};
}

TEST(ClipFan, WhatIsDrawnIsWhatShows) {
    // Starts at x = 10 and not 0, so the visible range is 10 to 170 and an offset left out of the
    // clipping would show.
    const Viewport screen{10, 0, 160, 72};
    struct Case {
        const char* name;
        std::vector<ClipVertex> fan;
        double area;
        std::size_t most_vertices;
    };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // Worked areas: the quad across the left edge keeps x from 10 to 20, 10 * 10 = 100. The fan
    // covers 100 * 72 = 7200 between the cuts, less the missing quarter's 50 * 47 = 2350, which
    // leaves 4850.
    for (const Case& c : {
             Case{"inside: kept as it is", quad(20, 10, 60, 50), 1600, 6},
             Case{"outside", quad(200, 10, 260, 50), 0, 0},
             Case{"far larger than the screen", quad(-4e7f, -2e7f, 4e7f, 2e7f), 160 * 72, 6},
             Case{"across one edge", quad(0, 10, 20, 20), 100, 6},
             // Three quarters of a square fanned from its centre, as a radial fill draws it, cut at y = 0
             // and 72.
             Case{"a fan that is not convex",
                  {{{60, 47}, {}},
                   {{60, -3}, {}},
                   {{110, -3}, {}},
                   {{110, 97}, {}},
                   {{10, 97}, {}},
                   {{10, 47}, {}}},
                  4850,
                  36},
             Case{"a coordinate at infinity", quad(20, 10, inf, 50), 0, 0},
             Case{"a coordinate that is no number", quad(nan, 10, 60, 50), 0, 0},
             Case{"fewer than three points", {{{1, 1}, {0, 0}}, {{2, 2}, {1, 1}}}, 0, 0},
         }) {
        SCOPED_TRACE(c.name);
        auto out = clip_fan(c.fan, screen);
        EXPECT_EQ(out.size() % 3, 0u);
        EXPECT_LE(out.size(), c.most_vertices);
        // The tolerance grows with the area, and the fixed part covers the cases that expect none.
        EXPECT_NEAR(area(out), c.area, c.area * 1e-4 + 1e-3);
        for (auto& v : out) {
            EXPECT_GE(v.pos.x, screen.x - 1e-3);
            EXPECT_LE(v.pos.x, screen.x + screen.w + 1e-3);
            EXPECT_GE(v.pos.y, screen.y - 1e-3);
            EXPECT_LE(v.pos.y, screen.y + screen.h + 1e-3);
        }
    }
}

TEST(ClipFan, TextureCoordinatesFollowTheCut) {
    // A quad of 100 pixels starting 25 left of the screen: the cut edge shows it from a quarter in.
    auto out = clip_fan(quad(-25, 0, 75, 100), Viewport{0, 0, 200, 200});
    // Without this, an empty result would pass, as the loop would have nothing to check.
    ASSERT_FALSE(out.empty());
    for (auto& v : out) {
        // On the cut edge x = 0 this gives 25 / 100 = 0.25; positions moved without their texture
        // coordinates would squeeze the picture instead of cutting it.
        EXPECT_NEAR(v.uv.x, (v.pos.x + 25) / 100, 1e-5);
        EXPECT_NEAR(v.uv.y, v.pos.y / 100, 1e-5);
    }
}

}  // namespace
}  // namespace lk
