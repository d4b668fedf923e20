// Web portability check, the latchkey_webcheck target of an `emcmake cmake` build (tools/webcheck/run.sh):
// loads the shipped scene, runs one second of frames on the headless platform, and checks that
// broken scene text is reported rather than aborting a build without exceptions.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/register_components.h"
#include "backends/headless/headless_platform.h"
#include "platform/core/world.h"
#include "platform/scene/loader.h"
#include "platform/time/task.h"

namespace {

bool expect_error(const std::string& text, const std::string& wanted) {
    auto r = lk::load_scene_text(text, "broken");
    if (r.ok() || r.errors.empty() || r.errors[0].reason.find(wanted) == std::string::npos) {
        std::printf("webcheck: %s: expected an error with \"%s\"\n", text.c_str(), wanted.c_str());
        return false;
    }
    std::printf("webcheck: rejected as expected: %s\n", r.errors[0].text().c_str());
    return true;
}

// The shipped game starts no task yet, and the web's coroutine header differs from the desktop's.
lk::Task count_steps(int& steps) {
    for (;;) {
        ++steps;
        co_await lk::wait(0.25f);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string content = argc > 1 ? argv[1] : "content";
    std::string data = argc > 2 ? argv[2] : "/tmp/latchkey-webcheck";
    std::string path = content + "/scenes/main.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::printf("webcheck: cannot open %s\n", path.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    lk::register_all_components();
    auto scene = lk::load_scene_text(text.str(), path);
    if (!scene.ok()) {
        for (auto& e : scene.errors)
            std::printf("webcheck: %s\n", e.text().c_str());
        return 1;
    }

    lk::Settings settings;
    settings.platform = lk::PlatformId::web;
    settings.data_dir = data;
    lk::HeadlessPlatform platform(data, content);
    auto world = std::make_unique<lk::World>(platform, settings);
    world->set_root(std::move(scene.root));
    int steps = 0;
    lk::Task task = count_steps(steps);
    task.begin();
    for (int i = 0; i < 60; ++i) {
        platform.deliver();
        world->frame(1.0f / 60.0f);
        task.advance(1.0f / 60.0f);
    }
    std::printf("webcheck: 60 frames of %s, root \"%s\" with %zu children\n", path.c_str(),
                world->root().name().c_str(), world->root().children().size());

    bool ok = steps == 5;
    if (!ok) std::printf("webcheck: a task stepping every 0.25 s took %d steps in 1 s, not 5\n", steps);
    ok = ok && expect_error("{\"name\": \"a\",\n  \"children\": [}\n", "malformed JSON at line 2") &&
         expect_error("", "malformed JSON at line 1") &&
         expect_error("{\"scale\": 1e999}", "could not be read");
    std::printf("webcheck: %s\n", ok ? "ok" : "FAILED");
    return ok ? 0 : 1;
}
