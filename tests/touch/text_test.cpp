// Every text a player reads, measured on a 780 x 360 landscape phone while the shipped game is played
// from the title page to the end: at least 12 CSS px high, and standing out from what is behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#if LATCHKEY_HAVE_SDL
#include <SDL.h>

#include "backends/sdl/libraries.h"
#endif

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/visuals.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace {

const std::string kContent = std::string(LATCHKEY_SOURCE_DIR) + "/content";
constexpr int kWidth = 780, kHeight = 360;  // CSS pixels of a small phone held sideways
constexpr float kLeastPx = 12;              // CSS pixels of a font a player must read

// A label on screen now: where, how big and in which colour.
struct Shown {
    std::string path, text;
    float px = 0;                          // font size in CSS pixels
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the box its text covers, in CSS pixels (estimated)
    lk::Color color{};
    bool bold = false;
};

// Relative luminance of an sRGB colour (components 0..1).
float luminance(float r, float g, float b) {
    auto lin = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(r) + 0.7152f * lin(g) + 0.0722f * lin(b);
}
float contrast(float la, float lb) {
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// A picture drawn over the point hides the text there (a popup over the completion page, say).
bool covered(lk::World& world, const lk::Node& label, int order, lk::Vec2 at) {
    std::vector<lk::Node*> stack{&world.root()};
    while (!stack.empty()) {
        lk::Node* n = stack.back();
        stack.pop_back();
        if (!n->active_in_hierarchy()) continue;
        for (auto& c : n->children())
            stack.push_back(c.get());
        auto* s = n->get<lk::Sprite>();
        if (!s || n == &label || !s->is_active_and_enabled() || s->order <= order || s->alpha() < 0.9f)
            continue;
        const lk::Vec2 half = s->local_size() * 0.5f;
        const lk::Vec3 sc = n->lossy_scale(), p = n->position();
        if (std::abs(at.x - p.x) < half.x * std::abs(sc.x) && std::abs(at.y - p.y) < half.y * std::abs(sc.y))
            return true;
    }
    return false;
}

std::vector<Shown> shown_labels(lk::World& world) {
    std::vector<Shown> out;
    const lk::Vec2 window{kWidth, kHeight};
    const lk::Viewport v = lk::letterbox(window);
    std::vector<lk::Node*> stack{&world.root()};
    while (!stack.empty()) {
        lk::Node* n = stack.back();
        stack.pop_back();
        if (!n->active_in_hierarchy()) continue;
        for (auto& c : n->children())
            stack.push_back(c.get());
        auto* t = n->get<lk::TextLabel>();
        if (!t || !t->is_active_and_enabled() || t->color.a < 0.5f) continue;
        if (t->text.find_first_not_of(" \n") == std::string::npos) continue;
        const lk::Vec3 scale = n->lossy_scale();   // world units per local unit
        const float unit = v.h / lk::kViewHeight;  // CSS pixels per world unit
        Shown s;
        s.path = n->path();
        s.text = t->text;
        s.px = t->font_size * std::abs(scale.y) * unit;
        // The text's extent: its longest line at about half an em a letter, its lines an em each.
        std::size_t longest = 0, lines = 1, run = 0;
        for (char ch : t->text) {
            if (ch == '\n') {
                ++lines, run = 0;
            } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
                longest = std::max(longest, ++run);
            }
        }
        float w = 0.55f * s.px * static_cast<float>(longest);
        const float box = t->size.x * std::abs(scale.x) * unit;
        if (box > 0 && w > box) {
            lines = static_cast<std::size_t>(std::ceil(w / box));
            w = box;
        }
        const float h = s.px * 1.2f * static_cast<float>(lines);
        const lk::Vec2 at = lk::world_to_window(n->position().xy(), window);
        const float left = t->align == "left"    ? at.x - box / 2
                           : t->align == "right" ? at.x + box / 2 - w
                                                 : at.x - w / 2;
        s.x0 = left, s.x1 = left + w, s.y0 = at.y - h / 2, s.y1 = at.y + h / 2;
        if (s.x1 <= v.x || s.x0 >= v.x + v.w || s.y1 <= v.y || s.y0 >= v.y + v.h) continue;  // off screen
        if (covered(world, *n, t->order, n->position().xy())) continue;
        s.color = t->color;
        s.bold = t->bold;
        out.push_back(std::move(s));
    }
    return out;
}

class Text : public ::testing::Test {
protected:
    void SetUp() override {
        lk::test::fresh_process();
        dir_ = lk::test::fresh_temp_dir("touch_text");
        lk::SessionConfig cfg;
        cfg.content_dir = kContent;
        cfg.scene_path = kContent + "/scenes/main.json";
        cfg.settings.data_dir = dir_ + "/data";
        cfg.settings.platform = lk::PlatformId::web;
#if LATCHKEY_HAVE_SDL
        cfg.drawing = true;  // the frames are drawn so that the colours behind each text can be read
        cfg.width = kWidth;
        cfg.height = kHeight;
#endif
        auto s = lk::GameSession::create(cfg);
        ASSERT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        session_ = std::move(s.session);
    }

    void look() {
        auto labels = shown_labels(session_->world());
        for (auto& l : labels) {
            auto [it, fresh] = smallest_.try_emplace(l.path, l.px);
            it->second = std::min(it->second, l.px);
        }
#if LATCHKEY_HAVE_SDL
        // A screen with labels not seen before is drawn, and each new label read against it.
        std::vector<const Shown*> fresh;
        for (auto& l : labels)
            if (read_.insert(l.path + "|" + l.text).second) fresh.push_back(&l);
        if (fresh.empty()) return;
        const std::string shot = dir_ + "/frame.png";
        std::string error;
        ASSERT_TRUE(session_->screenshot(shot, error)) << error;
        SDL_RWops* file = SDL_RWFromFile(shot.c_str(), "rb");
        ASSERT_NE(file, nullptr) << SDL_GetError();
        SDL_Surface* loaded = lk::sdl::img::load_png(file);
        SDL_RWclose(file);
        ASSERT_NE(loaded, nullptr) << SDL_GetError();
        SDL_Surface* px = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(px, nullptr);
        for (const Shown* l : fresh) {
            std::vector<float> behind;
            for (int y = std::max(0, int(l->y0)); y < std::min(px->h, int(l->y1)); ++y)
                for (int x = std::max(0, int(l->x0)); x < std::min(px->w, int(l->x1)); ++x) {
                    const auto* p = static_cast<const Uint8*>(px->pixels) + y * px->pitch + x * 4;
                    behind.push_back(luminance(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f));
                }
            if (behind.empty()) continue;
            // Letters cover the lesser part of their box: the median is what lies behind them.
            std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end());
            const float ratio =
                contrast(luminance(l->color.r, l->color.g, l->color.b), behind[behind.size() / 2]);
            // Large text (24 px, or 18.7 px bold) reads at 3:1; smaller text needs 4.5:1.
            const bool large = l->px >= 24 || (l->bold && l->px >= 18.7f);
            if (ratio < (large ? 3.0f : 4.5f)) {
                char line[200];
                std::snprintf(line, sizeof line, "  %s \"%s\": %.1f:1\n", l->path.c_str(),
                              l->text.substr(0, 30).c_str(), ratio);
                faint_.insert(line);
            }
        }
        SDL_FreeSurface(px);
#endif
    }

    std::string dir_;
    std::unique_ptr<lk::GameSession> session_;
    std::map<std::string, float> smallest_;
    std::set<std::string> read_, faint_;
};

TEST_F(Text, EveryShownTextIsLargeEnoughAndStandsOut) {
    std::ifstream in(kContent + "/walkthrough/game.replay");
    std::stringstream text;
    text << in.rdbuf();
    lk::ReplayScript script;
    lk::ReplayError error;
    ASSERT_TRUE(lk::parse_replay(text.str(), script, error)) << error.text();
    for (const auto& step : script.steps) {
        lk::ReplayScript one;
        one.steps.push_back(step);
        auto r = lk::run_replay(one, *session_);
        ASSERT_TRUE(r.ok()) << "line " << step.line << ": " << r.message;
        if (step.op == lk::ReplayOp::wait) look();
    }
    ASSERT_GT(smallest_.size(), 30u) << "the walkthrough showed few texts: is the reading blind?";
    std::string small;
    for (auto& [path, px] : smallest_)
        if (px < kLeastPx) {
            char line[160];
            std::snprintf(line, sizeof line, "  %s: %.1f px\n", path.c_str(), px);
            small += line;
        }
    EXPECT_EQ(small, "") << "texts under " << kLeastPx << " CSS px at 780 x 360:\n" << small;
    std::string faint;
    for (auto& f : faint_)
        faint += f;
    EXPECT_EQ(faint, "") << "texts too faint against what is behind them:\n" << faint;
}

}  // namespace
