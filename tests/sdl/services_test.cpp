#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "backends/sdl/pitch.h"
#include "backends/sdl/services.h"
#include "desktop_fixture.h"
#include "platform/input/input.h"
#include "platform/log/log.h"

using namespace lk;
using namespace lk::test;

namespace {

TEST_F(DesktopTest, CaptureArrivesOnALaterFrameAndShowsAsASprite) {
    open(320, 72);  // bars on both sides: the capture is the view only
    sprite("mark", "art/red_square.svg", {-4, 0, 0}, {2, 2});
    std::string name;
    int w = 0, h = 0;
    desktop->pump(*world);
    world->frame(1.0f / 60);
    desktop->platform().capture().capture([&](const std::string& n, int cw, int ch) {
        name = n;
        w = cw;
        h = ch;
    });
    desktop->render(*world);
    EXPECT_EQ(name, "") << "delivered within the frame that asked";
    desktop->pump(*world);
    ASSERT_EQ(name, "@capture/1");
    EXPECT_EQ(w, 160);
    EXPECT_EQ(h, 72);
    Vec2 size = desktop->platform().images().size(name);
    EXPECT_EQ(size, (Vec2{160, 72}));

    // Shown full-view in place of the scene, the capture puts the mark back where it was.
    world->root().find("mark")->set_active(false);
    sprite("backdrop", name, {}, {16, 7.2f});
    step();
    EXPECT_TRUE(near(at({-4, 0}), kRed)) << at({-4, 0});
    EXPECT_TRUE(near(at({4, 0}), kBlack)) << at({4, 0});
    EXPECT_TRUE(near(pixel(40, 36), kBlack)) << "the bars are not part of the capture";
}

TEST_F(DesktopTest, WritePngNeedsAFrame) {
    open();
    EXPECT_FALSE(desktop->write_png(temp_path("none.png")));
    step();
    EXPECT_FALSE(desktop->write_png(temp_path("no/such/dir/x.png")));
}

TEST(DesktopStart, WithoutADisplayAWindowIsRefusedWithAClearMessage) {
    if (sdl::Desktop::display_available()) GTEST_SKIP() << "a display is present";
    sdl::DesktopOptions o;
    std::string error;
    EXPECT_EQ(sdl::Desktop::create(o, &error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("--screenshot"), std::string::npos) << error;
}

TEST_F(DesktopTest, MouseTouchAndKeysReachTheInputInWindowPixels) {
    open();
    auto push = [](SDL_Event e) { SDL_PushEvent(&e); };
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 120;
    e.button.y = 18;
    push(e);
    step();
    Input& in = world->input();
    EXPECT_TRUE(in.primary_down_this_frame());
    EXPECT_EQ(in.pointer_window(), (Vec2{120, 18}));
    EXPECT_EQ(in.window_size(), (Vec2{160, 72}));
    Vec2 w = in.pointer_world();
    EXPECT_NEAR(w.x, 4, 1e-4);
    EXPECT_NEAR(w.y, 1.8, 1e-4);

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 120;
    e.button.y = 18;
    push(e);
    // A mouse event made from a touch must not count twice.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.type = SDL_MOUSEBUTTONDOWN;
    push(e);
    step();
    EXPECT_TRUE(in.primary_up_this_frame());
    EXPECT_FALSE(in.primary_held());

    // Touch comes in fractions of the window; a second finger is not a second pointer.
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    push(e);
    e.tfinger.fingerId = 8;
    e.tfinger.x = 0.9f;
    push(e);
    step();
    EXPECT_TRUE(in.primary_down_this_frame());
    EXPECT_EQ(in.pointer_window(), (Vec2{40, 36}));
    e.type = SDL_FINGERUP;
    push(e);  // finger 8 lifts: ignored
    step();
    EXPECT_TRUE(in.primary_held());
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    push(e);
    step();
    EXPECT_TRUE(in.primary_up_this_frame());
    EXPECT_EQ(in.pointer_window(), (Vec2{80, 36}));

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    push(e);
    step();
    EXPECT_TRUE(in.back_down_this_frame());
    step();
    EXPECT_FALSE(in.back_down_this_frame());

    e = {};
    e.type = SDL_QUIT;
    push(e);
    EXPECT_FALSE(desktop->pump(*world));
}

TEST_F(DesktopTest, QuitFromTheGameEndsTheLoop) {
    open();
    EXPECT_TRUE(desktop->pump(*world));
    desktop->platform().device().quit();
    EXPECT_FALSE(desktop->pump(*world));
}

TEST_F(DesktopTest, DialogsWithoutADisplayAnswerCancelOnALaterFrame) {
    struct Case {
        DialogKind kind;
        std::vector<std::string> buttons;
        int answer;
    };
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    open();
    for (const Case& c : {Case{DialogKind::info, {}, 0}, Case{DialogKind::confirm, {"Yes", "No"}, 1},
                          Case{DialogKind::three_way, {}, 2}}) {
        int got = -1;
        desktop->platform().dialogs().show(c.kind, "Rate", "Like it?", c.buttons, [&](int a) { got = a; });
        EXPECT_EQ(got, -1);
        desktop->pump(*world);
        EXPECT_EQ(got, c.answer);
    }
    log::set_sink(nullptr);
    int warned = 0;
    for (auto& l : sink->lines)
        warned += l.level == LogLevel::warning && l.text.rfind("dialog \"Rate\" not shown", 0) == 0;
    EXPECT_EQ(warned, 3);
}

TEST_F(DesktopTest, HttpFailsPlainlyOnALaterFrame) {
    open();
    Http::Response got;
    bool done = false;
    desktop->platform().http().get("https://example.invalid/config", [&](const Http::Response& r) {
        got = r;
        done = true;
    });
    EXPECT_FALSE(done);
    desktop->pump(*world);
    ASSERT_TRUE(done);
    EXPECT_FALSE(got.ok);
    EXPECT_EQ(got.error, "not supported on this build");
}

TEST_F(DesktopTest, AdsAnswerFailedOnALaterFrame) {
    open();
    std::vector<AdOutcome> got;
    desktop->platform().ads().load("primary", AdFormat::rewarded, "unit",
                                   [&](AdOutcome o) { got.push_back(o); });
    desktop->platform().ads().show("secondary", AdFormat::interstitial, "video",
                                   [&](AdOutcome o) { got.push_back(o); });
    EXPECT_TRUE(got.empty());
    desktop->pump(*world);
    EXPECT_EQ(got, (std::vector<AdOutcome>{AdOutcome::failed, AdOutcome::failed}));
}

TEST(DesktopDevice, OnlyWebAndMailAddressesAreOpened) {
    struct Case {
        const char* address;
        bool allowed;
    };
    for (Case c : {Case{"https://example.com/games", true}, Case{"http://example.com", true},
                   Case{"HTTPS://EXAMPLE.COM", true}, Case{"mailto:team@example.com", true},
                   Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"/usr/bin/xterm", false}, Case{"", false}, Case{"https:", false},
                   Case{"https://", false}, Case{"smb://host/share", false}, Case{"mailto:", false}})
        EXPECT_EQ(sdl::DesktopDevice::url_allowed(c.address), c.allowed) << c.address;
}

TEST(Pitch, ResamplingChangesLengthLikeATape) {
    // A stereo ramp: left counts up, right counts down, so mixed-up channels show.
    std::vector<std::int16_t> in;
    for (int i = 0; i < 100; ++i) {
        in.push_back(static_cast<std::int16_t>(i * 10));
        in.push_back(static_cast<std::int16_t>(-i * 10));
    }
    auto bytes = reinterpret_cast<const std::uint8_t*>(in.data());
    struct Case {
        float pitch;
        std::size_t frames;
    };
    for (Case c : {Case{2, 50}, Case{0.5f, 200}, Case{1, 100}, Case{1.5f, 66}}) {
        auto out = sdl::change_pitch(bytes, in.size() * 2, sdl::SampleFormat::s16, 2, c.pitch);
        ASSERT_EQ(out.size(), c.frames * 4) << c.pitch;
        std::vector<std::int16_t> s(out.size() / 2);
        std::memcpy(s.data(), out.data(), out.size());
        for (std::size_t i = 0; i + 1 < c.frames; ++i) {
            double expected = std::min(static_cast<double>(i) * c.pitch, 99.0) * 10;
            EXPECT_NEAR(s[2 * i], expected, 1) << c.pitch << " frame " << i;
            EXPECT_NEAR(s[2 * i + 1], -expected, 1) << c.pitch << " frame " << i;
        }
    }
    std::vector<float> f{0.0f, 1.0f, 0.0f, -1.0f};
    auto out = sdl::change_pitch(reinterpret_cast<const std::uint8_t*>(f.data()), f.size() * 4,
                                 sdl::SampleFormat::f32, 1, 0.5f);
    ASSERT_EQ(out.size(), 8u * 4);
    std::vector<float> g(8);
    std::memcpy(g.data(), out.data(), out.size());
    EXPECT_FLOAT_EQ(g[1], 0.5f);
    EXPECT_FLOAT_EQ(g[3], 0.5f);
    EXPECT_FLOAT_EQ(g[5], -0.5f);
    EXPECT_TRUE(sdl::change_pitch(bytes, 3, sdl::SampleFormat::s16, 2, 2).empty());
    EXPECT_TRUE(sdl::change_pitch(bytes, in.size() * 2, sdl::SampleFormat::s16, 2, 0).empty());
}

// One second of a quiet tone as a 16-bit mono WAV file.
std::string write_tone(const std::string& name) {
    const int rate = 22050, n = rate;
    std::string path = temp_path(name);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + n * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(n * 2);
    for (int i = 0; i < n; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(2000 * std::sin(i * 0.1))));
    return path;
}

TEST(MixerAudio, SourcesPlayStopRestartAndPauseTogether) {
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // the environment may still name a real one
        SDL_Init(0);
        sdl::MixerAudio audio("");
        if (!audio.available()) {
            log::set_sink(nullptr);
            SDL_Quit();
            GTEST_SKIP() << "no audio driver (set SDL_AUDIODRIVER=dummy)";
        }
        std::string tone = write_tone("tone.wav");
        // Looping, so that no clip can end on a slow machine while the test looks at it.
        audio.play(1, tone, 1, 1, true);
        audio.play(2, tone, 0.5f, 2, true);
        audio.play(3, tone, 1, 1, true);
        EXPECT_TRUE(audio.playing(1));
        EXPECT_TRUE(audio.playing(2));
        EXPECT_TRUE(audio.playing(3));
        audio.stop(3);
        EXPECT_FALSE(audio.playing(3));
        EXPECT_TRUE(audio.playing(1)) << "stopping one source leaves the others";
        audio.play(1, tone, 1, 1, true);  // restart, same source
        EXPECT_TRUE(audio.playing(1));

        audio.set_paused(true);
        EXPECT_TRUE(audio.paused());
        audio.play(4, tone, 1, 1, true);
        EXPECT_TRUE(Mix_Paused(-1) >= 3) << "every channel, the new one too, is paused";
        audio.set_paused(false);
        EXPECT_EQ(Mix_Paused(-1), 0);

        audio.play(5, "sounds/none_such.wav", 1, 1, false);
        audio.play(5, "sounds/none_such.wav", 1, 1, false);
        EXPECT_FALSE(audio.playing(5));
        audio.play(6, tone, 1, -1, true);
        audio.play(6, tone, 1, 9, true);
        EXPECT_TRUE(audio.playing(6)) << "an unsupported pitch still plays, at pitch 1";
        EXPECT_FALSE(audio.playing(99));
    }
    SDL_Quit();
    log::set_sink(nullptr);
    int missing = 0, pitch = 0;
    for (auto& l : sink->lines) {
        missing += l.text.find("sound not found: sounds/none_such.wav") != std::string::npos;
        pitch += l.text.find("pitch") != std::string::npos;
    }
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(pitch, 1);
}

}  // namespace
