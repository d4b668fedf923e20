#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "backends/sdl/services.h"
#include "desktop_fixture.h"
#include "memory_fence.h"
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

TEST_F(DesktopTest, WritePngNeedsAFrameAndSaysWhyAWriteFails) {
    open();
    std::string error;
    EXPECT_FALSE(desktop->write_png(temp_path("none.png"), error));
    EXPECT_EQ(error, "no frame has been drawn");
    step();
    EXPECT_FALSE(desktop->write_png(temp_path("no/such/dir/x.png"), error));
    EXPECT_EQ(error, "No such file or directory");
    EXPECT_FALSE(desktop->write_png("/dev/full", error));
    EXPECT_EQ(error, "No space left on device");
    ASSERT_TRUE(desktop->write_png(temp_path("x.png"), error)) << error;
    std::ifstream png(temp_path("x.png"), std::ios::binary);
    std::string head(8, '\0');
    png.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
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

// Start-up empties the compose table only while SDL starts: what the game later launches (a browser
// for a link) must see the player's environment as it was.
TEST_F(DesktopTest, StartingLeavesTheComposeSettingAsItWas) {
    const char* before = std::getenv("XCOMPOSEFILE");
    std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    for (const char* value : {static_cast<const char*>(nullptr), "/home/player/.XCompose"}) {
        if (value)
            setenv("XCOMPOSEFILE", value, 1);
        else
            unsetenv("XCOMPOSEFILE");
        open();
        const char* after = std::getenv("XCOMPOSEFILE");
        if (value)
            EXPECT_STREQ(after, value);
        else
            EXPECT_EQ(after, nullptr) << after;
        TearDown();
    }
    if (saved)
        setenv("XCOMPOSEFILE", saved->c_str(), 1);
    else
        unsetenv("XCOMPOSEFILE");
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
    EXPECT_EQ(in.touch_count(), 2) << "both fingers count for gestures";
    e.type = SDL_FINGERUP;
    push(e);  // finger 8 lifts: ignored
    step();
    EXPECT_TRUE(in.primary_held());
    EXPECT_EQ(in.touch_count(), 1);
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    push(e);
    step();
    EXPECT_TRUE(in.primary_up_this_frame());
    EXPECT_EQ(in.pointer_window(), (Vec2{80, 36}));
    EXPECT_EQ(in.touch_count(), 0);

    // The game's keys: held until let go; Shift turns Tab back, and either Tab lifts both.
    const std::pair<SDL_Keycode, Key> keys[] = {
        {SDLK_LEFT, Key::left}, {SDLK_RIGHT, Key::right}, {SDLK_RETURN, Key::enter}, {SDLK_h, Key::hint}};
    for (auto [code, key] : keys) {
        e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        push(e);
        step();
        EXPECT_TRUE(in.key_pressed_this_frame(key)) << code;
        step();
        EXPECT_FALSE(in.key_pressed_this_frame(key)) << code;
        EXPECT_TRUE(in.key_held(key)) << code;
        e.type = SDL_KEYUP;
        push(e);
        step();
        EXPECT_FALSE(in.key_held(key)) << code;
    }
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_TAB;
    e.key.keysym.mod = KMOD_LSHIFT;
    push(e);
    step();
    EXPECT_TRUE(in.key_pressed_this_frame(Key::back_tab));
    EXPECT_FALSE(in.key_pressed_this_frame(Key::tab));
    e.type = SDL_KEYUP;
    e.key.keysym.mod = KMOD_NONE;
    push(e);
    step();
    EXPECT_FALSE(in.key_held(Key::back_tab));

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

TEST_F(DesktopTest, HttpAnswersOnlyFromTheFrameLoop) {
    open();
    Http::Response got;
    bool done = false;
    desktop->platform().http().get("ftp://127.0.0.1/config", [&](const Http::Response& r) {
        got = r;
        done = true;
    });
    EXPECT_FALSE(done);
    for (int i = 0; i < 200 && !done; ++i) {
        desktop->pump(*world);
        SDL_Delay(5);
    }
    ASSERT_TRUE(done);
    EXPECT_FALSE(got.ok) << "only http and https are spoken";
    EXPECT_FALSE(got.error.empty());
}

const std::map<std::string, std::string> kHouseAdsOn = {{"house_ads.enabled", "on"}};

TEST_F(DesktopTest, HouseAdsAreOffUnlessTheSettingsAskForThem) {
    for (const char* value : {"", "off", "yes"}) {
        std::map<std::string, std::string> services;
        if (*value) services["house_ads.enabled"] = value;
        open(320, 144, services);
        auto& house = static_cast<sdl::DesktopPlatform&>(desktop->platform()).house_ads();
        std::vector<std::string> got;
        desktop->platform().ads().initialize("primary", [&](bool ok) { got.push_back(ok ? "up" : "down"); });
        auto note = [&](AdOutcome o) { got.push_back(o == AdOutcome::failed ? "failed" : "answered"); };
        desktop->platform().ads().load("primary", AdFormat::app_open, "unit", note);
        desktop->platform().ads().show("primary", AdFormat::app_open, "unit", note);
        desktop->platform().ads().show("primary", AdFormat::banner, "unit", note);
        desktop->pump(*world);
        EXPECT_EQ(got, (std::vector<std::string>{"down", "failed", "failed", "failed"})) << value;
        EXPECT_FALSE(house.showing()) << value;
        EXPECT_TRUE(house.views().empty()) << value;
    }
}

TEST_F(DesktopTest, AHouseAdSaysNothingOnlyADeveloperWouldRead) {
    for (AdFormat format : {AdFormat::app_open, AdFormat::interstitial, AdFormat::rewarded,
                            AdFormat::rewarded_interstitial, AdFormat::banner}) {
        open(320, 144, kHouseAdsOn);
        auto& house = static_cast<sdl::DesktopPlatform&>(desktop->platform()).house_ads();
        desktop->platform().ads().show("secondary", format, "Rewarded_Android", nullptr);
        desktop->pump(*world);
        auto views = house.views();
        ASSERT_FALSE(views.empty()) << to_string(format);
        for (const auto& v : views) {
            std::string all = v.title;
            for (const auto& line : v.lines)
                all += "\n" + line;
            for (const char* word : {"house", "primary", "secondary", "app_open", "interstitial", "rewarded",
                                     "banner", "Android", "unit"})
                EXPECT_EQ(all.find(word), std::string::npos) << to_string(format) << ": " << all;
        }
    }
}

TEST_F(DesktopTest, HouseAdsShowAPanelThatTakesInputUntilClosed) {
    open(320, 144, kHouseAdsOn);
    auto& house = static_cast<sdl::DesktopPlatform&>(desktop->platform()).house_ads();
    std::vector<AdOutcome> got;
    auto note = [&](AdOutcome o) { got.push_back(o); };
    desktop->platform().ads().load("primary", AdFormat::rewarded, "unit", note);
    desktop->platform().ads().show("secondary", AdFormat::interstitial, "Interstitial_Android", note);
    desktop->pump(*world);
    EXPECT_EQ(got, (std::vector<AdOutcome>{AdOutcome::loaded}));
    EXPECT_TRUE(house.showing());
    desktop->render(*world);
    std::string shot = temp_path("house_ad.png");
    std::string error;
    ASSERT_TRUE(desktop->write_png(shot, error)) << error;
    // Escape closes the ad, not the game's popups: the world hears no back key.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&key);
    desktop->pump(*world);
    desktop->pump(*world);
    EXPECT_FALSE(world->input().back_down_this_frame());
    EXPECT_EQ(got, (std::vector<AdOutcome>{AdOutcome::loaded, AdOutcome::completed}));
    EXPECT_FALSE(house.showing());
}

TEST_F(DesktopTest, HouseRewardedViewsCompleteInTimeOrAreSkipped) {
    for (bool wait : {true, false}) {
        open(160, 72, kHouseAdsOn);
        auto& house = static_cast<sdl::DesktopPlatform&>(desktop->platform()).house_ads();
        house.set_rewarded_seconds(0.05);
        std::vector<AdOutcome> got;
        desktop->platform().ads().show("primary", AdFormat::rewarded, "unit",
                                       [&](AdOutcome o) { got.push_back(o); });
        desktop->pump(*world);
        if (wait) {
            SDL_Delay(80);
        } else {
            house.press("close");
        }
        desktop->pump(*world);
        desktop->pump(*world);
        EXPECT_EQ(got, (std::vector<AdOutcome>{wait ? AdOutcome::completed : AdOutcome::skipped}));
    }
}

TEST(HouseAds, SettingsNameNetworksFormatsOrPairs) {
    using sdl::HouseAds;
    EXPECT_TRUE(HouseAds::matches("all", "primary", AdFormat::banner));
    EXPECT_TRUE(HouseAds::matches("secondary", "secondary", AdFormat::rewarded));
    EXPECT_TRUE(HouseAds::matches(" rewarded , banner", "primary", AdFormat::rewarded));
    EXPECT_TRUE(HouseAds::matches("secondary/interstitial", "secondary", AdFormat::interstitial));
    EXPECT_FALSE(HouseAds::matches("secondary/interstitial", "primary", AdFormat::interstitial));
    EXPECT_FALSE(HouseAds::matches("", "primary", AdFormat::interstitial));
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

// A quiet tone as a 16-bit mono WAV file (one second at 22.05 kHz unless told).
std::string write_tone(const std::string& name, int rate = 22050, int n = 22050) {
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

// Frames the mixer makes before a voice on `source` ends (capped).
int frames_until_done(sdl::MixerAudio& audio, int source, int cap) {
    std::vector<float> out(2 * 64);
    int n = 0;
    while (audio.playing(source) && n < cap) {
        audio.mix(out.data(), 64);
        n += 64;
    }
    return n;
}

TEST(MixerAudio, PitchPlaysLikeATapeAndVolumeScales) {
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    // A 44.1 kHz clip of 4410 frames: pitch 2 ends in half the time, pitch 0.5 in twice.
    std::string tone = write_tone("pitch_tone.wav", sdl::MixerAudio::kRate, 4410);
    sdl::MixerAudio audio("", /*device=*/false);
    struct Case {
        float pitch;
        int frames;
    };
    for (Case c : {Case{1, 4410}, Case{2, 2205}, Case{0.5f, 8820}, Case{9, 4410}, Case{-1, 4410}}) {
        audio.play(1, tone, 1, c.pitch, false);
        int n = frames_until_done(audio, 1, 100000);
        EXPECT_GE(n, c.frames) << c.pitch;
        EXPECT_LT(n, c.frames + 64) << c.pitch << ": an unsupported pitch plays at pitch 1";
    }
    // Volume scales the samples; a louder-than-full volume is clamped.
    std::vector<float> full(2 * 32), half(2 * 32);
    audio.play(2, tone, 1, 1, true);
    audio.mix(full.data(), 32);
    audio.play(2, tone, 0.5f, 1, true);
    audio.mix(half.data(), 32);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(half[i], full[i] / 2, 1e-4) << i;
    audio.set_volume(2, 7);
    audio.play(2, tone, 7, 1, true);
    audio.mix(half.data(), 32);
    for (int i = 0; i < 64; ++i)
        EXPECT_NEAR(half[i], full[i], 1e-4) << i;
    log::set_sink(nullptr);
    int pitch = 0;
    for (auto& l : sink->lines)
        pitch += l.text.find("pitch") != std::string::npos;
    EXPECT_EQ(pitch, 1) << "an unsupported pitch is said once";
}

TEST(MixerAudio, SourcesPlayStopRestartAndPauseTogether) {
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    std::string tone = write_tone("tone.wav");
    sdl::MixerAudio audio("", /*device=*/false);
    audio.play(1, tone, 1, 1, true);
    audio.play(2, tone, 0.5f, 2, false);
    audio.play(3, tone, 1, 1, true);
    EXPECT_TRUE(audio.playing(1) && audio.playing(2) && audio.playing(3));
    audio.stop(3);
    EXPECT_FALSE(audio.playing(3));
    EXPECT_TRUE(audio.playing(1)) << "stopping one source leaves the others";

    // Paused, nothing sounds and nothing moves on, a voice started meanwhile included.
    audio.set_paused(true);
    EXPECT_TRUE(audio.paused());
    audio.play(4, tone, 1, 1, false);
    std::vector<float> out(2 * 1024, 1.0f);
    for (int i = 0; i < 200; ++i)
        audio.mix(out.data(), 1024);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0; }));
    EXPECT_TRUE(audio.playing(2) && audio.playing(4)) << "a one-shot clip waits out the pause";
    audio.set_paused(false);
    audio.mix(out.data(), 1024);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float v) { return v != 0; }));
    EXPECT_LT(frames_until_done(audio, 4, 200000), 44100 + 1024 * 2) << "and then plays out";

    audio.play(5, "sounds/none_such.wav", 1, 1, false);
    audio.play(5, "sounds/none_such.wav", 1, 1, false);
    EXPECT_FALSE(audio.playing(5));
    EXPECT_FALSE(audio.playing(99));
    log::set_sink(nullptr);
    int missing = 0;
    for (auto& l : sink->lines)
        missing += l.text.find("sound not found: sounds/none_such.wav") != std::string::npos;
    EXPECT_EQ(missing, 1);
}

// A sound that is no small regular file, or that would take too much memory played, is refused at
// once with its reason, instead of blocking the frame or filling the memory.
TEST(MixerAudio, SoundsThatAreNoSmallRegularFileOrTooLongAreRefusedWithTheReason) {
    std::string fifo = temp_path("fifo.wav"), zero = temp_path("zero.wav"), big = temp_path("big.wav");
    std::filesystem::remove(fifo);
    std::filesystem::remove(zero);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", zero);
    {
        std::ofstream out(big, std::ios::binary);
        out.seekp(std::streamoff{17} << 20);
        out.put(0);
    }
    // 16-bit mono at 8 kHz for 250 s: 4 MB on disk, 96 MB as stereo floats at 48 kHz.
    std::string endless = write_tone("endless.wav", 8000, 2000000);
    std::string tone = write_tone("fine.wav");
    struct Case {
        std::string path;
        const char* why;
    };
    const Case cases[] = {{fifo, "not a regular file"},
                          {zero, "not a regular file"},
                          {big, "larger than"},
                          {endless, "longer than the 64 MiB a sound may take when played"}};
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    sdl::MixerAudio audio("", /*device=*/false);
    for (const Case& c : cases) {
        audio.play(1, c.path, 1, 1, false);
        EXPECT_FALSE(audio.playing(1)) << c.path;
    }
    audio.play(1, tone, 1, 1, false);
    EXPECT_TRUE(audio.playing(1)) << "a real sound still plays";
    log::set_sink(nullptr);
    for (const Case& c : cases) {
        bool said = false;
        for (auto& l : sink->lines)
            said = said || (l.text.find("sound not found: " + c.path) != std::string::npos &&
                            l.text.find(c.why) != std::string::npos);
        EXPECT_TRUE(said) << c.path << ": " << c.why;
    }
}

// A chunk's header may claim more than the file holds (a file cut short, or made to): the sound plays
// what is there, and nothing the size of the claim is allocated for it.
TEST(MixerAudio, AChunkClaimingMoreThanTheFileHoldsPlaysWhatIsThere) {
    constexpr int kFrames = 2205;
    const std::string whole = write_tone("claims_whole.wav", 22050, kFrames);
    std::string bytes;
    {
        std::ifstream in(whole, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_EQ(bytes.compare(36, 4, "data"), 0);
    auto put = [](std::string& b, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = static_cast<char>(v >> (8 * i));
    };
    struct Case {
        const char* name;
        std::size_t at;  // the length word changed
        std::uint32_t claim;
        bool riff_header = true;  // SDL also reads a file that starts at its "WAVE"
    };
    const Case cases[] = {{"data of 2 GiB", 40, 0x80000190u},
                          {"data of 4 GiB", 40, 0xffffffffu},
                          {"RIFF and data of 4 GiB", 4, 0xffffffffu},
                          {"no RIFF header, data of 2 GiB", 40, 0x95950960u, false}};
    auto sink = std::make_shared<RecordingLogSink>();
    log::set_sink(sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string b = bytes;
        put(b, c.at, c.claim);
        if (c.at == 4) put(b, 40, c.claim);
        if (!c.riff_header) b.erase(0, 8);
        const std::string path = temp_path("claims.wav");
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
        sdl::MixerAudio audio("", /*device=*/false);
        {
            test::MemoryFence fence(std::size_t{256} << 20);
            audio.play(1, path, 1, 1, false);
        }
        ASSERT_TRUE(audio.playing(1));
        // 22.05 kHz played at 44.1: twice the frames.
        int n = frames_until_done(audio, 1, 1000000);
        EXPECT_GE(n, 2 * kFrames);
        EXPECT_LT(n, 2 * kFrames + 128);
    }
    log::set_sink(nullptr);
}

// Float samples are any 32 bits: a NaN or an infinity in one clip must not reach the device nor
// poison the voices mixed with it, and huge ones play as the loudest sound.
TEST(MixerAudio, FloatSamplesOutsideWhatPlaysAreKeptWithinIt) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const std::vector<float> samples = {nan, inf, -inf, 1e38f, -1e38f, 5, -5, 0.25f};
    std::string data;
    for (int repeat = 0; repeat < 64; ++repeat)
        for (float f : samples)
            data.append(reinterpret_cast<const char*>(&f), sizeof f);
    std::string wav = "RIFF";
    auto u32 = [&](std::uint32_t v) { wav.append(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    u32(static_cast<std::uint32_t>(36 + data.size()));
    wav += "WAVEfmt ";
    u32(16);
    u16(3);  // IEEE float
    u16(1);
    u32(sdl::MixerAudio::kRate);
    u32(sdl::MixerAudio::kRate * 4);
    u16(4);
    u16(32);
    wav += "data";
    u32(static_cast<std::uint32_t>(data.size()));
    wav += data;
    const std::string path = temp_path("odd_floats.wav");
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(wav.data(), static_cast<std::streamsize>(wav.size()));
    const std::string tone = write_tone("beside_odd_floats.wav", sdl::MixerAudio::kRate, 4410);

    sdl::MixerAudio alone("", /*device=*/false), both("", /*device=*/false);
    alone.play(2, tone, 0.5f, 1, false);
    both.play(1, path, 1, 1.3f, true);  // between the samples too
    both.play(2, tone, 0.5f, 1, false);
    ASSERT_TRUE(both.playing(1));
    std::vector<float> a(2 * 256), b(2 * 256);
    alone.mix(a.data(), 256);
    both.mix(b.data(), 256);
    bool loudest = false;
    for (std::size_t i = 0; i < b.size(); ++i) {
        ASSERT_TRUE(std::isfinite(b[i])) << i;
        EXPECT_LE(std::abs(b[i]), 1.0f) << i;
        loudest = loudest || std::abs(b[i]) == 1.0f;
    }
    EXPECT_TRUE(loudest) << "a huge sample plays at full scale";
    EXPECT_TRUE(std::any_of(a.begin(), a.end(), [](float v) { return v != 0; }));
}

TEST(MixerAudio, OpensTheDummyDeviceAndPlays) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");  // the environment may still name a real one
    SDL_Init(0);
    {
        sdl::MixerAudio audio("");
        if (!audio.available()) {
            SDL_Quit();
            GTEST_SKIP() << "no audio driver (set SDL_AUDIODRIVER=dummy)";
        }
        std::string tone = write_tone("device_tone.wav");
        audio.play(1, tone, 1, 1, true);
        EXPECT_TRUE(audio.playing(1));
        audio.stop(1);
        EXPECT_FALSE(audio.playing(1));
    }
    SDL_Quit();
}

}  // namespace

// F11 and Alt+Enter fill the display and come back, the game drawn at the window's size each way;
// the game moves and sizes the window itself, so no window manager is needed for it.
TEST_F(DesktopTest, FullScreenKeysFillTheDisplayAndComeBack) {
    open(320, 144);
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0) << SDL_GetError();
    ASSERT_NE(display.w, 320);
    auto press = [&](SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        desktop->pump(*world);
        desktop->pump(*world);
        desktop->render(*world);
    };
    for (auto [key, mod] : {std::pair<SDL_Keycode, Uint16>{SDLK_F11, KMOD_NONE}, {SDLK_RETURN, KMOD_LALT}}) {
        press(key, mod);
        EXPECT_EQ(world->input().window_size(),
                  (Vec2{static_cast<float>(display.w), static_cast<float>(display.h)}));
        press(key, mod);
        EXPECT_EQ(world->input().window_size(), (Vec2{320, 144}));
    }
    EXPECT_FALSE(world->input().key_held(Key::enter)) << "Alt+Enter is no Enter for the game";
}
