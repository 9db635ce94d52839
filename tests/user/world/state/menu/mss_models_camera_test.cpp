// The menu models' loading sequence and motions, the form-change animation flags, and the
// menu camera's presets and restore.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/mss_chara_motion.h"
#include "user/world/state/user/menu/mss_menu_camera.h"

namespace {

TEST(MenuModels, AnArmedRecordWalksItsStatesAndIsDoneInOneFrame)
{
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    for (auto& r : records) world::mssClearModelRecord(&r, nullptr);
    EXPECT_TRUE(world::mssAreModelRecordsIdle(records));
    // No member at order 3 and no jobs: the steps still run one per pass.
    world::mssArmModelRecord(records, 3, 4, 0, nullptr);
    EXPECT_EQ(records[3].state, 1);
    EXPECT_EQ(records[3].kind, 4);
    EXPECT_FALSE(world::mssAreModelRecordsIdle(records));
    std::vector<int> states;
    while (records[3].state != world::kModelStateDone && states.size() < 20) {
        world::mssStepModelRecord(&records[3]);
        states.push_back(records[3].state);
    }
    EXPECT_EQ(states, (std::vector<int>{3, 4, 5, 8, 9, 10, 11, 12, 13, 14}));
    // The host's driver takes ten passes a frame: the whole walk fits in one.
    world::mssArmModelRecord(records, 1, 9, 0, nullptr);
    world::mssUpdateModelRecords(records);
    EXPECT_EQ(records[1].state, world::kModelStateDone);
    EXPECT_TRUE(world::mssAreModelRecordsIdle(records));
    world::mssReleaseModelRecords(records, world::kModelJobOutline | world::kModelJobMotions);
    EXPECT_EQ(records[1].state, world::kModelStateIdle);
    EXPECT_EQ(records[1].jobs, 0);
}

TEST(MenuModels, MotionsByPageKindAndHpState)
{
    const struct {
        u8 kind;
        u32 hpState;
        u32 count;
        u16 motion;
    } cases[] = {{1, 1, 0, 0}, {2, 3, 0, 0}, {3, 1, 1, 1111}, {4, 8, 1, 1112}, {9, 3, 1, 1113}, {4, 3, 1, 1113}};
    for (const auto& c : cases) {
        u16 ids[world::kMenuMotionCapacity] = {};
        ASSERT_EQ(world::mssMenuMotionIds(c.kind, c.hpState, ids), c.count) << int(c.kind);
        if (c.count) {
            EXPECT_EQ(ids[0], c.motion) << int(c.kind);
        }
    }
    u16 ids[world::kMenuMotionCapacity];
    EXPECT_DEATH(world::mssMenuMotionIds(5, 1, ids), "page kind");
    // A frog plays character 14's set, a pig 15's.
    char name[32];
    world::mssMenuMotionName(name, sizeof name, world::mssMotionCharacter(3, true, false), 1112);
    EXPECT_STREQ(name, "menu_p14_1112");
    world::mssMenuMotionName(name, sizeof name, world::mssMotionCharacter(3, false, true), 1111);
    EXPECT_STREQ(name, "menu_p15_1111");
    world::mssMenuMotionName(name, sizeof name, world::mssMotionCharacter(3, false, false), 1113);
    EXPECT_STREQ(name, "menu_p03_1113");
}

TEST(MenuModels, FormChangesSetTheAnimationFlags)
{
    const auto bit = [](int n) { return u64{1} << n; };
    const struct {
        u64 before, after;
        u16 flags;
    } cases[] = {
        {0, bit(6), world::kAnimShrinking},
        {bit(6), 0, world::kAnimGrowing},
        {0, bit(15), world::kAnimRising},
        {bit(15), 0, world::kAnimSinking},
        {0, bit(6) | bit(15), world::kAnimShrinking | world::kAnimRising},
        {bit(3), bit(3), 0},
    };
    for (const auto& c : cases) {
        world::MenuAnimPair pair;
        world::mssSetAnimFlags(&pair, c.before, c.after);
        EXPECT_EQ(pair.flags, c.flags) << c.before << " " << c.after;
    }
    // Growing after shrinking clears the shrink, and shrinking again clears the growth.
    world::MenuAnimPair pair;
    world::mssSetAnimFlags(&pair, 0, bit(6));
    world::mssSetAnimFlags(&pair, bit(6), 0);
    EXPECT_EQ(pair.flags, world::kAnimGrowing);
    world::mssSetAnimFlags(&pair, 0, bit(6));
    EXPECT_EQ(pair.flags, world::kAnimShrinking);
}

TEST(MenuModels, OutlineColoursAndScales)
{
    const u16 colours[] = {18059, 13950, 14601, 13769, 10606, 9690, 18059, 18059};
    for (u32 setting = 0; setting < 8; ++setting) EXPECT_EQ(world::mssOutlineToonColour(setting), colours[setting]) << setting;
    const struct {
        s32 character;
        bool changed;
        FixedVec3 scale;
    } cases[] = {{0, false, {4096, 4711, 4096}}, {1, false, {4096, 4506, 3932}}, {6, false, {4096, 4505, 4505}},
                 {8, false, {4096, 4629, 4096}}, {10, false, {4096, 4588, 4096}}, {5, false, {4096, 4793, 4096}},
                 {5, true, {4096, 4711, 4096}}};
    for (const auto& c : cases) {
        const FixedVec3 s = world::mssOutlineScale(c.character, c.changed);
        EXPECT_EQ(s.x, c.scale.x) << c.character;
        EXPECT_EQ(s.y, c.scale.y) << c.character;
        EXPECT_EQ(s.z, c.scale.z) << c.character;
    }
}

// Every character's outline scale: x 4096 throughout, y by character, z 4096 except
// characters 1 (3932) and 6 (4505); a frog or a pig takes (4096, 4711, 4096) whoever it is.
TEST(MenuModels, EachCharactersOutlineScale)
{
    const Fixed32 ys[15] = {4711, 4506, 4670, 4506, 4711, 4793, 4505, 4629, 4629, 4629, 4588, 4711, 4711, 4711, 4711};
    for (s32 character = 0; character < 15; ++character) {
        SCOPED_TRACE(character);
        const FixedVec3 s = world::mssOutlineScale(character, false);
        EXPECT_EQ(s.x, 4096);
        EXPECT_EQ(s.y, ys[character]);
        EXPECT_EQ(s.z, character == 1 ? 3932 : character == 6 ? 4505 : 4096);
        const FixedVec3 changed = world::mssOutlineScale(character, true);
        EXPECT_EQ(changed.x, 4096);
        EXPECT_EQ(changed.y, 4711);
        EXPECT_EQ(changed.z, 4096);
    }
}

// A record with the motion job for an order without a member has no motions to wait for: it
// is done within the frame.
TEST(MenuModels, AMotionJobForAnEmptyOrderEndsInOneFrame)
{
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    for (auto& r : records) world::mssClearModelRecord(&r, nullptr);
    world::mssArmModelRecord(records, 4, 3, world::kModelJobMotions, nullptr);
    world::mssUpdateModelRecords(records);
    EXPECT_EQ(records[4].state, world::kModelStateDone);
}

// Releasing the records empties every armed one, the last order (4) as much as the first;
// a record without a member (order 255) is left as it is.
TEST(MenuModels, ReleasingEmptiesEveryArmedRecordAndSkipsOnesWithoutAnOrder)
{
    world::MenuModelRecord records[5];
    for (auto& r : records) r.init();
    for (u32 order = 0; order < 5; ++order)
        world::mssArmModelRecord(records, order, 3, world::kModelJobMotions, nullptr);
    world::mssUpdateModelRecords(records);
    for (const auto& r : records) ASSERT_EQ(r.state, world::kModelStateDone);
    world::mssClearModelRecord(&records[2], nullptr);  // no member any more, its walk kept
    world::mssReleaseModelRecords(records, world::kModelJobOutline | world::kModelJobMotions);
    for (u32 order : {0u, 1u, 3u, 4u}) {
        EXPECT_EQ(records[order].state, world::kModelStateIdle) << order;
        EXPECT_EQ(records[order].jobs, 0) << order;
    }
    EXPECT_EQ(records[2].state, world::kModelStateDone);
}

// ---- the camera

ds::sys3d::CCamera fieldCamera()
{
    ds::sys3d::CCamera c;
    c.position = {111, 2222, 33333};
    c.target = {-44, 555, -6666};
    c.up = {7, 4095, 8};
    c.setFovy(1234, 3800);
    c.aspect = 6144;
    c.near = 4096;
    c.far = 409600;
    c.distance = 81920;
    c.offset = {5, 6, 7};
    c.enabled = 0;
    return c;
}

bool sameCamera(const ds::sys3d::CCamera& a, const ds::sys3d::CCamera& b)
{
    const auto same = [](const FixedVec3& x, const FixedVec3& y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
    return same(a.position, b.position) && same(a.target, b.target) && same(a.up, b.up) && same(a.offset, b.offset) &&
           a.fovySin == b.fovySin && a.fovyCos == b.fovyCos && a.aspect == b.aspect && a.near == b.near && a.far == b.far &&
           a.distance == b.distance && a.enabled == b.enabled;
}

TEST(MenuCamera, PresetsTakeTheViewAndTheFieldCameraComesBackExactly)
{
    ds::sys3d::CCamera field = fieldCamera();
    const ds::sys3d::CCamera before = field;
    world::MSSParameterCamera& camera = world::MSSParameterCamera::instance();
    for (int visit = 0; visit < 2; ++visit) {
        camera.copyFrom(field);
        EXPECT_EQ(camera.preset(), 0);
        camera.setPreset(1);
        camera.applyPreset();
        EXPECT_EQ(camera.position.x, 4096);
        EXPECT_EQ(camera.position.y, 61440);
        EXPECT_EQ(camera.position.z, 192512);
        EXPECT_EQ(camera.target.x, -26624);
        EXPECT_EQ(camera.target.y, 38912);
        EXPECT_EQ(camera.target.z, 24576);
        EXPECT_EQ(camera.fovySin, 852);
        EXPECT_EQ(camera.fovyCos, 4006);
        EXPECT_EQ(camera.enabled, 1);
        // The field camera's tilted up vector and its offset are not kept.
        EXPECT_EQ(camera.up.x, 0);
        EXPECT_EQ(camera.up.y, 4096);
        EXPECT_EQ(camera.up.z, 0);
        EXPECT_EQ(camera.offset.x, 0);
        EXPECT_EQ(camera.offset.y, 0);
        EXPECT_EQ(camera.offset.z, 0);
        camera.saveTo(field);
        EXPECT_TRUE(sameCamera(field, before)) << visit;
    }
    // Preset 0 from a copy; then a value outside 0..1 sticks until the next copy.
    camera.copyFrom(field);
    camera.applyPreset();
    EXPECT_EQ(camera.position.y, 77824);
    EXPECT_EQ(camera.target.z, -61440);
    camera.setPreset(7);
    camera.position = {1, 2, 3};
    camera.applyPreset();
    EXPECT_EQ(camera.position.y, 2);
    camera.setPreset(1);
    EXPECT_EQ(camera.preset(), 7);
    camera.copyFrom(field);
    camera.setPreset(1);
    EXPECT_EQ(camera.preset(), 1);
    // From preset 1 another number is still taken; 2, the first one past the table, shows nothing.
    camera.setPreset(0);
    EXPECT_EQ(camera.preset(), 0);
    camera.setPreset(2);
    EXPECT_EQ(camera.preset(), 2);
    camera.position = {4, 5, 6};
    camera.applyPreset();
    EXPECT_EQ(camera.position.x, 4);
    EXPECT_EQ(camera.position.y, 5);
    world::MSSParameterCamera::release();
    EXPECT_FALSE(world::MSSParameterCamera::exists());
}

// Each fatal check names the effect holder's source and its own line: unloading an empty
// holder, loading into a full one, and a package that cannot be loaded (no effect archive).
TEST(MenuEffect, TheHolderMustBeEmptyToLoadAndFullToUnloadAndTheLoadMustSucceed)
{
    world::MenuEffectHolder holder;
    EXPECT_DEATH(world::mssUnloadMenuEffect(&holder), "mss_menu_effect, line: 135: Miss!!");
    EXPECT_DEATH(world::mssLoadMenuEffect(&holder, 1), "mss_menu_effect, line: 126: Miss!\n");
    int package = 0;
    holder.package = &package;
    EXPECT_DEATH(world::mssLoadMenuEffect(&holder, 0), "mss_menu_effect, line: 78: Miss!!");
}

}  // namespace
