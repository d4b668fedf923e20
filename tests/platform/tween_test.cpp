/*
 * Plays tweens and sequences on nodes of a headless world and checks the values they write as time
 * passes. A test makes tweens through world.tweens(), moves time on with run() or world.frame(),
 * then reads the node or component being tweened, or asks the handle for its state. The default
 * ease and the log sink outlive a single test, so the fixture sets both before each test and puts
 * them back after it. Values midway are compared within a tolerance, while end values are often
 * compared exactly, because a finished tween must land on its target.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/render/visuals.h"
#include "platform/tween/tweens.h"

using namespace lk;

namespace {

// Allows for the rounding that builds up when game time is summed from many small float steps.
constexpr float kTol = 1e-4f;

struct TweenTest : ::testing::Test {
    void SetUp() override {
        set_default_ease(kInitialDefaultEase);
        log::set_sink(sink);
        world.set_root(std::make_unique<Node>("root"));
        // The world owns both nodes; these pointers hold only as long as nobody destroys them or
        // replaces the root.
        a = &world.root().add_child("a");
        b = &world.root().add_child("b");
    }
    void TearDown() override {
        log::set_sink(nullptr);
        set_default_ease(kInitialDefaultEase);
    }
    // Advances game time in frames of `step` seconds.
    void run(float seconds, float step = 0.05f) {
        // Rounded and not cut off, as a float quotient such as 0.75 / 0.05 may fall just below 15
        // and lose a frame.
        int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i)
            world.frame(step);
    }
    Tweens& tw() { return world.tweens(); }
    // Looks through all the lines since the test began, as the sink is never emptied, so each
    // check needs words that no earlier warning holds.
    bool warned(std::string_view part) const {
        for (auto& l : sink->lines)
            if (l.level == LogLevel::warning && l.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<RecordingLogSink> sink = std::make_shared<RecordingLogSink>();
    HeadlessPlatform platform;
    World world{platform};
    Node* a = nullptr;
    Node* b = nullptr;
};

// The shorter way between two angles, from 0 to 180: 350 and 10 differ by 340, which gives 20,
// while 30 and 390 give 0.
float angle_distance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

// ---------------------------------------------------------------- eases

struct EaseCase {
    Ease ease;
    // A plain function pointer is enough, since the lambdas in the table capture nothing.
    float (*formula)(float);
};

float pi() {
    return std::numbers::pi_v<float>;
}

const EaseCase kEaseCases[] = {
    {Ease::Linear, [](float t) { return t; }},
    {Ease::InSine, [](float t) { return 1 - std::cos(t * pi() / 2); }},
    {Ease::OutQuad, [](float t) { return t * (2 - t); }},
    {Ease::InOutQuad, [](float t) { return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t; }},
    {Ease::InCubic, [](float t) { return t * t * t; }},
    {Ease::InOutCubic,
     [](float t) { return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1; }},
    {Ease::OutQuart, [](float t) { return 1 - std::pow(1 - t, 4.0f); }},
    {Ease::InQuint, [](float t) { return std::pow(t, 5.0f); }},
    {Ease::OutExpo, [](float t) { return 1 - std::pow(2.0f, -10 * t); }},
    {Ease::InCirc, [](float t) { return 1 - std::sqrt(1 - t * t); }},
    {Ease::OutBack,
     [](float t) {
         const float s = 1.70158f;
         float u = t - 1;
         // Whatever `s` is, the ends hold: at t = 0, u is -1 and the product is -1, giving 0; at t
         // = 1, u is 0 and the result is 1.
         return u * u * ((s + 1) * u + s) + 1;
     }},
    {Ease::InBack,
     [](float t) {
         const float s = 1.70158f;
         return t * t * ((s + 1) * t - s);
     }},
    {Ease::OutElastic,
     [](float t) { return std::pow(2.0f, -10 * t) * std::sin((t - 0.075f) * (2 * pi()) / 0.3f) + 1; }},
    {Ease::OutBounce,
     [](float t) {
         // Four parabolas that meet at 1. As 2.75 squared is 7.5625, the first reaches 1 at t = 1
         // / 2.75; the second has its lowest point at 0.75 and is back at 1 on both sides, since
         // 7.5625 * (0.5 / 2.75)^2 = 0.25.
         if (t < 1 / 2.75f) return 7.5625f * t * t;
         if (t < 2 / 2.75f) return 7.5625f * (t - 1.5f / 2.75f) * (t - 1.5f / 2.75f) + 0.75f;
         if (t < 2.5f / 2.75f) return 7.5625f * (t - 2.25f / 2.75f) * (t - 2.25f / 2.75f) + 0.9375f;
         return 7.5625f * (t - 2.625f / 2.75f) * (t - 2.625f / 2.75f) + 0.984375f;
     }},
    {Ease::InBounce,
     [](float t) {
         // The bounce above played backwards: one minus its value at 1 - t.
         float u = 1 - t;
         float o = u < 1 / 2.75f      ? 7.5625f * u * u
                   : u < 2 / 2.75f    ? 7.5625f * (u - 1.5f / 2.75f) * (u - 1.5f / 2.75f) + 0.75f
                   : u < 2.5f / 2.75f ? 7.5625f * (u - 2.25f / 2.75f) * (u - 2.25f / 2.75f) + 0.9375f
                                      : 7.5625f * (u - 2.625f / 2.75f) * (u - 2.625f / 2.75f) + 0.984375f;
         return 1 - o;
     }},
};

TEST_F(TweenTest, EasesMatchTheirClosedFormulasInPlay) {
    for (const auto& c : kEaseCases) {
        SCOPED_TRACE(ease_name(c.ease));
        // A tween starts from the value it finds, so x must be back at 0 for the expected value to
        // be 10 times the formula.
        a->set_local_position({});
        tw().move_x(*a, 10, 1).ease(c.ease);
        for (float t : {0.2f, 0.4f, 0.6f, 0.8f}) {
            // Two frames of 0.1 s bring the tween to the next sample time, so `t` is both the time
            // passed and the share of the one-second move.
            run(0.2f, 0.1f);
            EXPECT_NEAR(a->local_position().x, 10 * c.formula(t), 1e-3f) << "at " << t;
        }
        run(0.2f, 0.1f);
        EXPECT_FLOAT_EQ(a->local_position().x, 10);
        EXPECT_EQ(tw().active_count(), 0u);
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndHasAName) {
    // Walks the enum by number, so the eases must stay in one unbroken run from Linear to
    // InOutBounce.
    for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
        auto e = static_cast<Ease>(i);
        SCOPED_TRACE(ease_name(e));
        EXPECT_NEAR(evaluate(e, 0), 0, 1e-6f);
        EXPECT_NEAR(evaluate(e, 1), 1, 1e-6f);
        EXPECT_NEAR(evaluate(e, -3), 0, 1e-6f);  // clamped
        // Starts as Unset, which lies outside the loop, so a parse that reports success without
        // writing a value is noticed.
        Ease parsed = Ease::Unset;
        ASSERT_TRUE(parse_ease(ease_name(e), parsed));
        EXPECT_EQ(parsed, e);
        // In and Out are mirror images; InOut passes the middle at one half.
        std::string n = ease_name(e);
        // "InOut" has to be tested before "In", because an InOut name begins with both.
        if (n.rfind("InOut", 0) == 0) {
            EXPECT_NEAR(evaluate(e, 0.5f), 0.5f, 1e-5f);
        } else if (n.rfind("In", 0) == 0) {
            Ease out = Ease::Unset;
            // Dropping the first two letters leaves the family name, so "InSine" is paired with
            // "OutSine".
            ASSERT_TRUE(parse_ease("Out" + n.substr(2), out));
            for (float t : {0.1f, 0.3f, 0.7f})
                EXPECT_NEAR(evaluate(e, t), 1 - evaluate(out, 1 - t), 1e-5f) << t;
        }
    }
}

TEST_F(TweenTest, EaseByNameUnknownNameWarnsAndTheDefaultIsSettable) {
    // The name is given in lower case, so matching must not depend on case.
    tw().move_x(*a, 1, 1).ease("inoutsine");
    run(0.25f);
    EXPECT_NEAR(a->local_position().x, -(std::cos(pi() * 0.25f) - 1) / 2, kTol);

    tw().move_x(*b, 1, 1).ease("Wobbly");
    // The warning comes when the ease is set, before any frame has run.
    EXPECT_TRUE(warned("\"Wobbly\""));
    run(0.5f);
    EXPECT_NEAR(b->local_position().x, 0.75f, kTol);  // OutQuad, the initial default

    set_default_ease(Ease::Linear);
    // The first tween of `a` has had 0.75 s of its one second. Left alive, it would go on writing
    // x beside the new one.
    tw().kill(*a);
    a->set_local_position({});
    tw().move_x(*a, 1, 1);
    run(0.3f);
    EXPECT_NEAR(a->local_position().x, 0.3f, kTol);
}

// ---------------------------------------------------------------- properties

TEST_F(TweenTest, MoveScaleFadeFillAndValueReachTheirTargets) {
    a->set_local_position({1, 2, 3});
    auto& sprite = b->add<Sprite>();
    auto& image = b->add<Image>();
    // Set to empty first, as the fill tween starts from the current amount; half way to 1 is then
    // 0.5.
    image.fill_amount = 0;
    float custom = 0;
    tw().move(*a, {3, 4, 5}, 1).ease(Ease::Linear);
    tw().scale(*b, {2, 3, 1}, 1).ease(Ease::Linear);
    tw().fade(sprite, 0, 1).ease(Ease::Linear);
    tw().fade(image, 0.5f, 1).ease(Ease::Linear);
    tw().fill(image, 1, 1).ease(Ease::Linear);
    tw().value(*b, 10, 20, 1, [&](float v) { custom = v; }).ease(Ease::Linear);
    run(0.5f);
    // Half way between start and target: x goes from 1 to 3 and z from 3 to 5, while the image's
    // alpha goes from 1 to 0.5 and so reads 0.75.
    EXPECT_NEAR(a->local_position().x, 2, kTol);
    EXPECT_NEAR(a->local_position().z, 4, kTol);
    EXPECT_NEAR(b->local_scale().y, 2, kTol);
    EXPECT_NEAR(sprite.alpha(), 0.5f, kTol);
    EXPECT_NEAR(image.alpha(), 0.75f, kTol);
    EXPECT_NEAR(image.fill_amount, 0.5f, kTol);
    EXPECT_NEAR(custom, 15, kTol);
    run(0.5f);
    EXPECT_EQ(a->local_position(), (Vec3{3, 4, 5}));
    EXPECT_EQ(b->local_scale(), (Vec3{2, 3, 1}));
    EXPECT_EQ(sprite.alpha(), 0);
    EXPECT_EQ(image.fill_amount, 1);
    EXPECT_EQ(custom, 20);
}

TEST_F(TweenTest, WorldMoveUnderAScaledParentAndSingleAxesSideBySide) {
    a->set_local_position({10, 0, 0});
    a->set_local_scale({2, 2, 1});
    Node& child = a->add_child("child");
    tw().move(child, {14, 6, 0}, 1, Space::world).ease(Ease::Linear);
    run(1);
    EXPECT_NEAR(child.position().x, 14, kTol);
    // The parent stands at x = 10 with a scale of 2, so world 14 is local (14 - 10) / 2 = 2, and
    // world 6 on y is local 3.
    EXPECT_NEAR(child.local_position().x, 2, kTol);
    EXPECT_NEAR(child.local_position().y, 3, kTol);

    // Two axis tweens of one node, as a sliding door moves x and y at once.
    b->set_local_position({0, 0, 7});
    // Each tween may write its own axis only. If one wrote the whole position, it would undo the
    // other's progress and z would not stay at 7.
    tw().move_x(*b, 2, 0.4f).ease(Ease::Linear);
    tw().move_y(*b, -1, 0.8f).ease(Ease::Linear);
    run(0.4f);
    EXPECT_NEAR(b->local_position().x, 2, kTol);
    EXPECT_NEAR(b->local_position().y, -0.5f, kTol);
    run(0.4f);
    EXPECT_EQ(b->local_position(), (Vec3{2, -1, 7}));
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsTakenWhenItEnds) {
    tw().move_x(*a, 10, 1).ease(Ease::Linear).delay(0.5f);
    run(0.25f);
    a->set_local_position({4, 0, 0});  // changed during the delay
    run(0.25f);
    // The delay has just ended and no time has gone into the move, so x is still 4. Half a second
    // later it is half way from 4 to 10, which is 7.
    EXPECT_NEAR(a->local_position().x, 4, kTol);
    run(0.5f);
    EXPECT_NEAR(a->local_position().x, 7, kTol);
}

struct RotationCase {
    float from, to, mid, max_away;  // mid: angle at half time (mod 360)
};

TEST_F(TweenTest, RotationGoesTheShortWayRoundAndEndsOnTheGivenAngle) {
    // From 350 to 10 is 20 degrees through 0, so no frame may be more than 10 away from 0; the
    // long way would pass 180. From 30 to 390 is no turn at all, so nothing may move in between.
    const RotationCase cases[] = {
        {350, 10, 0, 10}, {10, 350, 0, 10}, {-170, 170, 180, 10}, {0, 270, 315, 45}, {30, 390, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        a->set_local_rotation({0, 0, c.from});
        tw().rotate(*a, {0, 0, c.to}, 1).ease(Ease::Linear);
        float worst = 0;
        for (int i = 0; i < 10; ++i) {
            world.frame(0.1f);
            worst = std::max(worst, angle_distance(a->local_rotation().z, c.mid));
            // The fifth frame of 0.1 s is half time.
            if (i == 4) {
                EXPECT_NEAR(angle_distance(a->local_rotation().z, c.mid), 0, 1e-3f);
            }
        }
        EXPECT_LE(worst, c.max_away + 1e-3f);
        // The number itself must match, not just the direction: 0 to 270 turns backwards through
        // 315, yet has to end as 270.
        EXPECT_FLOAT_EQ(a->local_rotation().z, c.to);
    }
}

TEST_F(TweenTest, WorldRotationAccountsForTheParent) {
    a->set_local_rotation({0, 0, 340});
    Node& child = a->add_child("child");
    child.set_local_rotation({0, 0, 10});  // world 350
    tw().rotate(child, {0, 0, 20}, 1, Space::world).ease(Ease::Linear);
    run(0.5f);
    EXPECT_NEAR(angle_distance(child.rotation().z, 5), 0, 1e-3f);
    run(0.5f);
    EXPECT_NEAR(angle_distance(child.rotation().z, 20), 0, 1e-3f);
    // World 20 under a parent at 340 is local 20 - 340 = -320, the same direction as 40. The turn
    // from world 350 to 20 takes 30 degrees, which puts half time at 5.
    EXPECT_NEAR(angle_distance(child.local_rotation().z, 40), 0, 1e-3f);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndReturnsToTheStart) {
    for (bool fade_out : {true, false}) {
        SCOPED_TRACE(fade_out);
        a->set_local_position({5, -2, 1});
        const Vec3 strength{0.1f, 0.3f, 0};
        tw().shake(*a, 0.5f, strength, 10, 90, fade_out);
        float max_x = 0, max_y = 0;
        // Fifty frames of 0.01 s cover the whole half second, so the node must be back at its
        // start after the loop.
        for (int i = 0; i < 50; ++i) {
            world.frame(0.01f);
            Vec3 off = a->local_position() - Vec3{5, -2, 1};
            EXPECT_LE(std::fabs(off.x), strength.x + 1e-5f);
            EXPECT_LE(std::fabs(off.y), strength.y + 1e-5f);
            // A strength of zero on an axis must leave that axis exactly alone.
            EXPECT_EQ(off.z, 0);
            max_x = std::max(max_x, std::fabs(off.x));
            max_y = std::max(max_y, std::fabs(off.y));
        }
        // A shake that never moved the node would pass the limits above, so some movement is asked
        // for.
        EXPECT_GT(max_x + max_y, 0.05f);  // it did shake
        EXPECT_EQ(a->local_position(), (Vec3{5, -2, 1}));
        EXPECT_EQ(tw().active_count(), 0u);
    }
}

TEST_F(TweenTest, ShakeWithTheSameSeedRepeats) {
    auto path = [&](std::uint32_t seed) {
        // The shake draws from the world's random numbers, so seeding comes before it is made.
        // With equal seeds and equal frames the floats match exactly and need no tolerance.
        world.random().seed(seed);
        a->set_local_position({});
        tw().shake(*a, 0.2f, {1, 1, 0}, 5, 45, true);
        std::vector<float> xs;
        for (int i = 0; i < 10; ++i) {
            world.frame(0.02f);
            xs.push_back(a->local_position().x);
        }
        return xs;
    };
    auto first = path(7);
    EXPECT_EQ(first, path(7));
    EXPECT_NE(first, path(8));
}

// ---------------------------------------------------------------- sequences

TEST_F(TweenTest, SequenceWithIntervalAndCallbacksPlaysInOrder) {
    std::vector<std::string> log;
    auto seq = tw().sequence();
    seq.append(tw().move_x(*a, 1, 1).ease(Ease::Linear))
        .append_callback([&] { log.push_back("cb@" + std::to_string(std::lround(a->local_position().x))); })
        .append_interval(0.5f)
        .append(tw().move_x(*a, 3, 1).ease(Ease::Linear))
        .on_complete([&] { log.push_back("done"); });
    // The moves and the interval add up to 1 + 0.5 + 1; a callback takes no time.
    EXPECT_FLOAT_EQ(seq.duration(), 2.5f);
    run(0.5f);
    EXPECT_NEAR(a->local_position().x, 0.5f, kTol);
    run(0.75f);  // 1.25: in the interval
    EXPECT_NEAR(a->local_position().x, 1, kTol);
    EXPECT_EQ(log, (std::vector<std::string>{"cb@1"}));
    run(0.75f);  // 2.0: half of the second move, which started from 1
    EXPECT_NEAR(a->local_position().x, 2, kTol);
    run(0.5f);
    EXPECT_FLOAT_EQ(a->local_position().x, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"cb@1", "done"}));
    EXPECT_FALSE(seq.is_active());
}

TEST_F(TweenTest, JoinRunsWithThePreviousAppendAndInsertAtATime) {
    auto seq = tw().sequence();
    // The join starts together with the move before it, at 0, and the insert at 0.5 s counted from
    // the start of the sequence. Both end before the second move does, so the duration stays 1 + 1
    // = 2.
    seq.append(tw().move_x(*a, 2, 1).ease(Ease::Linear))
        .join(tw().scale(*a, {3, 3, 3}, 0.5f).ease(Ease::Linear))
        .append(tw().move_y(*a, 4, 1).ease(Ease::Linear))
        .insert(0.5f, tw().move_z(*b, 1, 1).ease(Ease::Linear));
    EXPECT_FLOAT_EQ(seq.duration(), 2);
    run(0.25f);
    EXPECT_NEAR(a->local_position().x, 0.5f, kTol);
    EXPECT_NEAR(a->local_scale().x, 2, kTol);
    EXPECT_EQ(b->local_position().z, 0);
    run(0.75f);
    EXPECT_NEAR(a->local_position().x, 2, kTol);
    EXPECT_NEAR(a->local_scale().x, 3, kTol);
    EXPECT_NEAR(a->local_position().y, 0, kTol);
    EXPECT_NEAR(b->local_position().z, 0.5f, kTol);
    // At 1.5 s the second move, begun at 1.0, is half way to 4, and the inserted one, begun at
    // 0.5, is complete.
    run(0.5f);
    EXPECT_NEAR(a->local_position().y, 2, kTol);
    EXPECT_NEAR(b->local_position().z, 1, kTol);
}

TEST_F(TweenTest, InstantStepsInASequenceApplyInOrder) {
    // Pop-in: scale to 0.3 at once, then grow over 0.7 s; fade to 0.4 at once, then to 1.
    auto& sprite = a->add<Sprite>();
    a->set_local_scale({0, 0, 0});
    tw().sequence()
        .append(tw().scale(*a, {0.3f, 0.3f, 1}, 0))
        .append(tw().scale(*a, {0.3f, 0.3f, 1}, 0))
        .append(tw().scale(*a, {1, 1, 1}, 0.7f).ease(Ease::Linear));
    tw().sequence().append(tw().fade(sprite, 0.4f, 0)).append(tw().fade(sprite, 1, 0.4f).ease(Ease::Linear));
    // One frame passes through the instant steps and into the timed ones. The growth is half done,
    // 0.3 + 0.7 * 0.5 = 0.65, and must start from the 0.3 set a moment before and not from the 0
    // the node had.
    world.frame(0.35f);
    EXPECT_NEAR(a->local_scale().x, 0.65f, kTol);
    EXPECT_NEAR(a->local_scale().z, 1, kTol);
    EXPECT_NEAR(sprite.alpha(), 0.4f + 0.6f * 0.35f / 0.4f, kTol);
}

TEST_F(TweenTest, AnEndlessTweenInsideASequencePlaysOneLoop) {
    bool done = false;
    // An endless tween would never let the next step begin, so it counts here as a single pass of
    // 0.5 s. It stops at 1 and does not turn back, even as a yoyo.
    tw().sequence()
        .append(tw().move_x(*a, 1, 0.5f).ease(Ease::Linear).loops(-1, LoopType::yoyo))
        .append(tw().move_y(*a, 1, 0.5f).ease(Ease::Linear))
        .on_complete([&] { done = true; });
    run(0.75f);
    EXPECT_FLOAT_EQ(a->local_position().x, 1);
    EXPECT_NEAR(a->local_position().y, 0.5f, kTol);
    run(0.25f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, YoyoLoopsGoBackAndForth) {
    a->set_local_scale({1, 1, 1});
    auto t = tw().scale(*a, {2, 2, 1}, 1).ease(Ease::Linear).loops(-1, LoopType::yoyo);
    // One value for each half second: up to 2, back to 1, and up again.
    const float expected[] = {1.5f, 2, 1.5f, 1, 1.5f, 2, 1.5f};
    for (float e : expected) {
        run(0.5f);
        EXPECT_NEAR(a->local_scale().x, e, kTol);
    }
    EXPECT_TRUE(t.is_playing());

    // A pulse sequence, looping back and forth without end, keeps its shape on every pass.
    b->set_local_scale({1, 1, 1});
    tw().sequence()
        .append(tw().scale(*b, {1.2f, 1.2f, 1}, 0.5f).ease(Ease::Linear))
        .append(tw().scale(*b, {1, 1, 1}, 0.5f).ease(Ease::Linear))
        .loops(-1, LoopType::yoyo);
    // The pulse goes up and down in equal halves, so it reads the same played backwards, and the
    // same checks fit forward and returning passes.
    for (int pass = 0; pass < 3; ++pass) {
        run(0.25f);
        EXPECT_NEAR(b->local_scale().x, 1.1f, kTol);
        run(0.25f);
        EXPECT_NEAR(b->local_scale().x, 1.2f, kTol);
        run(0.5f);
        EXPECT_NEAR(b->local_scale().x, 1, kTol);
    }
}

TEST_F(TweenTest, FiniteLoopsRestartOrReturnAndCompleteOnce) {
    int done_restart = 0, done_yoyo = 0, done_seq = 0;
    tw().move_x(*a, 1, 1).ease(Ease::Linear).loops(2).on_complete([&] { ++done_restart; });
    tw().move_y(*a, 1, 1).ease(Ease::Linear).loops(2, LoopType::yoyo).on_complete([&] { ++done_yoyo; });
    // A restarting sequence puts its later tweens back at their start at each loop.
    b->set_local_position({});
    tw().sequence()
        .append(tw().move_x(*b, 1, 0.5f).ease(Ease::Linear))
        .append(tw().move_y(*b, 1, 0.5f).ease(Ease::Linear))
        .loops(3)
        .on_complete([&] { ++done_seq; });
    // After 1.25 s each one-second tween is a quarter into its second loop: the restarting one
    // reads 0.25 and the returning one 1 - 0.25 = 0.75. The sequence also takes one second, so its
    // x is at 0.5 again and its y must be back at 0.
    run(1.25f);
    EXPECT_NEAR(a->local_position().x, 0.25f, kTol);
    EXPECT_NEAR(a->local_position().y, 0.75f, kTol);
    EXPECT_NEAR(b->local_position().x, 0.5f, kTol);
    EXPECT_NEAR(b->local_position().y, 0, kTol);
    run(0.75f);
    EXPECT_FLOAT_EQ(a->local_position().x, 1);
    // Two yoyo passes end where they began, so the final value is the start and not the target.
    EXPECT_FLOAT_EQ(a->local_position().y, 0);
    EXPECT_EQ(done_restart, 1);
    EXPECT_EQ(done_yoyo, 1);
    EXPECT_EQ(done_seq, 0);
    run(1);
    EXPECT_EQ(b->local_position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(done_seq, 1);
    // One more second after the last ending, so a callback that ran twice would show in the sum.
    run(1);
    EXPECT_EQ(done_restart + done_yoyo + done_seq, 3);
}

// ---------------------------------------------------------------- kill, keep alive, lifetime

TEST_F(TweenTest, KillByTargetStopsWithoutCallbackUnlessCompleted) {
    int calls = 0;
    auto& sprite = a->add<Sprite>();
    auto t = tw().move_x(*a, 1, 1).ease(Ease::Linear).on_complete([&] { ++calls; });
    auto fade = tw().fade(sprite, 0, 1).on_complete([&] { ++calls; });
    auto seq = tw().sequence().append(tw().scale(*a, {2, 2, 2}, 1)).on_complete([&] { ++calls; });
    auto other = tw().move_x(*b, 1, 1).ease(Ease::Linear);
    run(0.5f);
    EXPECT_TRUE(tw().is_tweening(*a));
    EXPECT_EQ(tw().kill(*a), 3);  // the node's own tweens, its sprite's, and the sequence using it
    // Taken right after the kill: the values must stay where the tweens left them, neither put
    // back nor moved to their targets.
    float x = a->local_position().x, s = a->local_scale().x, alpha = sprite.alpha();
    run(1);
    EXPECT_EQ(a->local_position().x, x);
    EXPECT_EQ(a->local_scale().x, s);
    EXPECT_EQ(sprite.alpha(), alpha);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(t.is_active() || fade.is_active() || seq.is_active());
    EXPECT_FALSE(tw().is_tweening(*a));
    EXPECT_FLOAT_EQ(b->local_position().x, 1);  // others untouched

    // complete=true: jump to the end and call back; a component target kills only its own tweens.
    auto move = tw().move_x(*a, 5, 1).on_complete([&] { ++calls; });
    tw().fade(sprite, 1, 1).on_complete([&] { ++calls; });
    run(0.2f);
    EXPECT_EQ(tw().kill(sprite, true), 1);
    EXPECT_EQ(sprite.alpha(), 1);
    EXPECT_EQ(calls, 1);
    // The move belongs to the node and not to its sprite, so killing by the sprite leaves it
    // running. Killing by the node, as above, takes both.
    EXPECT_TRUE(move.is_playing());
    move.kill(true);
    EXPECT_EQ(a->local_position().x, 5);
    EXPECT_EQ(calls, 2);
    move.kill(true);  // a dead handle does nothing
    EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, DestroyedTargetsStopSilently) {
    int calls = 0;
    Node& child = a->add_child("child");
    Node& grandchild = child.add_child("grandchild");
    auto& img = grandchild.add<Image>();
    auto t1 = tw().move_x(grandchild, 1, 1).on_complete([&] { ++calls; });
    auto t2 = tw().fill(img, 0, 1).on_complete([&] { ++calls; });
    auto kept = tw().move_x(*a, 1, 1).on_complete([&] { ++calls; });
    run(0.2f);
    world.destroy(child);
    // Destroying the child takes the grandchild and its image along. After this frame both tweens
    // must be inactive, though neither was aimed at the child itself.
    world.frame(0.1f);
    EXPECT_FALSE(t1.is_active());
    EXPECT_FALSE(t2.is_active());
    // Calls on handles whose target is gone must do nothing; even asking to complete must not run
    // the callback.
    t1.kill(true);
    t2.restart();
    run(1);
    EXPECT_EQ(calls, 1);  // only the tween of the surviving node
    EXPECT_FALSE(kept.is_active());
}

TEST_F(TweenTest, ASequenceGoesOnPastATweenWhoseTargetWasDestroyed) {
    auto& sprite = b->add<Sprite>();
    bool done = false;
    tw().sequence()
        .append(tw().fade(sprite, 0, 0.5f))
        .append(tw().move_x(*a, 1, 0.5f).ease(Ease::Linear))
        .on_complete([&] { done = true; });
    run(0.1f);
    // A component removed without its node being destroyed: nothing kills the tween ahead of time.
    std::erase_if(const_cast<std::vector<std::unique_ptr<Component>>&>(b->components()),
                  [&](const auto& c) { return c.get() == &sprite; });
    // At 0.75 s in all, the fade has still used its full 0.5 s although its sprite is gone, so the
    // move is half way. Losing a target must not shift the steps that follow.
    run(0.65f);
    EXPECT_NEAR(a->local_position().x, 0.5f, kTol);
    run(0.25f);
    EXPECT_TRUE(done);
}

TEST_F(TweenTest, KeepAliveTweenCanBeRestartedAndRewound) {
    int calls = 0;
    auto t = tw().move_x(*a, 2, 1).ease(Ease::Linear).keep_alive().on_complete([&] { ++calls; });
    run(1);
    EXPECT_EQ(calls, 1);
    // keep_alive separates the two states: the tween is complete and no longer playing, but its
    // handle still works.
    EXPECT_TRUE(t.is_active());
    EXPECT_TRUE(t.is_complete());
    EXPECT_FALSE(t.is_playing());
    // A value unlike the start and the target, so a restart that took its start from the node
    // would show.
    a->set_local_position({-5, 0, 0});
    t.restart();  // from the start value first captured
    EXPECT_NEAR(a->local_position().x, 0, kTol);
    run(0.5f);
    EXPECT_NEAR(a->local_position().x, 1, kTol);
    // Goes back to the start at once and stays there paused, so the half second that follows must
    // not move the node until play() is called.
    t.rewind();
    EXPECT_NEAR(a->local_position().x, 0, kTol);
    run(0.5f);
    EXPECT_NEAR(a->local_position().x, 0, kTol);
    EXPECT_FALSE(t.is_playing());
    t.play();
    run(1);
    EXPECT_EQ(calls, 2);

    // Without keep_alive the handle goes inactive and every call is harmless.
    auto once = tw().move_y(*a, 1, 0.1f);
    run(0.1f);
    EXPECT_FALSE(once.is_active());
    once.restart();
    // Settings on a dead handle still return something that can be chained, and must not bring the
    // tween back.
    once.ease(Ease::InBack).delay(1).loops(3);
    run(0.5f);
    EXPECT_EQ(a->local_position().y, 1);
    // A handle that never had a tween takes the same calls as a dead one.
    Tween empty;
    empty.kill();
    EXPECT_FALSE(empty.is_playing());
}

TEST(TweenLifetimeTest, HandlesOutliveTheirWorld) {
    // Declared outside the block, so both handles are still there after the world and its tweens
    // have been destroyed.
    Tween t;
    Sequence seq;
    {
        HeadlessPlatform platform;
        World world{platform};
        Node& root = world.set_root(std::make_unique<Node>("root"));
        t = world.tweens().move_x(root, 1, 1).keep_alive();
        seq = world.tweens().sequence().append_interval(1).keep_alive();
        world.frame(0.1f);
        EXPECT_TRUE(t.is_playing());
    }
    EXPECT_FALSE(t.is_active());
    t.restart();
    t.kill(true);
    // The chain must hold without a world: append_callback has to return a usable handle for kill
    // to be called on.
    seq.append_callback([] {}).kill(true);
    EXPECT_FALSE(seq.is_active());
}

TEST_F(TweenTest, KeptAliveSequenceRestartsFromTheBeginning) {
    std::vector<float> angles;
    auto seq = tw().sequence()
                   .append(tw().rotate(*a, {0, 90, 0}, 0.5f).ease(Ease::Linear))
                   .append_callback([&] { angles.push_back(a->local_rotation().y); })
                   .append(tw().rotate(*a, {0, 0, 0}, 0.5f).ease(Ease::Linear))
                   .keep_alive();
    run(1);
    EXPECT_TRUE(seq.is_complete());
    seq.restart();
    run(0.25f);
    EXPECT_NEAR(a->local_rotation().y, 45, kTol);
    run(0.75f);
    // Two entries show that the callback runs again after the restart. They are exactly 90 because
    // the first turn lands on its target before the callback reads the angle.
    EXPECT_EQ(angles, (std::vector<float>{90, 90}));
    EXPECT_NEAR(a->local_rotation().y, 0, kTol);
}

TEST_F(TweenTest, TimeScaleZeroFreezes) {
    auto t = tw().move_x(*a, 1, 1).ease(Ease::Linear).delay(0.1f);
    run(0.6f);
    world.time().scale = 0;
    run(5);
    // The 0.6 s held 0.1 s of delay and half of the move. The five seconds at scale zero must add
    // nothing.
    EXPECT_NEAR(a->local_position().x, 0.5f, kTol);
    EXPECT_TRUE(t.is_playing());
    world.time().scale = 1;
    run(0.5f);
    EXPECT_FLOAT_EQ(a->local_position().x, 1);
}

// ---------------------------------------------------------------- callbacks

TEST_F(TweenTest, CompletionCallbacksRunInFinishingOrder) {
    std::vector<std::string> order;
    tw().move_x(*a, 1, 0.25f).on_complete([&] { order.push_back("a 0.25"); });
    tw().move_x(*b, 1, 0.15f).on_complete([&] { order.push_back("b 0.15"); });
    auto seq = tw().sequence();
    seq.append(tw().move_y(*a, 1, 0.1f).on_complete([&] { order.push_back("step 1"); }))
        .append_callback([&] { order.push_back("callback"); })
        .append(tw().move_y(*b, 1, 0.1f).on_complete([&] { order.push_back("step 2"); }))
        .on_complete([&] { order.push_back("sequence"); });
    // One long frame holds every ending. The steps inside the sequence report while it is
    // advanced, so "step 2", ending at 0.2 s, still comes before `b` at 0.15. The completions of
    // the tweens and the sequence then follow by finishing time, 0.15, 0.2 and 0.25, not by the
    // order they were made in.
    world.frame(0.3f);
    EXPECT_EQ(order,
              (std::vector<std::string>{"step 1", "callback", "step 2", "b 0.15", "sequence", "a 0.25"}));
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
    Tween later;
    Tween victim = tw().move_x(*b, 1, 1).ease(Ease::Linear);
    int chained = 0;
    tw().move_x(*a, 1, 0.1f).on_complete([&] {
        victim.kill();
        tw().kill(*a);  // itself: already finishing, harmless
        // Made after the kill of everything on `a`, or it would be killed as well.
        later = tw().move_y(*a, 1, 0.1f).ease(Ease::Linear).on_complete([&] { ++chained; });
        tw().sequence().append_callback([&] { tw().clear(); });
    });
    world.frame(0.1f);
    EXPECT_FALSE(victim.is_active());
    EXPECT_TRUE(later.is_playing());
    EXPECT_EQ(a->local_position().y, 0);  // starts on the next frame
    float bx = b->local_position().x;
    world.frame(0.05f);  // the empty sequence calls clear() during advance
    EXPECT_FALSE(later.is_active());
    EXPECT_EQ(tw().active_count(), 0u);
    EXPECT_EQ(b->local_position().x, bx);
    // clear() drops the tween without completing it, so its callback never runs.
    EXPECT_EQ(chained, 0);
}

TEST_F(TweenTest, ASequenceCannotTakeARunningTweenOrChangeOnceStarted) {
    auto running = tw().move_x(*a, 1, 1).ease(Ease::Linear);
    // One frame is enough for the tween to count as started, after which a sequence must refuse it
    // with a warning.
    world.frame(0.1f);
    auto seq = tw().sequence().append_interval(1).append(running);
    EXPECT_TRUE(warned("not started"));
    // Starts the sequence as well, so the append that follows comes too late and is refused.
    world.frame(0.1f);
    seq.append(tw().move_y(*a, 1, 1));
    EXPECT_TRUE(warned("once it has started"));
    // Together with the two frames before, this makes the full second of the running tween.
    run(0.8f);
    EXPECT_FLOAT_EQ(a->local_position().x, 1);  // the running tween was left alone
}

}  // namespace
