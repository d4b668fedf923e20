/*
 * Drives keyframe clips and particle effects through whole world frames on a headless platform,
 * then checks the transforms, alphas, particle lists and log lines that come out. A test builds a
 * small node tree, hands it to the world, fills the component's public fields, calls play and
 * steps the world by fixed amounts of time. The particle fixture extends the animation one, so
 * both share the recording log sink, the seeded random source and the frame helper. Most expected
 * values are worked out by hand from the keys or rates and the time that has passed, so changing a
 * step size means working them out again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "backends/headless/headless_platform.h"
#include "platform/core/registry.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/animation.h"
#include "platform/render/particles.h"
#include "platform/render/visuals.h"

using namespace lk;

namespace {

using Key = Animation::Key;

// Key is filled by position: time, vector, number, flag. Position, scale and rotation tracks take
// their value from the vector, so the other two slots hold neutral values.
Key at(float t, Vec3 v) {
    return Key{t, v, 0, true};
}
// The opacity goes in the number slot and the vector stays zero, so this key suits an "alpha"
// track and would read as zero on a vector track.
Key alpha_at(float t, float a) {
    return Key{t, {}, a, true};
}
// The flag slot carries the value of an "active" track, which steps from key to key instead of
// blending.
Key shown_at(float t, bool on) {
    return Key{t, {}, 0, on};
}

// Compares each axis with a small tolerance because interpolated floats need not be exact; the
// label tells which sample or step failed.
void expect_vec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Declaration order matters here: the world is constructed from the platform, so the platform must
// come first, and it is then destroyed after the world.
struct AnimWorld : ::testing::Test {
    void SetUp() override {
        register_builtin_components();
        log::set_sink(sink);
        // A fixed seed makes whatever a test draws from the world's random source the same on
        // every run.
        world.random().seed(7);
    }
    // The sink is set through a free function and not on the world, so it has to be taken out here
    // or later tests would go on logging into this test's recorder.
    void TearDown() override { log::set_sink(nullptr); }

    // root > "door" (Animation) > "panel" (Sprite)
    Animation& make_door() {
        // The tree is complete before the world receives it. Moving the unique_ptr hands over
        // ownership without moving the nodes, which is why the returned reference can still be
        // used afterwards.
        auto root = std::make_unique<Node>("root");
        Node& door = root->add_child("door");
        door.add_child("panel").add<Sprite>();
        Animation& a = door.add<Animation>();
        world.set_root(std::move(root));
        return a;
    }
    // The results of both finders are dereferenced unchecked, so make_door has to run first. Paths
    // start below the root, with a slash between levels.
    Node& door() { return *world.root().find("door"); }
    Node& panel() { return *world.root().find("door/panel"); }

    // Steps in whole frames instead of one long one, so the number of frame boundaries is part of
    // the test: run(4, 0.25f) covers one second with four updates.
    void run(int frames, float dt) {
        for (int i = 0; i < frames; ++i)
            world.frame(dt);
    }

    std::shared_ptr<RecordingLogSink> sink = std::make_shared<RecordingLogSink>();
    HeadlessPlatform platform;
    World world{platform};
};

// A two-second clip moving the node, scaling and turning the panel and fading its sprite.
Animation::Clip open_clip() {
    // The position track moves the door, which carries the Animation, while the other three name
    // its child. Lengths and key times are chosen so that half-second samples fall on keys or
    // midway between them.
    Animation::Clip c;
    c.name = "open";
    c.length = 2;
    c.tracks = {
        {"", "position", {at(0, {0, 0, 0}), at(1, {10, -4, 0}), at(2, {10, 0, 0})}},
        {"panel", "scale", {at(0, {1, 1, 1}), at(2, {3, 0.5f, 1})}},
        {"panel", "rotation", {at(1, {0, 0, 0}), at(2, {0, 0, 90})}},
        {"panel", "alpha", {alpha_at(0, 1), alpha_at(2, 0)}},
    };
    return c;
}

// One playing clip is sampled at rising times, so each case builds on the frames run for the cases
// before it.
TEST_F(AnimWorld, ClipSamplesInterpolateBetweenKeys) {
    Animation& a = make_door();
    a.clips = {open_clip()};
    struct Case {
        float time;
        Vec3 position, scale, rotation;
        float alpha;
    };
    // Worked for 1.5 s: position is halfway from {10, -4, 0} to {10, 0, 0}, giving y = -2. Scale
    // is three quarters along its two seconds, so x = 1 + 2 * 0.75 = 2.5 and y = 1 - 0.5 * 0.75 =
    // 0.625. Rotation is halfway from 0 to 90.
    const Case cases[] = {
        {0.0f, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1.0f},
        {0.5f, {5, -2, 0}, {1.5f, 0.875f, 1}, {0, 0, 0}, 0.75f},  // rotation holds its first key before it
        {1.0f, {10, -4, 0}, {2, 0.75f, 1}, {0, 0, 0}, 0.5f},
        {1.5f, {10, -2, 0}, {2.5f, 0.625f, 1}, {0, 0, 45}, 0.25f},
        {2.0f, {10, 0, 0}, {3, 0.5f, 1}, {0, 0, 90}, 0.0f},
    };
    a.play("open");
    float now = 0;
    for (const Case& c : cases) {
        // The first case runs no frame at all, which shows that play itself applies the pose at
        // time 0. Later cases advance by the difference alone, so the table must stay sorted by
        // time.
        if (c.time > now) world.frame(c.time - now);
        now = c.time;
        std::string at_time = "t=" + std::to_string(c.time);
        expect_vec(door().local_position(), c.position, at_time);
        expect_vec(panel().local_scale(), c.scale, at_time);
        expect_vec(panel().local_rotation(), c.rotation, at_time);
        EXPECT_NEAR(panel().get<Sprite>()->alpha(), c.alpha, 1e-4f) << at_time;
    }
    // Reaching the full length ends a clip that does not loop and clears its name, while the final
    // pose checked in the last case stays in place.
    EXPECT_FALSE(a.is_playing());
    EXPECT_EQ(a.current_clip(), "");
}

// The same "alpha" property must land on whichever visual the target node has: an Image keeps it
// as its alpha, a TextLabel in the fourth part of its colour.
TEST_F(AnimWorld, AlphaReachesImagesAndTextLabelsToo) {
    Animation& a = make_door();
    panel().add_child("img").add<Image>();
    panel().add_child("label").add<TextLabel>();
    Animation::Clip c;
    c.name = "fade";
    c.length = 1;
    // The two fades run in opposite directions, so at a quarter of the clip they read 0.75 and
    // 0.25, and a value written to the wrong node would show.
    c.tracks = {{"panel/img", "alpha", {alpha_at(0, 1), alpha_at(1, 0)}},
                {"panel/label", "alpha", {alpha_at(0, 0), alpha_at(1, 1)}}};
    a.clips = {c};
    a.play("fade");
    world.frame(0.25f);
    EXPECT_NEAR(panel().find("img")->get<Image>()->alpha(), 0.75f, 1e-4f);
    EXPECT_NEAR(panel().find("label")->get<TextLabel>()->color.a, 0.25f, 1e-4f);
}

TEST_F(AnimWorld, LoopingClipWrapsAndNonLoopingClipHoldsItsEnd) {
    Animation& a = make_door();
    Animation::Clip spin;
    spin.name = "spin";
    spin.length = 1;
    spin.loop = true;
    spin.tracks = {{"", "rotation", {at(0, {0, 0, 0}), at(1, {0, 0, 360})}}};
    // Copied from the looping clip so that the name and the loop flag are the only differences
    // between the two.
    Animation::Clip once = spin;
    once.name = "once";
    once.loop = false;
    a.clips = {spin, once};

    a.play("spin");
    run(3, 0.375f);  // 1.125 s: the frame that crosses the end carries its overshoot into the next turn
    EXPECT_TRUE(a.is_playing("spin"));
    // Three steps of 0.375 s make 1.125 s; less the length of 1 s that leaves 0.125 s, and 0.125 *
    // 360 is the 45 degrees expected below. Resetting to 0 at the wrap would lose that remainder.
    EXPECT_NEAR(a.time(), 0.125f, 1e-4f);
    EXPECT_NEAR(door().local_rotation().z, 45, 1e-3f);

    // Takes over while the looping clip is still playing. Five quarter-second frames pass the end
    // by 0.25 s, yet the node rests on the last key at 360 and does not wrap round to 90.
    a.play("once");
    run(5, 0.25f);
    EXPECT_FALSE(a.is_playing());
    EXPECT_NEAR(door().local_rotation().z, 360, 1e-3f);
    run(2, 0.25f);  // nothing moves once it ended
    EXPECT_NEAR(door().local_rotation().z, 360, 1e-3f);
}

TEST_F(AnimWorld, ActiveFlagStepsAtItsKeys) {
    Animation& a = make_door();
    Animation::Clip blink;
    blink.name = "blink";
    blink.length = 1.5f;
    // The clip runs on half a second after its last key, so the final step also shows that the
    // last value holds up to the end.
    blink.tracks = {{"panel", "active", {shown_at(0.5f, false), shown_at(1.0f, true)}}};
    a.clips = {blink};
    a.play("blink");
    struct Case {
        float dt;
        bool active;
    };
    // Before the first key the first key's value holds; it never blends.
    const Case steps[] = {{0.0f, false},   {0.25f, false}, {0.5f, false},
                          {0.125f, false}, {0.125f, true}, {0.5f, true}};
    // The steps add up to 0, 0.25, 0.75, 0.875, 1.0 and 1.5 s. They are sums of powers of two and
    // therefore exact, so the fifth lands right on the key at 1.0 and shows that a key counts from
    // its own time onwards.
    float now = 0;
    for (const Case& s : steps) {
        // A zero step skips the frame, so the first case sees what play alone has set.
        if (s.dt > 0) world.frame(s.dt);
        now += s.dt;
        EXPECT_EQ(panel().active_self(), s.active) << "t=" << now;
    }
}

TEST_F(AnimWorld, ClipLengthReadsTheClipAndWarnsOnUnknownNames) {
    Animation& a = make_door();
    Animation::Clip keyed;
    keyed.name = "keyed";  // no length of its own: its last key decides
    // The latest key over all tracks counts, not that of the last track: 2.2 s from the position
    // wins over 0.7 s from the alpha.
    keyed.tracks = {{"", "position", {at(0, {}), at(2.2f, {1, 0, 0})}},
                    {"panel", "alpha", {alpha_at(0.7f, 1)}}};
    a.clips = {open_clip(), keyed};

    EXPECT_FLOAT_EQ(a.clip_length("open"), 2.0f);
    EXPECT_FLOAT_EQ(a.clip_length("keyed"), 2.2f);
    EXPECT_FLOAT_EQ(a.clip_length(), 2.0f);  // the first clip is the default
    // Once a default is named, it is used for the call without an argument in place of the first
    // clip in the list.
    a.default_clip = "keyed";
    EXPECT_FLOAT_EQ(a.clip_length(), 2.2f);
    // Checked before the bad name is tried, to show that good lookups, with or without a name, log
    // nothing.
    EXPECT_TRUE(sink->lines.empty());

    // An unknown name yields 0 instead of failing, so the warning is what tells a caller about the
    // mistake; it gives both the node and the clip.
    EXPECT_FLOAT_EQ(a.clip_length("missing"), 0.0f);
    EXPECT_TRUE(sink->contains(LogLevel::warning, "animation door: no clip \"missing\""));
}

TEST_F(AnimWorld, PlayRestartsAndAnUnknownClipLeavesTheCurrentOne) {
    Animation& a = make_door();
    a.clips = {open_clip()};
    a.play("open");
    run(2, 0.5f);
    expect_vec(door().local_position(), {10, -4, 0}, "before restart");

    // Playing the clip that is already running rewinds it. The pose changes inside the call,
    // before another frame runs, so the node does not show its old place for one more frame.
    a.play("open");
    expect_vec(door().local_position(), {0, 0, 0}, "restart applies the first key at once");
    EXPECT_FLOAT_EQ(a.time(), 0.0f);
    world.frame(0.5f);
    expect_vec(door().local_position(), {5, -2, 0}, "after restart");

    // A name that is not found must not disturb what is playing: the old clip stays current and
    // the log gets a warning.
    a.play("nope");
    EXPECT_TRUE(a.is_playing("open"));
    EXPECT_FALSE(a.is_playing("nope"));
    EXPECT_TRUE(sink->contains(LogLevel::warning, "animation door: no clip \"nope\""));

    // Stopping neither rewinds nor jumps to the end; the node keeps the pose of the last sample,
    // and the next frame leaves it alone.
    a.stop();
    world.frame(0.5f);
    expect_vec(door().local_position(), {5, -2, 0}, "stop holds");
    EXPECT_FALSE(a.is_playing());
}

TEST_F(AnimWorld, PlayAutomaticallyStartsTheDefaultClipAndOpsPlayByName) {
    // Built by hand instead of with make_door, so that the clips, the default name and the
    // automatic start are all set before the world gets the tree.
    auto root = std::make_unique<Node>("root");
    Node& door = root->add_child("door");
    door.add_child("panel").add<Sprite>();
    Animation& a = door.add<Animation>();
    Animation::Clip second = open_clip();
    // Both clips carry the same tracks, so the position cannot tell them apart; the check on the
    // current clip's name does that.
    second.name = "second";
    a.clips = {open_clip(), second};
    a.default_clip = "second";
    a.play_automatically = true;
    world.set_root(std::move(root));

    world.frame(0.5f);  // starts, then advances in the same frame
    EXPECT_EQ(a.current_clip(), "second");
    expect_vec(door.local_position(), {5, -2, 0}, "auto play");

    std::string error;
    // Registered operations take their argument as text, here the clip name, and report failure
    // through the return value and the error string, which is printed if the call does not
    // succeed.
    ASSERT_TRUE(Registry::instance().call(a, "play", "open", &error)) << error;
    EXPECT_EQ(a.current_clip(), "open");
    ASSERT_TRUE(Registry::instance().call(a, "stop", "", &error)) << error;
    EXPECT_FALSE(a.is_playing());
}

TEST_F(AnimWorld, BadTracksAreReportedOnPlayAndSkipped) {
    Animation& a = make_door();
    Animation::Clip c;
    c.name = "odd";
    c.length = 1;
    // Four kinds of awkward track: a node that does not exist, a property that does not exist, a
    // track without keys, and keys in the wrong order. The first two earn a warning, and none of
    // them may keep the last from playing.
    c.tracks = {{"ghost", "position", {at(0, {}), at(1, {1, 1, 1})}},
                {"panel", "colour", {at(0, {}), at(1, {1, 1, 1})}},
                {"panel", "position", {}},
                {"", "position", {at(1, {4, 0, 0}), at(0, {0, 0, 0})}}};  // keys out of order
    a.clips = {c};
    a.play("odd");
    world.frame(0.5f);
    EXPECT_TRUE(sink->contains(LogLevel::warning, "animation door: clip \"odd\" has no node \"ghost\""));
    EXPECT_TRUE(
        sink->contains(LogLevel::warning, "animation door: clip \"odd\" has an unknown property \"colour\""));
    // A track without keys has no value to give, so the panel has to stay where it was.
    expect_vec(panel().local_position(), {0, 0, 0}, "empty track");
    // Sorted by time the keys run from 0 to 4, so half a second in gives x = 2. This also shows
    // that the bad tracks before it did not stop this one.
    expect_vec(door().local_position(), {2, 0, 0}, "sorted keys");
    // The count is taken after the first frame, so a warning repeated by the next frame would
    // raise it.
    std::size_t reported = sink->lines.size();
    world.frame(0.25f);
    EXPECT_EQ(sink->lines.size(), reported) << "reported once per play, not every frame";
}

// Scene files fill clips through the registry's nested records; template copies go the same way.
TEST_F(AnimWorld, NestedClipRecordsFillThroughTheRegistryAndSurviveCopies) {
    // The fields are reached by name through type information alone, the way a loader without
    // knowledge of the C++ type would do it, one level of records inside another.
    const TypeInfo* t = Registry::instance().find("Animation");
    ASSERT_NE(t, nullptr);
    const FieldInfo* clips = t->field("clips");
    ASSERT_NE(clips, nullptr);
    ASSERT_EQ(clips->kind, FieldKind::Records);
    // Returns a reference, so a missing name records a failure and falls back to the first entry
    // in order to have something to return; the list must therefore not be empty.
    auto field = [](const std::vector<FieldInfo>& fs, std::string_view n) -> const FieldInfo& {
        for (auto& f : fs)
            if (f.name == n) return f;
        ADD_FAILURE() << "no field " << n;
        return fs.front();
    };

    auto tmpl = std::make_unique<Node>("template");
    auto& a = tmpl->add<Animation>();
    // The accessors below work on an untyped object pointer, and self turns the component into the
    // one they expect. For nested fields the element pointer takes that role.
    void* self = t->self(&a);
    // Each list gets its size before an element's address is asked for, because resizing
    // afterwards could move the elements and leave the pointer dangling.
    clips->resize(self, 1);
    void* clip = clips->element(self, 0);
    field(clips->element_fields, "name").set(clip, std::string("grow"));
    field(clips->element_fields, "length").set(clip, 1.0f);
    const FieldInfo& tracks = field(clips->element_fields, "tracks");
    ASSERT_EQ(tracks.kind, FieldKind::Records);
    tracks.resize(clip, 1);
    void* track = tracks.element(clip, 0);
    field(tracks.element_fields, "property").set(track, std::string("scale"));
    const FieldInfo& keys = field(tracks.element_fields, "keys");
    keys.resize(track, 2);
    // The time of key 0 is left at its default. The {2, 2, 1} expected at half a second is the
    // midpoint of the two keys, which holds only if that default is 0.
    field(keys.element_fields, "vector").set(keys.element(track, 0), Vec3{1, 1, 1});
    field(keys.element_fields, "time").set(keys.element(track, 1), 1.0f);
    field(keys.element_fields, "vector").set(keys.element(track, 1), Vec3{3, 3, 1});

    world.set_root(std::make_unique<Node>("root"));
    // The template itself stays outside the world's tree; what plays is the copy placed under the
    // root, so the nested clips, tracks and keys must all have been copied with it.
    Node& copy = world.instantiate(*tmpl, world.root());
    auto* b = copy.get<Animation>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->clips.size(), 1u);
    EXPECT_FLOAT_EQ(b->clip_length("grow"), 1.0f);
    b->play("grow");
    world.frame(0.5f);
    expect_vec(copy.local_scale(), {2, 2, 1}, "copied clip");
}

// --- particles

struct ParticleWorld : AnimWorld {
    // The position is set before the world takes the tree. Inside this method the parameter hides
    // the key helper of the same name.
    ParticleEffect& make_effect(Vec3 at = {}) {
        auto root = std::make_unique<Node>("root");
        Node& fx = root->add_child("fx");
        fx.set_local_position(at);
        ParticleEffect& e = fx.add<ParticleEffect>();
        world.set_root(std::move(root));
        return e;
    }
};

TEST_F(ParticleWorld, BurstEmitsItsCountAtTheEmitterAndExpiresAfterLifetime) {
    ParticleEffect& e = make_effect({2, 3, 0});
    e.burst_count = 12;
    e.lifetime = 0.5f;
    EXPECT_FALSE(e.is_playing());
    // The burst comes out during play itself, so the particles are there, with age 0 and at the
    // emitter's place, before any frame has run.
    e.play();
    ASSERT_EQ(e.particles().size(), 12u);
    for (auto& p : e.particles()) {
        EXPECT_EQ(p.position, (Vec2{2, 3}));
        EXPECT_FLOAT_EQ(p.age, 0.0f);
    }
    // Half of the lifetime has passed, so all twelve particles are still alive.
    world.frame(0.25f);
    EXPECT_EQ(e.particles().size(), 12u);
    EXPECT_TRUE(e.is_playing());
    run(4, 0.25f);  // past the lifetime and the one-second emission
    EXPECT_TRUE(e.particles().empty());
    EXPECT_FALSE(e.is_playing());
}

TEST_F(ParticleWorld, ColourAndSizeFollowLife) {
    ParticleEffect& e = make_effect();
    e.burst_count = 3;
    e.lifetime = 2;
    e.start_size = 0.4f;
    // This is a factor on the start size, not a size of its own: particles end at 0.4 * 0.5 = 0.2.
    e.end_size_factor = 0.5f;
    e.start_color = {1, 0, 0, 1};
    e.end_color = {0, 0, 1, 0};
    e.play();
    EXPECT_EQ(e.particles().front().color, e.start_color);
    // One second of a two-second life is the midpoint: red and blue meet at 0.5, alpha is 0.5, and
    // the size lies halfway between 0.4 and 0.2, at 0.3.
    world.frame(1.0f);
    for (auto& p : e.particles()) {
        EXPECT_NEAR(p.color.r, 0.5f, 1e-5f);
        EXPECT_NEAR(p.color.g, 0.0f, 1e-5f);
        EXPECT_NEAR(p.color.b, 0.5f, 1e-5f);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
        EXPECT_NEAR(p.size, 0.3f, 1e-5f);
    }
}

TEST_F(ParticleWorld, SpeedDirectionAndGravityMoveParticles) {
    ParticleEffect& e = make_effect();
    e.burst_count = 4;
    e.start_speed = 2;
    e.direction = 0;  // +x
    e.spread = 0;
    e.gravity = {0, -4};
    e.lifetime = 5;
    e.play();
    // One step updates the velocity first and then moves by the new velocity: y speed becomes -4 *
    // 0.5 = -2 and y becomes -2 * 0.5 = -1. Moving by the old velocity would give 0, and the exact
    // curve -0.5, so the expected value depends on this order and on the step size.
    world.frame(0.5f);
    for (auto& p : e.particles()) {
        EXPECT_NEAR(p.velocity.x, 2, 1e-5f);
        EXPECT_NEAR(p.velocity.y, -2, 1e-5f);
        EXPECT_NEAR(p.position.x, 1, 1e-5f);
        EXPECT_NEAR(p.position.y, -1, 1e-5f);
    }
}

TEST_F(ParticleWorld, SpreadKeepsDirectionsInsideItsConeAndASeedRepeats) {
    // Builds the same effect in whichever world it is given and reads the velocities straight
    // after play, before a frame could change them.
    auto directions = [](World& w) {
        auto root = std::make_unique<Node>("root");
        auto& e = root->add<ParticleEffect>();
        e.burst_count = 50;
        e.direction = 90;
        e.spread = 60;
        // Seeding has to come before play, since the burst draws its directions there.
        w.random().seed(99);
        w.set_root(std::move(root));
        e.play();
        std::vector<Vec2> v;
        for (auto& p : e.particles())
            v.push_back(p.velocity);
        return v;
    };
    HeadlessPlatform other_platform;
    World other{other_platform};
    auto a = directions(world);
    auto b = directions(other);
    // Compared for exact equality: two separate worlds with the same seed must give the same
    // directions in the same order.
    EXPECT_EQ(a, b);
    bool varied = false;
    for (auto v : a) {
        // The spread is the full width of the cone: 60 degrees around 90 leaves 30 on either side,
        // hence the limits of 60 and 120.
        float deg = std::atan2(v.y, v.x) * 180 / 3.14159265f;
        EXPECT_GE(deg, 60 - 1e-3f);
        EXPECT_LE(deg, 120 + 1e-3f);
        EXPECT_NEAR(std::hypot(v.x, v.y), 1, 1e-5f);
        // Without this, an emitter that ignored the spread and shot everything straight up would
        // pass the range checks.
        varied = varied || std::abs(deg - 90) > 1;
    }
    EXPECT_TRUE(varied);
}

TEST_F(ParticleWorld, RateAndLoopingKeepEmittingUntilStopped) {
    ParticleEffect& e = make_effect();
    e.burst_count = 3;
    e.rate = 8;
    e.duration = 0.5f;
    // Far longer than the test runs, so no particle expires and the counts show emission alone.
    e.lifetime = 10;
    e.play();
    world.frame(0.25f);
    EXPECT_EQ(e.particles().size(), 5u);  // burst + 8/s for a quarter second
    // Another quarter second at 8 per second adds two more, and the clock reaches the 0.5 s
    // duration, after which a cycle that does not loop emits nothing.
    world.frame(0.25f);
    EXPECT_EQ(e.particles().size(), 7u);
    world.frame(0.25f);
    EXPECT_EQ(e.particles().size(), 7u) << "a one-shot cycle ended";
    EXPECT_FALSE(e.is_emitting());

    e.clear();
    e.looping = true;
    // With no steady rate, each half-second cycle gives just its burst, so the nine particles
    // below are three bursts of three.
    e.rate = 0;
    e.play();
    run(4, 0.25f);  // bursts at 0, 0.5 and 1.0
    EXPECT_EQ(e.particles().size(), 9u);
    e.stop();
    // The effect no longer counts as playing although nine particles are still alive.
    EXPECT_FALSE(e.is_playing());
    run(4, 0.25f);
    EXPECT_EQ(e.particles().size(), 9u) << "stop emits no more; live particles stay";
    e.clear();
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleWorld, MaxParticlesCapsHugeBursts) {
    ParticleEffect& e = make_effect();
    e.burst_count = 1'000'000;
    // The cap applies to the live particles, so an oversized count is cut to it instead of being
    // refused.
    e.max_particles = 50;
    e.play();
    EXPECT_EQ(e.particles().size(), 50u);
    // A negative count has to behave like zero. The fifty old particles are cleared first because
    // play does not remove them.
    e.burst_count = -5;
    e.clear();
    e.play();
    EXPECT_TRUE(e.particles().empty());
}

TEST_F(ParticleWorld, PlayAtMovesTheNodeInWorldUnitsAndRestarts) {
    auto root = std::make_unique<Node>("root");
    Node& holder = root->add_child("holder");
    // The parent is shifted and scaled so that world and local coordinates differ: world {5, -2}
    // is local {2, -1.5} here, and mixing the two up would miss the check.
    holder.set_local_position({1, 1, 0});
    holder.set_local_scale({2, 2, 2});
    ParticleEffect& e = holder.add_child("fx").add<ParticleEffect>();
    e.burst_count = 2;
    e.start_size = 0.1f;
    e.lifetime = 3;
    world.set_root(std::move(root));

    e.play_at({5, -2, 0});
    expect_vec(e.node().position(), {5, -2, 0}, "node moved");
    ASSERT_EQ(e.particles().size(), 2u);
    world.frame(0.5f);
    e.play_at({-3, 4, 0});
    // The second burst is appended behind the first, so index 2 is the first new particle and
    // index 0 an old one.
    ASSERT_EQ(e.particles().size(), 4u);
    EXPECT_EQ(e.particles()[2].position, (Vec2{-3, 4}));
    EXPECT_FLOAT_EQ(e.particles()[2].age, 0.0f);
    // The start size of 0.1 is multiplied by the parent's scale of 2.
    EXPECT_NEAR(e.particles()[2].size, 0.2f, 1e-6f) << "size follows the world scale";
    EXPECT_GT(e.particles()[0].age, 0.0f) << "earlier particles live on where they were";
}

TEST_F(ParticleWorld, SetStartSizeAppliesToNewParticles) {
    ParticleEffect& e = make_effect();
    e.burst_count = 1;
    e.lifetime = 5;
    e.play();
    // Zero is a legal size. Each particle takes its start size when it is emitted, so the three
    // bursts keep three different sizes side by side.
    e.set_start_size(0);
    e.play();
    e.set_start_size(1.5f);
    e.play();
    ASSERT_EQ(e.particles().size(), 3u);
    // The first burst ran before any size was set, so it shows the default.
    EXPECT_FLOAT_EQ(e.particles()[0].size, 0.2f);
    EXPECT_FLOAT_EQ(e.particles()[1].size, 0.0f);
    EXPECT_FLOAT_EQ(e.particles()[2].size, 1.5f);
    // The size over life scales the start size, so a particle that began at zero must still be
    // zero after ageing.
    world.frame(0.5f);
    EXPECT_FLOAT_EQ(e.particles()[1].size, 0.0f);
}

TEST_F(ParticleWorld, PlayOnStartAndRegisteredOps) {
    auto root = std::make_unique<Node>("root");
    auto& e = root->add_child("fx").add<ParticleEffect>();
    e.play_on_start = true;
    e.burst_count = 4;
    world.set_root(std::move(root));
    // Handing the tree to the world starts nothing yet; the first frame does.
    EXPECT_TRUE(e.particles().empty());
    world.frame(0.1f);
    EXPECT_EQ(e.particles().size(), 4u);
    std::string error;
    ASSERT_TRUE(Registry::instance().call(e, "stop", "", &error)) << error;
    EXPECT_FALSE(e.is_playing());
    ASSERT_TRUE(Registry::instance().call(e, "play", "", &error)) << error;
    // Stopping left the four live particles in place, and playing through the registry adds a
    // second burst of four.
    EXPECT_EQ(e.particles().size(), 8u);
}

TEST_F(AnimWorld, TimeScaleZeroFreezesClipsAndParticles) {
    Animation& a = make_door();
    a.clips = {open_clip()};
    auto& e = world.root().add_child("fx").add<ParticleEffect>();
    e.burst_count = 5;
    e.rate = 10;
    e.lifetime = 1;
    world.frame(0);  // start the new component
    a.play("open");
    e.play();
    world.frame(0.5f);
    // The state half a second in is kept as the reference that the frozen frames are compared
    // with.
    auto before = e.particles();
    Vec3 pos = door().local_position();

    world.time().scale = 0;
    // Ten frames of 0.5 s are 5 s of real time, enough to finish the two-second clip and expire
    // the one-second particles if any of it got through.
    run(10, 0.5f);
    EXPECT_EQ(door().local_position(), pos);
    EXPECT_FLOAT_EQ(a.time(), 0.5f);
    ASSERT_EQ(e.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(e.particles()[i].position, before[i].position);
        EXPECT_EQ(e.particles()[i].age, before[i].age);
    }

    world.time().scale = 1;
    // The clip goes on from 0.5 s to 1.0 s and meets its middle key; the frozen time is not made
    // up.
    world.frame(0.5f);
    expect_vec(door().local_position(), {10, -4, 0}, "resumes");
}

TEST_F(AnimWorld, HiddenNodesDoNotAdvance) {
    Animation& a = make_door();
    a.clips = {open_clip()};
    a.play("open");
    // Hiding the node after play must hold the clip's clock at 0 without ending the clip.
    door().set_active(false);
    world.frame(0.5f);
    EXPECT_FLOAT_EQ(a.time(), 0.0f);
    door().set_active(true);
    world.frame(0.5f);
    // Time spent hidden is not caught up: two frames of 0.5 s have run, but only the second
    // counts.
    EXPECT_FLOAT_EQ(a.time(), 0.5f);
}

}  // namespace
