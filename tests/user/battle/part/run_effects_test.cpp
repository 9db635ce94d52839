// The battle's light flicker (the tint of each mode, frame by frame, and its clearing) and the
// defeat screen effect (its running byte and the camera shake it arms).
#include <gtest/gtest.h>

#include <vector>

#include "user/battle/part/run_defeat_effect.h"
#include "user/battle/part/run_light_flicker.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace {

using btl::BattleLightFlicker;
using btl::BattleScreenEffect;

struct Tint {
    s32 model;
    u16 colour;
    bool operator==(const Tint& o) const { return model == o.model && colour == o.colour; }
};

class RecordingTint : public btl::PaletteTint {
public:
    void addPaletteColor(s32 model, u16 colour) override { calls.push_back({model, colour}); }
    std::vector<Tint> calls;
};

// The tint of frames 1..n in one mode, from a fresh flicker.
std::vector<u16> tints(s32 mode, int frames)
{
    RecordingTint sink;
    BattleLightFlicker f(sink);
    std::vector<u16> out;
    for (int i = 0; i < frames; ++i) {
        f.setMode(mode);
        out.push_back(f.tint());
    }
    return out;
}

TEST(BattleLightFlicker, EachModeTintsOnItsOwnFrames)
{
    // Mode 1: every fifth frame.
    std::vector<u16> one = tints(1, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(one[i], (i + 1) % 5 == 0 ? 0x2800 : 0) << "frame " << i + 1;

    // Mode 2: the five colours in turn, one every fifth frame, the cycle starting over at 25.
    std::vector<u16> two = tints(2, 26);
    const std::vector<std::pair<int, u16>> lit = {{5, 0x140}, {10, 0x2800}, {15, 0x14A}, {20, 0x294A}, {25, 10}};
    for (int i = 1; i <= 26; ++i) {
        u16 want = 0;
        for (const auto& [frame, colour] : lit) {
            if (frame == i) want = colour;
        }
        EXPECT_EQ(two[i - 1], want) << "frame " << i;
    }

    // Mode 3: the 28th and 30th frames of every 30 (the counter read before it advances).
    std::vector<u16> three = tints(3, 60);
    for (int i = 1; i <= 60; ++i) {
        const bool on = i == 28 || i == 30 || i == 58 || i == 60;
        EXPECT_EQ(three[i - 1], on ? 0x294A : 0) << "frame " << i;
    }
}

TEST(BattleLightFlicker, EveryFrameReachesAllFourSlotsAndTurningOffClearsTheTintOnce)
{
    RecordingTint sink;
    BattleLightFlicker f(sink);
    f.setSlot(1, 7);
    f.setSlot(3, 12);
    for (int i = 0; i < 5; ++i) f.setMode(1);
    ASSERT_EQ(sink.calls.size(), 20u);
    const std::vector<Tint> fifth(sink.calls.begin() + 16, sink.calls.end());
    EXPECT_EQ(fifth, (std::vector<Tint>{{-1, 0x2800}, {7, 0x2800}, {-1, 0x2800}, {12, 0x2800}}));
    EXPECT_TRUE(f.tinted());

    sink.calls.clear();
    f.setMode(0);
    EXPECT_EQ(sink.calls, (std::vector<Tint>{{-1, 0}, {7, 0}, {-1, 0}, {12, 0}}));
    EXPECT_FALSE(f.tinted());
    EXPECT_EQ(f.counter(), 0);
    sink.calls.clear();
    f.setMode(0);
    EXPECT_TRUE(sink.calls.empty());

    // Back in mode 1 the count starts again from 0.
    for (int i = 0; i < 4; ++i) f.setMode(1);
    EXPECT_EQ(f.tint(), 0);
    f.setMode(1);
    EXPECT_EQ(f.tint(), 0x2800);
}

TEST(BattleScreenEffect, RunsItsLengthOnceStartedAndStopsAtEnd)
{
    BattleScreenEffect e;
    e.setStrength(128);
    e.select(3);
    e.select(4);  // outside the four effects: ignored
    EXPECT_EQ(e.selected(), 3);
    EXPECT_EQ(e.strength(), 128);
    e.run();
    EXPECT_FALSE(e.running());

    e.start();
    for (int i = 1; i < BattleScreenEffect::kFrames; ++i) {
        e.run();
        EXPECT_TRUE(e.running()) << i;
    }
    e.run();
    EXPECT_FALSE(e.running());

    // A monster's fall starts the effect over without setting the running byte again.
    e.start();
    for (int i = 0; i < 5; ++i) e.run();
    e.trigger();
    for (int i = 1; i < BattleScreenEffect::kFrames; ++i) e.run();
    EXPECT_TRUE(e.running());
    e.end();
    EXPECT_FALSE(e.running());
    e.trigger();
    e.run();
    EXPECT_FALSE(e.running());
}

class RecordingView : public btl::BattleView {
public:
    FixedVec3 cameraPosition() const override { return {}; }
    void worldToScreen(const FixedVec3&, s32*, s32*) const override {}
    void startShake(s32 f, Fixed32 xy, Fixed32 z) override { shakes.push_back({f, xy, z}); }
    struct Shake {
        s32 frames;
        Fixed32 xy, z;
    };
    std::vector<Shake> shakes;
};

TEST(BattleScreenEffect, ArmingTheCameraShakesItByStrengthTimesScale)
{
    struct Case {
        s32 strength;
        Fixed32 scale;
        int shakes;
        Fixed32 amplitude;
    };
    const Case cases[] = {{256, 4096, 1, 256}, {128, 4096, 1, 128}, {128, 6144, 1, 192}, {0, 4096, 0, 0}, {-5, 4096, 0, 0}};
    for (const Case& c : cases) {
        RecordingView view;
        btl::ArmDefeatCamera(view, c.strength, c.scale);
        ASSERT_EQ(static_cast<int>(view.shakes.size()), c.shakes) << c.strength;
        if (c.shakes == 0) continue;
        EXPECT_EQ(view.shakes[0].frames, BattleScreenEffect::kFrames);
        EXPECT_EQ(view.shakes[0].xy, c.amplitude);
        EXPECT_EQ(view.shakes[0].z, c.amplitude);
    }
}

}  // namespace
