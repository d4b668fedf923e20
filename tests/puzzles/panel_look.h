#pragma once
// What a panel shows, node by node: shown or hidden, placing, and each picture's and text's order,
// colour and content. Two looks compared line by line name what changed.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/node.h"
#include "platform/render/visuals.h"

namespace puzzles_test {

inline std::vector<std::string> look_of(const lk::Node& panel) {
    std::vector<std::string> out;
    auto num = [](float v) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f", static_cast<double>(v) + 0.0);
        return std::string(b);
    };
    auto vec = [&](lk::Vec3 v) { return num(v.x) + "," + num(v.y) + "," + num(v.z); };
    auto color = [&](lk::Color c) { return num(c.r) + "," + num(c.g) + "," + num(c.b) + "," + num(c.a); };
    auto walk = [&](auto& self, const lk::Node& n, const std::string& path) -> void {
        std::string line = path + (n.active_self() ? " shown" : " hidden") + " at " +
                           vec(n.local_position()) + " scale " + vec(n.local_scale()) + " turn " +
                           vec(n.local_rotation());
        if (auto* s = n.get<lk::Sprite>())
            line +=
                " sprite " + s->image + " order " + std::to_string(s->order) + " colour " + color(s->color);
        if (auto* i = n.get<lk::Image>())
            line += " image order " + std::to_string(i->order) + " colour " + color(i->color) + " fill " +
                    num(i->fill_amount);
        if (auto* t = n.get<lk::TextLabel>())
            line +=
                " text \"" + t->text + "\" order " + std::to_string(t->order) + " colour " + color(t->color);
        out.push_back(line);
        for (const auto& c : n.children())
            self(self, *c, path + "/" + c->name());
    };
    walk(walk, panel, panel.name());
    return out;
}

// The lines that differ, as "was ..." and "now ..." pairs; empty when the looks agree.
inline std::vector<std::string> look_changes(const std::vector<std::string>& was,
                                             const std::vector<std::string>& now) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < was.size() || i < now.size(); ++i) {
        const std::string a = i < was.size() ? was[i] : "(none)";
        const std::string b = i < now.size() ? now[i] : "(none)";
        if (a == b) continue;
        out.push_back("was " + a);
        out.push_back("now " + b);
    }
    return out;
}

}  // namespace puzzles_test
