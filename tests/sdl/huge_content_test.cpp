// Content far larger than the screen is drawn by what shows: memory stays bounded whatever the
// scene's sizes and scales.
#include <gtest/gtest.h>

#include "desktop_fixture.h"
#include "memory_fence.h"

namespace lk {
namespace {

using HugeContent = test::DesktopTest;

constexpr std::size_t kHeadroom = std::size_t{768} << 20;

TEST_F(HugeContent, SpritesFarLargerThanTheScreenAreDrawnByWhatShows) {
    struct Case {
        const char* name;
        float root_scale, node_scale;
        Vec2 size;
        const char* image;
        float turn = 0;  // degrees: drawn as triangles rather than a scaled rectangle
    };
    for (const Case& c : {
             Case{"size 400 at root scale 1", 1, 1, {400, 400}, "art/red_square.svg"},
             Case{"node scale 25 at the shipped scale", 0.01f, 25, {1600, 720}, "art/red_square.svg"},
             Case{"a bitmap at node scale 25", 0.01f, 25, {1600, 720}, "art/blue_square.png"},
             Case{"a plain rectangle of size 400", 1, 1, {400, 400}, ""},
             Case{"size 400, turned", 1, 1, {400, 400}, "art/red_square.svg", 30},
             Case{"the size of the screen, turned", 1, 1, {16, 16}, "art/red_square.svg", 10},
             Case{"a plain rectangle of size 400, turned", 1, 1, {400, 400}, "", 30},
         }) {
        SCOPED_TRACE(c.name);
        open(1600, 720);
        test::MemoryFence fence(kHeadroom);
        world->root().set_local_scale({c.root_scale, c.root_scale, 1});
        Node& n = add("huge");
        n.set_local_scale({c.node_scale, c.node_scale, 1});
        n.set_local_rotation({0, 0, c.turn});
        if (*c.image) {
            auto& s = n.add<Sprite>();
            s.image = c.image;
            s.size = c.size;
        } else {
            auto& i = n.add<Image>();  // a plain rectangle
            i.size = c.size;
            i.color = {1, 1, 1, 1};
        }
        step();
        test::Rgb centre = at({0, 0}), corner = at({-7.9f, 3.5f});
        EXPECT_FALSE(near(centre, test::kBlack)) << centre;
        EXPECT_FALSE(near(corner, test::kBlack)) << corner;
    }
}

}  // namespace
}  // namespace lk
