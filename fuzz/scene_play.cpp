// The shipped game played from a scene an author slipped on or a hostile file changed: the input picks
// values in the shipped scene and sets them to edge values (zero, negative, huge, empty, long, another
// name, a flipped switch), then the opening of the walkthrough is played on it. A scene that loads must
// play without a crash, whatever its numbers say.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_session.h"
#include "app/register_components.h"
#include "backends/headless/replay.h"
#include "fuzz/quiet_log.h"
#include "platform/core/class_state.h"
#include "platform/scene/loader.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path kContent = fs::path(LATCHKEY_SOURCE_DIR) / "content";
// The opening of the walkthrough: enough to start, tap through the first rooms and open views.
constexpr int kReplayLines = 70;

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The scene with every include put in its place, so one document carries the whole game.
Json flattened(const fs::path& file) {
    Json doc = Json::parse(read(file));
    if (doc.is_object() && doc.contains("root")) doc = doc["root"];
    const fs::path dir = file.parent_path();
    auto expand = [&](auto& self, Json& node) -> void {
        if (!node.is_object() || !node.contains("children")) return;
        Json children = Json::array();
        for (Json& c : node["children"]) {
            if (c.is_object() && c.size() == 1 && c.contains("include")) {
                Json sub = flattened(dir / c["include"].get<std::string>());
                if (sub.is_array()) {
                    for (Json& s : sub)
                        children.push_back(s);
                } else {
                    children.push_back(sub);
                }
            } else {
                self(self, c);
                children.push_back(c);
            }
        }
        node["children"] = children;
    };
    if (doc.is_array()) {
        for (Json& n : doc)
            expand(expand, n);
    } else {
        expand(expand, doc);
    }
    return doc;
}

void leaves(Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out,
            std::vector<std::string>& names) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "name" && it.value().is_string()) names.push_back(it.value().get<std::string>());
            leaves(it.value(), at / it.key(), out, names);
        }
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            leaves(j[i], at / i, out, names);
    } else {
        out.push_back(at);
    }
}

struct Game {
    Game() {
        lk::register_all_components();
        fuzz::quiet_log();
        scene = flattened(kContent / "scenes" / "main.json");
        // Includes are gone, so the scene's own file names resolve from the content folder.
        leaves(scene, Json::json_pointer(), spots, names);
        std::string text = read(kContent / "walkthrough" / "game.replay"), kept;
        std::istringstream lines(text);
        int n = 0;
        for (std::string line; std::getline(lines, line) && n < kReplayLines; ++n)
            if (line.rfind("expect", 0) != 0) kept += line + "\n";
        lk::ReplayError error;
        if (!lk::parse_replay(kept, replay, error)) std::abort();
        data = fs::temp_directory_path() / ("latchkey-fuzz-play-" + std::to_string(::getpid()));
    }
    Json scene;
    std::vector<Json::json_pointer> spots;
    std::vector<std::string> names;
    lk::ReplayScript replay;
    fs::path data;
};

// An edge value of the same kind: the loader refuses a text where a number goes, so a change of kind
// tries nothing past it.
Json edge_value(const Json& was, std::uint8_t pick, const std::vector<std::string>& names) {
    if (was.is_boolean()) return !was.get<bool>();
    if (was.is_number_integer()) {
        const std::int64_t v = was.get<std::int64_t>();
        const std::int64_t edges[] = {0, -1, 1, 2147483647, -2147483647, 1000000, v + 1, v - 1, -v, v * 100};
        return edges[pick % 10];
    }
    if (was.is_number()) {
        const double v = was.get<double>();
        const double edges[] = {0, -1, 1e-6, 1e30, -1e30, 1e6, v * 100, -v, v / 1000, 0.5};
        return edges[pick % 10];
    }
    if (was.is_string()) {
        switch (pick % 6) {
            case 0:
                return "";
            case 1:
                return std::string(300, 'x');
            case 2:
                return "0";
            case 3:
                return "-1";
            case 4:
                return was.get<std::string>() + "/x";
            default:
                return names.empty() ? Json("") : Json(names[pick % names.size()]);
        }
    }
    return was;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Game game;
    if (size < 4 || game.spots.empty()) return 0;
    Json scene = game.scene;
    // Three bytes a change: where (two) and what (one).
    for (std::size_t i = 0; i + 3 <= size && i < 3 * 6; i += 3) {
        std::size_t where = (std::size_t(data[i]) << 8 | data[i + 1]) * 7919 % game.spots.size();
        Json& leaf = scene[game.spots[where]];
        leaf = edge_value(leaf, data[i + 2], game.names);
    }
    lk::SceneLoadResult loaded = lk::load_scene_text(scene.dump(), "fuzz");
    if (!loaded.root) return 0;

    lk::reset_all_class_state();
    std::error_code ec;
    fs::remove_all(game.data, ec);
    fs::create_directories(game.data, ec);
    lk::SessionConfig config;
    config.content_dir = kContent.string();
    config.settings.data_dir = game.data.string();
    config.settings.platform = data[size - 1] & 1 ? lk::PlatformId::web : lk::PlatformId::android;
    auto start = lk::GameSession::create_with_root(config, std::move(loaded.root));
    if (!start.session) return 0;
    (void)lk::run_replay(game.replay, *start.session);
    return 0;
}
