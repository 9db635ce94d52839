// The small presentation services: hit sounds by their choices, reactions, glows, the
// action's name, loading checks, and the casting and reflect packages.
#include <algorithm>
#include <cmath>

#include "platform/nitro/math/random.h"
#include "tests/user/battle/playback/playback_fixture.h"

namespace playbacktest {
namespace {

using namespace btl::play;
using PresentationServicesTest = PlaybackTest;

TEST_F(PresentationServicesTest, HitSoundByItsChoices)
{
    struct Case {
        s32 frame;
        bool guarded, usePair, useAlt;
        const char* line;
    };
    const Case cases[] = {
        {3, false, false, false, "se 120 4 1"},
        {3, true, false, false, "se 101 3 1"},
        {3, true, false, true, "se 105 0 1"},
        {3, true, true, true, "pairse 9"},
        {2, false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        const bool played = playback->playHitSound(c.frame, 3, 120, 4, c.guarded, 9, c.usePair, c.useAlt, true);
        EXPECT_EQ(played, c.line != nullptr);
        if (c.line) {
            EXPECT_EQ(log.lines, std::vector<std::string>{c.line});
        } else {
            EXPECT_TRUE(log.lines.empty());
        }
    }
}

TEST_F(PresentationServicesTest, ReactionsSkipLeaversAndAnswerForFormsAndTheActor)
{
    startAction(&player(0), 10);
    EXPECT_TRUE(playback->reactAtFrame(4, 4, &monster(0)));
    EXPECT_TRUE(log.has("react 5"));
    EXPECT_FALSE(playback->reactAtFrame(3, 4, &monster(1)));
    monster(1).setBattleFlag(kFlagLeaves);
    EXPECT_FALSE(playback->react(&monster(1)));
    EXPECT_FALSE(playback->reactAtFrame(4, 4, &monster(1))) << "a leaver, even at its frame";
    monster(2).conditions.set(btl::cond::kFrog);
    EXPECT_TRUE(playback->react(&monster(2)));
    EXPECT_TRUE(playback->react(&player(0)));
    EXPECT_FALSE(log.has("react 7"));
    EXPECT_FALSE(log.has("react 0"));
    EXPECT_FALSE(playback->react(nullptr));
}

TEST_F(PresentationServicesTest, NameRecordOfACounterActionUsesItsOwnMessage)
{
    const s32 name = 61234;
    playback->showNameRecord(&name);
    battle.source = 1;
    playback->showNameRecord(&name);
    playback->showNameRecord(nullptr);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"top 61234", "top 70251 61234"}));
}

TEST_F(PresentationServicesTest, CastingPackagesBySpellType)
{
    const std::tuple<s32, s32, const char*> cases[] = {
        {0, 265, "loadAsync e265.efp"}, {1, 266, "loadAsync e266.efp"}, {2, 267, "loadAsync e267.efp"},
        {3, -1, "loadAsync e280.efp"},  {4, -1, nullptr},               {5, -1, "loadAsync e286.efp"},
        {6, -1, "loadAsync e268.efp"},  {7, -1, nullptr},
    };
    for (const auto& [type, shown, loaded] : cases) {
        records.spells[900].type = type;
        log.lines.clear();
        EXPECT_EQ(playback->castingPackage(900), shown) << type;
        playback->loadCastingPackage(900);
        if (loaded) {
            EXPECT_TRUE(log.has(loaded)) << type;
        } else {
            EXPECT_TRUE(log.lines.empty()) << type;
        }
        effects.destroyAllAndUnload();
    }
    EXPECT_EQ(playback->castingPackage(901), -1);  // no record
}

TEST_F(PresentationServicesTest, ReflectIsPreloadedOnlyWhenSomeoneReflects)
{
    playback->preloadReflect();
    EXPECT_TRUE(log.lines.empty());
    monster(3).setBattleFlag(kFlagReflects);
    playback->preloadReflect();
    EXPECT_TRUE(log.has("loadAsync e011.efp"));
    EXPECT_TRUE(log.has("segroup 100"));
}

TEST_F(PresentationServicesTest, AnythingLoadingAndTheDimmedStage)
{
    EXPECT_FALSE(playback->isAnythingLoading());
    battle.resourceLoading = true;
    EXPECT_TRUE(playback->isAnythingLoading());
    battle.resourceLoading = false;
    backend.loading = true;
    EXPECT_TRUE(playback->isAnythingLoading());
    playback->dimStage();
    EXPECT_EQ(log.count("unglow 5"), 1u);
    EXPECT_TRUE(log.has("dim"));
    EXPECT_TRUE(playback->glowAtFrame(2, 2, &player(1)));
    EXPECT_FALSE(playback->glowAtFrame(1, 2, &player(1)));
    EXPECT_EQ(log.count("glow 1"), 1u);
}

TEST_F(PresentationServicesTest, AttachKindsAndTheirFailures)
{
    monster(0).position = {3 * 4096, 5 * 4096, 7 * 4096};
    const s32 h = effects.create(4, 0);
    EXPECT_EQ(playback->attachToFighter(monster(0), h, 2, false), h);
    EXPECT_EQ(backend.positions[h].x, 3 * 4096);
    EXPECT_EQ(backend.positions[h].y, 0);
    EXPECT_EQ(backend.positions[h].z, 7 * 4096);
    EXPECT_DEATH(playback->attachToFighter(monster(0), h, 3, false), "invalid position\\.");
    for (s32& r : monster(1).reservations) r = 30;  // no free slot
    EXPECT_EQ(playback->attachToFighter(monster(1), h, 0, false), -1);
    EXPECT_FALSE(playback->placeTargetEffect(0, 0, 4, 1, &monster(1), 0));
    EXPECT_TRUE(playback->placeTargetEffect(0, 0, 0, 0, &monster(1), 0));  // nothing to place
    EXPECT_FALSE(playback->placeTargetEffect(1, 0, 0, 0, &monster(1), 0));
    monster(2).setBattleFlag(kFlagGuards);
    EXPECT_TRUE(playback->placeHitEffect(0, 0, 4, 1, &monster(2), 0, false, true));
    EXPECT_TRUE(log.has("create 240 1"));
    EXPECT_TRUE(playback->placeHitEffect(0, 0, 4, 1, &monster(2), 0, false, false));
}

// Any of the guard flags 0, 1 and 2 turns a hit effect into effect 240 number 1.
TEST_F(PresentationServicesTest, EachGuardFlagShowsTheGuardEffect)
{
    for (const s32 flag : {kFlagGuards, kFlagGuards1, kFlagGuards2}) {
        SCOPED_TRACE(flag);
        log.lines.clear();
        TestMonster& m = monster(3);
        m.clearAllBattleFlags();
        m.setBattleFlag(flag);
        EXPECT_TRUE(playback->placeHitEffect(0, 0, 4, 1, &m, 0, false, true));
        EXPECT_TRUE(log.has("create 240 1"));
        EXPECT_FALSE(log.has("create 4 1"));
        effects.destroyAll();
        for (s32& r : m.reservations) r = -1;
    }
}

// One effect spread over the targets is reserved on each with a free slot and stands at 24.0
// for a party member or -25.0 for a monster: the side of the last such target.
TEST_F(PresentationServicesTest, AnEffectSpreadOverTheTargetsStandsOnTheLastServedSide)
{
    const struct {
        std::vector<s32> targets;
        bool lastFull;
        Fixed32 x;
    } cases[] = {
        {{5, 1}, false, 24 * 4096},
        {{1, 5}, false, -25 * 4096},
        {{5, 1}, true, -25 * 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.targets[0] * 10 + c.lastFull);
        player(0).currentAction = {};
        for (size_t i = 0; i < c.targets.size(); ++i) player(0).currentAction.setTarget(static_cast<u32>(i), c.targets[i]);
        for (s32& r : player(1).reservations) r = -1;
        for (s32& r : monster(0).reservations) r = -1;
        BaseBattleCharacter* last = roster.findCharacter(c.targets.back());
        if (c.lastFull) {
            for (s32& r : last->reservations) r = 30;
        }
        const s32 h = playback->createOnTargets(9, 2, player(0));
        ASSERT_GE(h, 0);
        EXPECT_EQ(backend.positions[h].x, c.x);
        EXPECT_EQ(backend.positions[h].y, 0);
        EXPECT_EQ(backend.positions[h].z, 0);
        EXPECT_EQ(roster.findCharacter(c.targets.front())->reservations[0], h);
        effects.destroyAll();
    }
    EXPECT_EQ(playback->createOnTargets(0, 0, player(0)), -1) << "nothing to create";
    log.lines.clear();
    EXPECT_GE(playback->createOnTargets(0, 3, player(0)), 0) << "package 0 with a number is an effect";
    EXPECT_TRUE(log.has("create 0 3"));
}

// A party member's hit point stands 5.0 above its feet: attach kind 0 puts the effect there
// (moved by a random -4..3 in x and z and 0..3 upwards when jitter is asked), kind 1 at the
// same point on the ground, never jittered.
TEST_F(PresentationServicesTest, HitPointKindsAndTheJitterOfKindZeroOnly)
{
    player(1).position = {3 * 4096, 2 * 4096, 7 * 4096};
    const s32 h = effects.create(4, 0);
    ASSERT_EQ(playback->attachToFighter(player(1), h, 0, false), h);
    EXPECT_EQ(backend.positions[h].x, 3 * 4096);
    EXPECT_EQ(backend.positions[h].y, 5 * 4096);
    EXPECT_EQ(backend.positions[h].z, 7 * 4096);
    for (s32& r : player(1).reservations) r = -1;
    ASSERT_EQ(playback->attachToFighter(player(1), h, 1, true), h);
    EXPECT_EQ(backend.positions[h].x, 3 * 4096);
    EXPECT_EQ(backend.positions[h].y, 0);
    EXPECT_EQ(backend.positions[h].z, 7 * 4096);
    bool moved = false;
    for (u32 seed = 1; seed <= 8 && !moved; ++seed) {
        RandomSeed(seed);
        for (s32& r : player(1).reservations) r = -1;
        ASSERT_EQ(playback->attachToFighter(player(1), h, 0, true), h);
        const FixedVec3 p = backend.positions[h];
        EXPECT_GE(p.x, -1 * 4096);
        EXPECT_LE(p.x, 6 * 4096);
        EXPECT_GE(p.y, 5 * 4096);
        EXPECT_LE(p.y, 8 * 4096);
        moved = p.x != 3 * 4096 || p.z != 7 * 4096;
    }
    EXPECT_TRUE(moved) << "kind 0 with jitter moves the point";
}

// An effect placed by its position record stands at the entry of the side of the actor's
// first named target, for the battle's layout, turned to the entry's facing.
TEST_F(PresentationServicesTest, APositionRecordIsTakenForTheFirstTargetsSide)
{
    battle.battleLayout = 1;
    btl::PositionEntry party, monsters;
    party.position = {1 * 4096, 2 * 4096, 3 * 4096};
    party.facing = 0x4000;
    monsters.position = {-4 * 4096, 5 * 4096, -6 * 4096};
    monsters.facing = 0x8000;
    records.positions[700 * 100 + 1 * 10 + 0] = party;
    records.positions[700 * 100 + 1 * 10 + 1] = monsters;
    const struct {
        s16 first, second;
        Fixed32 x;
    } cases[] = {{-1, 6, -4 * 4096}, {6, 1, -4 * 4096}, {1, 6, 1 * 4096}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        player(0).currentAction = {};
        player(0).currentAction.targets[0] = c.first;
        player(0).currentAction.targets[1] = c.second;
        const s32 h = effects.create(4, 0);
        EXPECT_TRUE(playback->placeByPositionRecord(h, 700, player(0)));
        EXPECT_EQ(backend.positions[h].x, c.x);
        effects.destroyAll();
    }
}

// A shrunken fighter (condition 12) answers a reaction without playing it, as a frog does.
TEST_F(PresentationServicesTest, AShrunkenFighterDoesNotReact)
{
    startAction(&player(0), 10);
    monster(3).conditions.set(12);
    EXPECT_TRUE(playback->react(&monster(3)));
    EXPECT_FALSE(log.has("react 8"));
}

// The white flash lights the screen once, for 3 frames, in white.
TEST_F(PresentationServicesTest, TheWhiteFlashIsOneThreeFramePeriodOfWhite)
{
    playback->flashWhite();
    const dgs::ScreenFlash& flash = playback->flash();
    EXPECT_TRUE(flash.isActive());
    EXPECT_EQ(flash.totalFrames, 1);
    EXPECT_EQ(flash.onFrames, 3u);
    EXPECT_EQ(flash.offFrames, 3u);
    EXPECT_EQ(flash.c0, 0x7FFF);
}

// Spell 0 loads no casting package, whatever its record says.
TEST_F(PresentationServicesTest, SpellZeroLoadsNoCastingPackage)
{
    records.spells[0].type = 0;
    playback->loadCastingPackage(0);
    EXPECT_TRUE(log.lines.empty());
    records.spells[1].type = 0;
    playback->loadCastingPackage(1);
    EXPECT_TRUE(log.has("loadAsync e265.efp"));
}

}  // namespace
}  // namespace playbacktest

namespace playbacktest {
namespace {

using FlightTest = PlaybackTest;

// A flight between two monsters standing on the ground: it waits 6 frames, then flies 8
// frames along an arc whose top is 40.0 halfway, and lands on the 14th frame.
TEST_F(FlightTest, WaitsSixFramesFliesEightAndPeaksAtForty)
{
    monster(0).position = {0, 0, 0};
    monster(1).position = {20 * 4096, 0, 0};
    playerHolder.frames = 1000;
    startAction(&player(0), 10);
    u8 ids[12] = {};
    ids[6] = 77;
    ASSERT_TRUE(playback->startFlight(ids, monster(1), monster(0)));
    std::vector<Fixed32> heights;
    s32 frames = 0;
    while (playback->flight(0) && frames < 30) {
        playback->update();
        ++frames;
        if (playback->flight(0) && playback->flight(0)->phase == 1 && playback->flight(0)->progress > 0) {
            heights.push_back(playback->flight(0)->position.y);
        }
    }
    EXPECT_EQ(frames, 14);
    ASSERT_EQ(heights.size(), 7u);  // the 8th frame lands
    Fixed32 top = 0;
    for (size_t k = 0; k < heights.size(); ++k) {
        const double angle = (532.0 * (k + 1) * 8) / 65536.0 * 6.283185307179586;
        EXPECT_NEAR(heights[k] / 4096.0, 40.0 * std::sin(angle), 0.02) << k;
        top = std::max(top, heights[k]);
    }
    EXPECT_LE(top, 40 * 4096);
    EXPECT_GE(top, 163430);  // within 0.1 of the top of the arc (39.9)
    EXPECT_TRUE(log.has("create 77 3"));
    EXPECT_TRUE(log.has("create 77 4"));
    EXPECT_TRUE(log.has("create 77 5"));
}

TEST_F(FlightTest, SixFlightsAtMost)
{
    u8 ids[12] = {};
    for (s32 i = 0; i < 6; ++i) EXPECT_TRUE(playback->startFlight(ids, monster(1), monster(0)));
    EXPECT_FALSE(playback->startFlight(ids, monster(1), monster(0)));
}

// The flight's three effects are kept in the origin's reservations: the launch at the start,
// the flying effect, and the impact placed at the destination.
TEST_F(FlightTest, TheFlightsEffectsAreKeptByTheOrigin)
{
    monster(0).position = {0, 0, 0};
    monster(1).position = {20 * 4096, 0, 0};
    playerHolder.frames = 1000;
    startAction(&player(0), 10);
    u8 ids[12] = {};
    ids[6] = 77;
    ASSERT_TRUE(playback->startFlight(ids, monster(1), monster(0)));
    for (s32 frame = 0; frame < 14; ++frame) playback->update();
    ASSERT_EQ(playback->flight(0), nullptr);
    for (s16 number : {3, 4, 5}) {
        SCOPED_TRACE(number);
        s32 handle = -1;
        for (const auto& [h, made] : backend.made) {
            if (made == std::pair<s16, s16>{77, number}) handle = h;
        }
        ASSERT_NE(handle, -1);
        const auto& origin = monster(0).reservations;
        const auto& destination = monster(1).reservations;
        EXPECT_NE(std::find(std::begin(origin), std::end(origin), handle), std::end(origin));
        EXPECT_EQ(std::find(std::begin(destination), std::end(destination), handle), std::end(destination));
    }
}

// The flying effect moves straight from the origin towards the destination, by the distance
// times the progress, whichever way the two stand.
TEST_F(FlightTest, TheFlightMovesAlongTheLineFromOriginToDestination)
{
    monster(0).position = {0, 0, 0};
    monster(1).position = {12 * 4096, 0, 16 * 4096};  // 20.0 away
    playerHolder.frames = 1000;
    startAction(&player(0), 10);
    u8 ids[12] = {};
    ids[6] = 77;
    ASSERT_TRUE(playback->startFlight(ids, monster(1), monster(0)));
    s32 checked = 0;
    for (s32 frame = 0; frame < 14 && playback->flight(0); ++frame) {
        playback->update();
        const btl::Flight* f = playback->flight(0);
        if (!f || f->phase != 1 || f->progress == 0) continue;
        const double p = f->progress / 4096.0;
        EXPECT_NEAR(f->position.x / 4096.0, 12.0 * p, 0.01) << frame;
        EXPECT_NEAR(f->position.z / 4096.0, 16.0 * p, 0.01) << frame;
        ++checked;
    }
    EXPECT_EQ(checked, 7);
}

// A flight from a party member (hit point 5.0 up) to a monster (hit point on the ground):
// the launch and the flying effect start at the member's hit point; the arc rises from the
// start height towards 40.0 until half the way, then from the end height; the impact stands
// at the monster's hit point.
TEST_F(FlightTest, TheArcTakesTheEndHeightFromHalfWayAndTheEffectsStandAtTheEnds)
{
    constexpr Fixed32 kOne = 4096;
    player(2).position = {0, 0, 0};
    monster(1).position = {20 * kOne, 0, 0};
    playerHolder.frames = 1000;
    startAction(&player(0), 10);
    u8 ids[12] = {};
    ids[6] = 77;
    ASSERT_TRUE(playback->startFlight(ids, monster(1), player(2)));
    auto handleOf = [&](s16 number) {
        for (const auto& [h, made] : backend.made) {
            if (made == std::pair<s16, s16>{77, number}) return h;
        }
        return -1;
    };
    const s32 launch = handleOf(3);
    ASSERT_NE(launch, -1);
    EXPECT_EQ(backend.positions[launch].x, 0);
    EXPECT_EQ(backend.positions[launch].y, 5 * kOne);
    std::vector<std::pair<Fixed32, Fixed32>> arc;  // (progress, height)
    for (s32 frame = 0; frame < 14 && playback->flight(0); ++frame) {
        playback->update();
        const btl::Flight* f = playback->flight(0);
        if (f && f->phase == 1 && f->progress > 0) arc.push_back({f->progress, f->position.y});
        if (frame == 5) {
            const s32 flying = handleOf(4);
            ASSERT_NE(flying, -1);
            EXPECT_EQ(backend.positions[flying].x, 0) << "the flying effect starts at the launch";
            EXPECT_EQ(backend.positions[flying].y, 5 * kOne);
        }
    }
    ASSERT_EQ(arc.size(), 7u);
    for (const auto& [progress, height] : arc) {
        SCOPED_TRACE(progress);
        const double start = progress >= 2048 ? 0.0 : 5.0;
        const double angle = progress * 8 / 65536.0 * 6.283185307179586;
        EXPECT_NEAR(height / 4096.0, start + std::sin(angle) * (40.0 - start), 0.02);
    }
    const s32 impact = handleOf(5);
    ASSERT_NE(impact, -1);
    EXPECT_EQ(backend.positions[impact].x, 20 * kOne);
    EXPECT_EQ(backend.positions[impact].y, 0);
}

}  // namespace
}  // namespace playbacktest
