// A fixture on the shipped game: a fresh process and data folder, the web platform unless told, driven by
// replay text as a player's inputs.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/game_session.h"
#include "backends/headless/replay.h"
#include "support/fresh_process.h"
#include "support/temp_dir.h"

namespace lk::test {

class ShippedGame : public ::testing::Test {
protected:
    static std::string content_dir() { return std::string(LATCHKEY_SOURCE_DIR) + "/content"; }

    // `adjust` changes the session's configuration before it starts (a drawing session, its size).
    void open(const std::string& data_name, const std::function<void(SessionConfig&)>& adjust = {}) {
        fresh_process();
        SessionConfig cfg;
        cfg.content_dir = content_dir();
        cfg.scene_path = content_dir() + "/scenes/main.json";
        cfg.settings.data_dir = fresh_temp_dir(data_name);
        cfg.settings.platform = PlatformId::web;
        if (adjust) adjust(cfg);
        auto s = GameSession::create(cfg);
        ASSERT_TRUE(s.session) << (s.errors.empty() ? "" : s.errors[0]);
        session_ = std::move(s.session);
    }
    void play(const std::string& text) {
        ASSERT_TRUE(session_) << "no session to play";
        ReplayScript script;
        ReplayError error;
        ASSERT_TRUE(parse_replay(text, script, error)) << error.text();
        auto r = run_replay(script, *session_);
        ASSERT_TRUE(r.ok()) << r.message;
    }

    std::unique_ptr<GameSession> session_;
};

}  // namespace lk::test
