// Field chip streaming on a 6 × 6 map: the window, shifts, reuse order, teleports, wrapping
// and the collision of the current chip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/egs/stage_fixture.h"
#include "user/egs/chip_pack.h"

namespace {

using staging_fixture::FieldTest;
using staging_fixture::kChip;

std::vector<std::pair<s8, s8>> g_retargeted;
s32 RecordRetarget(CStageMng::Chip* chip)
{
    g_retargeted.emplace_back(chip->relColumn, chip->relRow);
    return 0;
}

TEST_F(FieldTest, SetUpBuildsTheNineChipsAroundTheWalker)
{
    open(0, 2, 3);
    EXPECT_EQ(stage->kind(), 1);
    EXPECT_EQ(stage->streamState(), 0);
    for (s32 dz = -1; dz <= 1; ++dz) {
        for (s32 dx = -1; dx <= 1; ++dx) {
            SCOPED_TRACE(std::to_string(dx) + "," + std::to_string(dz));
            const CStageMng::Chip* c = at(dx, dz);
            ASSERT_NE(c, nullptr);
            char name[16];
            std::snprintf(name, sizeof name, dx == 0 && dz == 0 ? "f01_%X%X" : "f01_%x%x", 2 + dx, 3 + dz);
            EXPECT_STREQ(c->name, name);
            EXPECT_EQ(c->centre.x, (2 + dx) * kChip);
            EXPECT_EQ(c->centre.z, (3 + dz) * kChip);
            EXPECT_TRUE(stage->isChipSlotMarked(static_cast<s8>(dx), static_cast<s8>(dz)));
        }
    }
    EXPECT_EQ(scene.getLayerSize(0), 9u);
    // All nine built: nothing is read until the window moves.
    for (int i = 0; i < 5; ++i) stage->update();
    EXPECT_EQ(stage->streamState(), 0);
    EXPECT_EQ(stage->streamedChip(), -1);
    EXPECT_EQ(stage->getCurrentChipIndex(), 6 * 2 + 3);
    EXPECT_STREQ(stage->getCurrentChipName(), "f01_23");
    u8 column = 0, row = 0;
    stage->getCurrentChipCoords(&column, &row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
    FixedVec3 v{};
    EXPECT_EQ(stage->getFieldExtent(&v)->x, 6 * kChip);
    EXPECT_EQ(stage->getFieldOrigin(&v)->x, -kChip / 2);
    EXPECT_EQ(stage->getFieldMaxCorner(&v)->z, 6 * kChip - kChip / 2);
    EXPECT_FALSE(stage->isFieldLooping());
}

TEST_F(FieldTest, TheWindowShiftsOnlyWhenTheWalkerIsFarEnoughPastTheBorder)
{
    open(0, 2, 2);
    const s8 centre = stage->centreChip();
    const Fixed32 border = 2 * kChip + kChip / 2;
    FixedVec3 p{border + 511, 0, 2 * kChip};
    stage->trackPosition(&p);
    EXPECT_EQ(stage->centreChip(), centre);
    EXPECT_EQ(stage->streamState(), 0);
    p.x = border + 512;
    stage->trackPosition(&p);
    EXPECT_NE(stage->centreChip(), centre);
    EXPECT_EQ(stage->chip(stage->centreChip()).centre.x, 3 * kChip);
    EXPECT_EQ(stage->streamState(), 1);
    // The west column has left the window for the outer ring; the east column is free.
    for (s8 r = -1; r <= 1; ++r) {
        EXPECT_TRUE(stage->isChipSlotMarked(-2, r));
        EXPECT_FALSE(stage->isChipSlotMarked(1, r));
    }
}

TEST_F(FieldTest, OuterRingChipsAreReusedTopRowFirst)
{
    open(0, 2, 2);
    g_retargeted.clear();
    stage->onChipRetargeted = RecordRetarget;
    FixedVec3 p{3 * kChip, 0, 2 * kChip};
    stage->trackPosition(&p);
    const int updates = streamAll();
    EXPECT_LT(updates, 200);
    const std::vector<std::pair<s8, s8>> expected = {{1, -1}, {1, 0}, {1, 1}};
    EXPECT_EQ(g_retargeted, expected);
    for (s32 dz = -1; dz <= 1; ++dz) {
        const CStageMng::Chip* c = at(1, dz);
        ASSERT_NE(c, nullptr);
        char name[16];
        std::snprintf(name, sizeof name, "f01_%x%x", 4, 2 + dz);
        EXPECT_STREQ(c->name, name);
        EXPECT_EQ(c->centre.x, 4 * kChip);
    }
    EXPECT_EQ(scene.getLayerSize(0), 9u);
    // One chip is read at a time, each over more than one update.
    EXPECT_GE(updates, 3);
}

TEST_F(FieldTest, ATeleportReloadsTheWholeWindowAtOnce)
{
    open(0, 1, 1);
    FixedVec3 p{5 * kChip, 0, 5 * kChip};
    stage->trackPosition(&p);
    const CStageMng::Chip* centre = at(0, 0);
    ASSERT_NE(centre, nullptr);
    EXPECT_STREQ(centre->name, "f01_55");
    EXPECT_STREQ(at(-1, -1)->name, "f01_44");
    // Beyond the grid of a map that does not wrap: the outside chip.
    EXPECT_STREQ(at(1, 0)->name, "f01_00");
    EXPECT_STREQ(at(1, 1)->name, "f01_00");
    EXPECT_EQ(stage->currentChip(), stage->centreChip());
    EXPECT_EQ(scene.getLayerSize(0), 9u);
}

TEST_F(FieldTest, AWrappingMapKeepsItsChipsWhenTheWalkerJumpsAMapWidth)
{
    open(1, 0, 2);
    EXPECT_TRUE(stage->isFieldLooping());
    EXPECT_STREQ(at(-1, 0)->name, "f01_52");
    EXPECT_EQ(at(-1, 0)->centre.x, -kChip);
    std::vector<std::string> names;
    for (u32 i = 0; i < CStageMng::kChipCount; ++i) names.push_back(stage->chip(i).name);
    FixedVec3 p{6 * kChip, 0, 2 * kChip};
    stage->trackPosition(&p);
    for (u32 i = 0; i < CStageMng::kChipCount; ++i) {
        EXPECT_EQ(names[i], stage->chip(i).name);
        EXPECT_EQ(stage->chip(i).state, CStageMng::CHIP_BUILT);
    }
    EXPECT_EQ(at(0, 0)->centre.x, 6 * kChip);
    EXPECT_EQ(at(-1, 0)->centre.x, 5 * kChip);
    EXPECT_EQ(at(-1, 0)->renderObj.position.x, 5 * kChip);
    EXPECT_EQ(stage->streamState(), 0);
    EXPECT_NE(console().find("moveX + \n"), std::string::npos);
    EXPECT_EQ(console().find("Load All Chips!!"), std::string::npos);
}

TEST_F(FieldTest, OnlyTheCurrentChipsCollisionIsActive)
{
    open(0, 2, 2);
    auto active = [&] {
        std::vector<u32> on;
        for (u32 i = 0; i < CStageMng::kChipCount; ++i)
            if (stage->chip(i).collision.isRegistered()) on.push_back(i);
        return on;
    };
    EXPECT_EQ(active(), std::vector<u32>{0});
    FixedVec3 p{2 * kChip + kChip / 2, 0, 2 * kChip};  // the east neighbour's west edge
    EXPECT_EQ(stage->trackPosition(&p), 1);
    const s8 current = stage->currentChip();
    EXPECT_EQ(stage->chip(current).relColumn, 1);
    EXPECT_EQ(active(), std::vector<u32>{static_cast<u32>(current)});
    EXPECT_EQ(stage->trackPosition(&p), 0);
    // Ten updates after the set-up chip 0's collision is switched on again, as the field expects.
    for (int i = 0; i < 10; ++i) stage->update();
    EXPECT_TRUE(stage->chip(0).collision.isRegistered());
    // A released field leaves no collision behind, even with the countdown running.
    stage->releaseStage();
    for (u32 i = 0; i < CStageMng::kChipCount; ++i) EXPECT_FALSE(stage->chip(i).collision.isRegistered());
    open(0, 2, 2);
    stage->releaseStage();
    stage->update();
    EXPECT_FALSE(stage->chip(0).collision.isRegistered());
}

int g_chipChanges = 0;
s32 CountChipChange(CStageMng::Chip*)
{
    ++g_chipChanges;
    return 1;
}

std::vector<u32> ActiveCollisions(CStageMng* stage)
{
    std::vector<u32> on;
    for (u32 i = 0; i < CStageMng::kChipCount; ++i)
        if (stage->chip(i).collision.isRegistered()) on.push_back(i);
    return on;
}

TEST_F(FieldTest, AReloadCountsAsAChipChangeOnlyWhenTheWalkersChipDiffers)
{
    open(0, 1, 1);
    g_chipChanges = 0;
    stage->onCurrentChipChanged = CountChipChange;
    // The walker was on chip 0 and the reload puts chip 0 under it again: no change, no
    // callback, and its rebuilt collision is switched on.
    FixedVec3 p{4 * kChip, 0, 4 * kChip};
    EXPECT_EQ(stage->trackPosition(&p), 0);
    EXPECT_EQ(stage->reloadCount(), 1u);
    EXPECT_EQ(stage->currentChip(), 0);
    EXPECT_STREQ(stage->chip(0).name, "f01_44");
    EXPECT_EQ(g_chipChanges, 0);
    EXPECT_EQ(ActiveCollisions(stage), std::vector<u32>{0});
    // On a neighbour first (one change), then a teleport: chip 0 becomes current again.
    p.x = 4 * kChip + kChip / 2;
    EXPECT_EQ(stage->trackPosition(&p), 1);
    const s8 neighbour = stage->currentChip();
    ASSERT_NE(neighbour, 0);
    EXPECT_EQ(g_chipChanges, 1);
    p = {1 * kChip, 0, 1 * kChip};
    EXPECT_EQ(stage->trackPosition(&p), 1);
    EXPECT_EQ(stage->reloadCount(), 2u);
    EXPECT_EQ(stage->currentChip(), 0);
    EXPECT_EQ(g_chipChanges, 2);
    EXPECT_EQ(ActiveCollisions(stage), std::vector<u32>{0});
    stage->onCurrentChipChanged = nullptr;
}

TEST_F(FieldTest, AWalkerOffTheMapStandsOnTheOutsideChipAndIsNotReloadedAgain)
{
    // Past the east edge (5.5 chips) by one and a half chips, and past the north edge.
    const struct {
        FixedVec3 at;
        Fixed32 centreX, centreZ;
    } cases[] = {
        {{7 * kChip, 0, 2 * kChip}, 7 * kChip, 2 * kChip},
        {{-kChip / 2 - 1, 0, -kChip / 2 - 1}, -kChip, -kChip},
        {{-kChip / 2, 0, -kChip / 2}, 0, 0},  // the minimum corner is on the map
    };
    u32 reloads = stage->reloadCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.z));
        stage->releaseStage();
        open(0, 4, 2);
        FixedVec3 p = c.at;
        stage->trackPosition(&p);
        EXPECT_EQ(stage->reloadCount(), ++reloads);
        const s8 current = stage->currentChip();
        ASSERT_GE(current, 0);
        EXPECT_EQ(stage->chip(current).centre.x, c.centreX);
        EXPECT_EQ(stage->chip(current).centre.z, c.centreZ);
        EXPECT_EQ(current, stage->centreChip());
        EXPECT_TRUE(stage->chip(current).contains(&p));
        // Standing and stepping about on it reloads nothing more.
        for (int i = 0; i < 5; ++i) {
            p.x += 256;
            stage->trackPosition(&p);
            stage->update();
        }
        EXPECT_EQ(stage->reloadCount(), reloads);
    }
    FixedVec3 p = cases[0].at;
    stage->trackPosition(&p);
    EXPECT_STREQ(at(0, 0)->name, "f01_00");  // the outside chip
}

TEST(ChipContainsTest, ChipsOfEitherSizeMeetWithoutASeam)
{
    // Widths even and odd: [centre - w/2, centre - w/2 + w), halves by shifting right.
    for (const Fixed32 w : {4096, 4097, 3}) {
        SCOPED_TRACE(w);
        CStageMng::Chip a, b;
        a.size = b.size = {w, 0, w};
        a.centre = {0, 0, 0};
        b.centre = {w, 0, 0};
        const Fixed32 west = -(w >> 1), seam = west + w;
        const struct {
            Fixed32 x;
            bool inA, inB;
        } cases[] = {
            {west - 1, false, false}, {west, true, false}, {seam - 1, true, false},
            {seam, false, true},      {seam + w - 1, false, true}, {seam + w, false, false},
        };
        for (const auto& c : cases) {
            const FixedVec3 p{c.x, 0, 0};
            EXPECT_EQ(a.contains(&p), c.inA) << c.x;
            EXPECT_EQ(b.contains(&p), c.inB) << c.x;
        }
        const FixedVec3 north{0, 0, west - 1}, south{0, 0, seam}, inside{0, 0, seam - 1};
        EXPECT_FALSE(a.contains(&north));
        EXPECT_FALSE(a.contains(&south));
        EXPECT_TRUE(a.contains(&inside));
    }
}

TEST_F(FieldTest, ChipIndicesFromNames)
{
    stagetool::StageProfileDesc d = staging_fixture::SixBySix(0);
    d.columns = 8;
    d.rows = 16;
    put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 8, 16, kChip));
    put("f01.stgprf", stagetool::WriteStageProfile(d));
    stg::FieldDesc desc;
    desc.setupWithPosition("f01", {2 * kChip, 0, 2 * kChip}, stg::FieldDesc::kDefaultChipBufferSize);
    stage->setupField(&desc);
    EXPECT_EQ(stage->chipIndexFromName("f01_35"), 53);
    EXPECT_EQ(stage->chipIndexFromName("f01_7f"), 16 * 7 + 15);
    EXPECT_DEATH(stage->chipIndexFromName("f01_05"), "x:\\[0\\]");
    EXPECT_DEATH(stage->chipIndexFromName("f01_80"), "x:\\[8\\]");
    EXPECT_DEATH(stage->chipIndexFromName("f01_10"), "z:\\[0\\]");
}

// A profile whose cell names a chip past the archive (an alias column of 0xF9) stops naming
// the chip, the archive it was looked for in and the profile that named it.
TEST_F(FieldTest, AChipPastTheArchiveStopsNamingTheProfile)
{
    stagetool::StageProfileDesc d = staging_fixture::SixBySix(0);
    d.aliasColumns[0] = 0xF9;
    d.aliasRows[0] = 0x9;
    d.cells.assign(36, 0);
    d.cells[0] = 1;  // cell (0, 0) shows alias 1
    put("f01.stgprf", stagetool::WriteStageProfile(d));
    stg::FieldDesc desc;
    desc.setupWithPosition("f01", {0, 0, 0}, stg::FieldDesc::kDefaultChipBufferSize);
    EXPECT_DEATH(stage->setupField(&desc),
                 "massfile analysis failed!! \\(f01_F99 in STAGEMNG_f01\\.dat, named by f01\\.stgprf\\)");
}

}  // namespace

namespace {

TEST(ChipPackTest, PacksAreCheckedBeforeUse)
{
    const std::vector<u8> model = stagetool::FlatQuadModel(0x7C00, 2048, 0);
    const std::vector<u8> floor = stagetool::FlatFloorCollision(2048);
    const std::vector<u8> anim = fixture_sys3d::JointNamp();
    stg::ChipPackView v;
    const std::vector<u8> plain = stagetool::WriteChipPack(model, {}, floor);
    ASSERT_TRUE(stg::ParseChipPack(ByteSpan(plain.data(), plain.size()), &v));
    EXPECT_EQ(v.anim.data, nullptr);
    EXPECT_EQ(v.model.size, model.size());
    EXPECT_EQ(v.collision.size, floor.size());
    const std::vector<u8> animated = stagetool::WriteChipPack(model, anim, floor);
    ASSERT_TRUE(stg::ParseChipPack(ByteSpan(animated.data(), animated.size()), &v));
    EXPECT_EQ(v.anim.size, anim.size());

    std::vector<u8> badFloor = floor;
    badFloor[0] ^= 0xFF;
    const struct {
        const char* what;
        std::vector<u8> bytes;
    } bad[] = {
        {"model is no model set", stagetool::WriteChipPack(floor, {}, floor)},
        {"animation is no animation set", stagetool::WriteChipPack(model, floor, floor)},
        {"collision is broken", stagetool::WriteChipPack(model, {}, badFloor)},
        {"cut short", std::vector<u8>(plain.begin(), plain.end() - 16)},
        {"too few entries", std::vector<u8>(plain.begin(), plain.begin() + 12)},
    };
    for (const auto& c : bad) EXPECT_FALSE(stg::ParseChipPack(ByteSpan(c.bytes.data(), c.bytes.size()), &v)) << c.what;
}

// Frame by frame, each update tracks the walker first (ending with the current chip) and
// streams after it: on the frame the walker crosses a border and the window moves, the chip
// re-targeted by the streaming already sees the new current chip; a chip the walker enters
// while it is still being read becomes current on the update after the one that built it.
namespace chiporder {
struct Event {
    char what;  // 'c' current chip changed, 'r' re-targeted, 'b' built
    int frame;
    u8 column, row;         // the chip handed to the callback
    s32 currentIndex;       // the manager's current chip at that moment
};
std::vector<Event> g_events;
CStageMng* g_stage = nullptr;
int g_frame = 0;
s32 Record(char what, CStageMng::Chip* chip)
{
    u8 column = 0, row = 0;
    chip->getCoords(&column, &row);
    g_events.push_back({what, g_frame, column, row, g_stage->getCurrentChipIndex()});
    return 1;
}
s32 Changed(CStageMng::Chip* chip) { return Record('c', chip); }
s32 Retargeted(CStageMng::Chip* chip) { return Record('r', chip); }
s32 Built(CStageMng::Chip* chip) { return Record('b', chip); }

class Walker : public stg::FootPosHandler {
public:
    void getFootPos(FixedVec3* out) override { *out = at; }
    FixedVec3 at{};
};
}  // namespace chiporder

TEST_F(FieldTest, EachUpdateFindsTheCurrentChipBeforeItStreams)
{
    using namespace chiporder;
    open(0, 2, 2);
    g_events.clear();
    g_stage = stage;
    g_frame = 0;
    Walker walker;
    walker.at = {2 * kChip, 0, 2 * kChip};
    stage->setFootPosHandler(&walker);
    stage->onCurrentChipChanged = Changed;
    stage->onChipRetargeted = Retargeted;
    stage->onChipBuilt = Built;
    const auto frame = [&](Fixed32 x) {
        ++g_frame;
        walker.at.x = x;
        stage->update();
    };
    const s32 rows = 6;
    const s32 onTwo = rows * 2 + 2, onThree = rows * 3 + 2, onFour = rows * 4 + 2;
    // Chip (2, 2) spans x 1.5 to 2.5 chips. One point short of its east border nothing happens.
    frame(2 * kChip + kChip / 2 - 1);
    EXPECT_TRUE(g_events.empty());
    EXPECT_EQ(stage->getCurrentChipIndex(), onTwo);
    // Frame 2: across the border and 512 past it at once: the window moves east, chip (3, 2)
    // becomes current, and then the streaming re-targets the west column's first chip to the
    // new east column, seeing (3, 2) as current.
    frame(2 * kChip + kChip / 2 + 512);
    ASSERT_GE(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].what, 'c');
    EXPECT_EQ(g_events[0].frame, 2);
    EXPECT_EQ(g_events[0].column, 3);
    EXPECT_EQ(g_events[0].row, 2);
    EXPECT_EQ(g_events[0].currentIndex, onThree);
    EXPECT_EQ(g_events[1].what, 'r');
    EXPECT_EQ(g_events[1].frame, 2);
    EXPECT_EQ(g_events[1].column, 4);
    EXPECT_EQ(g_events[1].row, 1);
    EXPECT_EQ(g_events[1].currentIndex, onThree) << "the streaming step saw the old current chip";
    u8 column = 0, row = 0;
    stage->getCurrentChipCoords(&column, &row);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(row, 2);
    // Frame 3 on: the walker steps just past (3, 2)'s east border onto (4, 2), which is still
    // to be read (the east column is read top row first). It stays on (3, 2) as current until
    // (4, 2) is built, and (4, 2) becomes current on the next update, not on the one that built it.
    int built = 0, changed = 0;
    for (int i = 0; i < 200 && !changed; ++i) {
        frame(3 * kChip + kChip / 2 + 100);
        for (const Event& e : g_events) {
            if (e.what == 'b' && e.column == 4 && e.row == 2 && !built) {
                built = e.frame;
                EXPECT_EQ(e.currentIndex, onThree) << "current before its build frame's tracking";
            }
            if (e.what == 'c' && e.column == 4 && e.row == 2) changed = e.frame;
        }
        if (!changed) {
            EXPECT_EQ(stage->getCurrentChipIndex(), onThree) << "frame " << g_frame;
        }
    }
    ASSERT_GT(built, 0);
    EXPECT_EQ(changed, built + 1);
    EXPECT_EQ(stage->getCurrentChipIndex(), onFour);
    stage->setFootPosHandler(nullptr);
    stage->onCurrentChipChanged = nullptr;
    stage->onChipRetargeted = nullptr;
    stage->onChipBuilt = nullptr;
}

}  // namespace
