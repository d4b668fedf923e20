// Every control a player taps, measured on a 780 x 360 landscape phone while the shipped game is
// played from the title page to the end: each hit box must be at least a fingertip wide and high,
// no two may share a place, and none may lie on a caption a player reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "aids/tap_targets.h"
#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "core/global.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";
const lk::Vec2 kPhone{780, 360};  // CSS pixels of a small phone held sideways
constexpr float kFingertip = 44;  // CSS pixels

struct Box {
    float w = 0, h = 0;
};
struct Rect {
    float x0, y0, x1, y1;
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool operator==(const Rect&) const = default;
};

// The collider's bounds as the phone shows them, in CSS pixels.
Rect css_rect(const lk::BoxCollider& c) {
    lk::Vec2 k[4];
    c.world_corners(k);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (auto& p : k) {
        lk::Vec2 px = lk::world_to_window(p, kPhone);
        x0 = std::min(x0, px.x), x1 = std::max(x1, px.x);
        y0 = std::min(y0, px.y), y1 = std::max(y1, px.y);
    }
    // Only what lies on the screen takes a finger: the letterbox clips the rest.
    const lk::Viewport v = lk::letterbox(kPhone);
    return {std::max(x0, v.x), std::max(y0, v.y), std::min(x1, v.x + v.w), std::min(y1, v.y + v.h)};
}

class HitBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        lk::test::fresh_process();
        lk::SessionConfig cfg;
        cfg.content_dir = kContent;
        cfg.scene_path = kContent + "/scenes/main.json";
        cfg.settings.data_dir = lk::test::fresh_temp_dir("hit_boxes");
        cfg.settings.platform = lk::PlatformId::web;
        auto s = lk::GameSession::create(cfg);
        ASSERT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        session_ = std::move(s.session);
    }
    lk::World& world() { return session_->world(); }

    // Every node that takes a tap now, with the bar's arrows (always shown beside the bar).
    void measure() {
        std::vector<std::pair<std::string, Rect>> now;
        auto note = [&](lk::Node& n) {
            auto* c = n.get<lk::BoxCollider>();
            if (!c || !c->is_active_and_enabled()) return;
            Rect r = css_rect(*c);
            if (r.x1 > r.x0 && r.y1 > r.y0) now.emplace_back(n.path(), r);  // off the screen: not met
        };
        for (auto& t : aids::tap_targets(world(), 0))
            if (t.node && t.kind != aids::TapKind::target) note(*t.node);
        for (const char* arrow : {"inventory/i_btn/ipanel_up", "inventory/i_btn/ipanel_down"})
            if (lk::Node* n = world().root().find(arrow); n && n->active_in_hierarchy() && !Global::menu_open)
                note(*n);
        // A strip of text a player reads (a close-up's caption, a room's name plate, the progress
        // label riding up the bar) with a control on it: the control hides the words, or the words
        // seem to be part of the control.
        std::vector<std::pair<std::string, Rect>> strips;
        collect_strips(world().root(), strips);
        for (auto& [strip, sr] : strips)
            for (auto& [control, cr] : now)
                if (sr.overlaps(cr)) covered_.insert(control + " on " + strip);
        // Only what stands still since the last look counts: a piece sliding past another, or a
        // card turning over, is not yet what the finger meets.
        auto resting = [&](const std::pair<std::string, Rect>& e) {
            auto it = last_.find(e.first);
            return it != last_.end() && it->second == e.second;
        };
        for (auto& e : now) {
            if (!resting(e)) continue;
            Box b{e.second.x1 - e.second.x0, e.second.y1 - e.second.y0};
            auto [it, fresh] = smallest_.try_emplace(e.first, b);
            it->second.w = std::min(it->second.w, b.w);
            it->second.h = std::min(it->second.h, b.h);
        }
        // Two controls sharing a place: a finger there cannot tell which it will get.
        for (std::size_t i = 0; i < now.size(); ++i)
            for (std::size_t j = i + 1; j < now.size(); ++j)
                if (resting(now[i]) && resting(now[j]) && now[i].second.overlaps(now[j].second))
                    overlaps_.insert(std::min(now[i].first, now[j].first) + " and " +
                                     std::max(now[i].first, now[j].first));
        last_.clear();
        for (auto& e : now)
            last_[e.first] = e.second;
    }

    static void collect_strips(lk::Node& n, std::vector<std::pair<std::string, Rect>>& out) {
        if (!n.active_in_hierarchy()) return;
        if (n.name() == "caption" || n.name() == "plaque" || n.name() == "percent")
            if (auto* sprite = n.get<lk::Sprite>()) {
                const lk::Vec3 c = n.position(), k = n.lossy_scale();
                const lk::Vec2 half = {sprite->local_size().x * k.x / 2, sprite->local_size().y * k.y / 2};
                const lk::Vec2 a = lk::world_to_window({c.x - half.x, c.y - half.y}, kPhone);
                const lk::Vec2 b = lk::world_to_window({c.x + half.x, c.y + half.y}, kPhone);
                out.emplace_back(n.path(), Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                                std::max(a.y, b.y)});
            }
        for (auto& child : n.children())
            collect_strips(*child, out);
    }

    std::unique_ptr<lk::GameSession> session_;
    std::set<std::string> covered_;
    std::map<std::string, Box> smallest_;
    std::set<std::string> overlaps_;
    std::map<std::string, Rect> last_;
};

TEST_F(HitBoxes, EveryTappableNodeIsAFingertipWideAndHigh) {
    std::ifstream in(kContent + "/walkthrough/game.replay");
    std::stringstream text;
    text << in.rdbuf();
    lk::ReplayScript script;
    lk::ReplayError error;
    ASSERT_TRUE(lk::parse_replay(text.str(), script, error)) << error.text();
    for (const auto& step : script.steps) {
        lk::ReplayScript one;
        one.steps.push_back(step);
        measure();
        auto r = lk::run_replay(one, *session_);
        ASSERT_TRUE(r.ok()) << "line " << step.line << ": " << r.message;
    }
    measure();

    ASSERT_GT(smallest_.size(), 50u) << "the walkthrough reached few controls: is the measure blind?";
    std::string small;
    float least = 1e9f;
    for (auto& [path, b] : smallest_) {
        least = std::min({least, b.w, b.h});
        if (b.w < kFingertip || b.h < kFingertip) {
            char line[160];
            std::snprintf(line, sizeof line, "  %s: %.0f x %.0f\n", path.c_str(), std::round(b.w),
                          std::round(b.h));
            small += line;
        }
    }
    std::printf("%zu controls measured; the smallest side is %.1f CSS px\n", smallest_.size(), least);
    EXPECT_EQ(small, "") << "hit boxes under " << kFingertip << " CSS px at 780 x 360 (smallest side "
                         << least << "):\n"
                         << small;
    std::string shared;
    for (auto& o : overlaps_)
        shared += "  " + o + "\n";
    EXPECT_EQ(shared, "") << "hit boxes that overlap:\n" << shared;
    std::string on_text;
    for (auto& c : covered_)
        on_text += "  " + c + "\n";
    EXPECT_EQ(on_text, "") << "controls on a strip of text:\n" << on_text;
}

}  // namespace
