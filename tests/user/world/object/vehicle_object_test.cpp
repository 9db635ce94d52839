// Vehicles: availability from the flags, boarding reach, the shadow over altitude, wall
// groups, the carried hovercraft and the spray.
#include <gtest/gtest.h>

#include <optional>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/world/object/character_fixture.h"
#include "tests/user/world/object/fake_character_models.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using chartest::F;
using chartest::V;
using object::PCObject;
using object::VehicleObject;

// Fixture for the vehicle tests. It registers a vehicle node in the context root under the name
// "vehicle" and sets up the world task pool. The effect manager is brought up only by tests that
// call loadSprayEffects(), and TearDown() shuts it down only for those.
class VehicleTest : public chartest::CharacterFixture {
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        evt::FlagManager::clearAll();
        world::wtPool().setup();
        root.wscRegisterNode(&vehicles, "vehicle");
    }
    void TearDown() override
    {
        // Tasks are finalized while their pool and the effect manager are still up: a spray task
        // that is still running stops its effect as it is finalized.
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        // The probe is static state of the task class, so without this it would carry over into
        // the next test.
        world::WTVehicleMoveEffecter::setInputProbe(nullptr);
        // Holds a value only after loadSprayEffects(). The manager is emptied and terminated
        // before the scratch folder it loaded from is removed.
        if (effects) {
            eff::CEffectMng& fx = eff::CEffectMng::instance();
            fx.destroyAllEffects();
            fx.unloadAll();
            fx.terminate();
            effects.reset();
        }
        CharacterFixture::TearDown();
    }
    VehicleObject* make(s32 type, const FixedVec3& p)
    {
        const s32 rot[3] = {0, 0x1234, 0};
        return object::createVehicleObject(type, p, rot);
    }
    // The game's effect manager over a scratch /EFFECT.dat: the resident table sends every
    // variant of the spray (807) to its own record, and only variant 2's record loops.
    eff::CEffectMng& loadSprayEffects()
    {
        effects.emplace("orv-vehicle-test");
        // The table is indexed by effect id, so it needs 808 rows for row 807 to exist; the rows
        // before it stay empty.
        std::vector<std::vector<u32>> table(world::WTVehicleMoveEffecter::kSprayEffect + 1);
        // The position in the row is the variant: variant 0 plays record 70, variant 1 record 71
        // and variant 2 record 72.
        table[world::WTVehicleMoveEffecter::kSprayEffect] = {70, 71, 72};
        efptool::ParticleParams loop;
        loop.flags = 1;  // loop
        loop.groups = 1;
        loop.heads = 2;
        // Kept this short so that a spray which does not loop runs out within a few frames. One
        // still running after eight frames must then be looping.
        loop.duration = 1;
        loop.life = 2;
        loop.interval = 1;
        efptool::ParticleParams once = loop;
        once.flags = 0;
        orvtool::MassWriter mass;
        mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable(table)));
        mass.add("spray.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                     {eldtest::ParticleRecord(70, once, eldtest::SolidAnim(31, 0, 0, 31)),
                                      eldtest::ParticleRecord(71, once, eldtest::SolidAnim(0, 31, 0, 31)),
                                      eldtest::ParticleRecord(72, loop, eldtest::SolidAnim(31, 31, 31, 31))})));
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(effects->put("EFFECT.dat", mass.build()));
        eff::CEffectMng& fx = eff::CEffectMng::instance();
        fx.initialize(&scene);
        fx.loadResident(0);
        EXPECT_NE(fx.loadEfp("spray.efp"), nullptr);
        return fx;
    }
    // Counts the active effects over every slot of the manager, whoever started them, so a count
    // of 1 also shows that no other task made one.
    static u32 liveEffects()
    {
        u32 n = 0;
        for (u32 i = 0; i < eff::CEffectMng::kEffectSlots; ++i) n += eff::CEffectMng::instance().isEffectActive(i) ? 1 : 0;
        return n;
    }
    // Advances the effects by one frame without running the world tasks, so a test can let an
    // effect die out after its task is gone.
    static void effectFrame()
    {
        eff::CEffectMng::instance().update();
        eff::CEffectMng::instance().flush();
    }

    world::WSCVehicle vehicles;
    ds::sys3d::Scene scene;
    std::optional<orvtest::ScratchDataTree> effects;
};

TEST_F(VehicleTest, AvailabilityFollowsTheFlags)
{
    struct Case {
        s32 flag;
        bool available[6];
    };
    // Flags 901 to 903 all stand for type 1, and 904 and 905 both for type 2. Types 0, 3, 4 and 5
    // have one flag each: 900, 906, 907 and 908.
    const Case cases[] = {
        {900, {true, false, false, false, false, false}}, {901, {false, true, false, false, false, false}},
        {902, {false, true, false, false, false, false}}, {903, {false, true, false, false, false, false}},
        {904, {false, false, true, false, false, false}}, {905, {false, false, true, false, false, false}},
        {906, {false, false, false, true, false, false}}, {907, {false, false, false, false, true, false}},
        {908, {false, false, false, false, false, true}},
    };
    for (const Case& c : cases) {
        // Each row is judged with a single flag on; flags left from earlier rows would keep their
        // types available.
        evt::FlagManager::clearAll();
        evt::FlagManager::set(0, c.flag);
        for (s32 t = 0; t < 6; ++t) EXPECT_EQ(object::isVehicleAvailable(t), c.available[t]) << c.flag << " " << t;
    }
    EXPECT_DEATH(object::isVehicleAvailable(6), "invalid type");
    evt::FlagManager::clearAll();
    evt::FlagManager::set(0, 904);
    EXPECT_STREQ(object::getVehicleModelName(2), "p20_00");
    EXPECT_STREQ(object::getVehicleMotionName(2), "v05");
    // Flag 904 is still on here, so this also shows that 905 wins when both are set: type 2
    // changes from p20_00 and v05 to p21_00 and v06.
    evt::FlagManager::set(0, 905);
    EXPECT_STREQ(object::getVehicleModelName(2), "p21_00");
    EXPECT_STREQ(object::getVehicleMotionName(2), "v06");
    // The name lookup answers a type past the last one with null, where isVehicleAvailable() stops
    // the program.
    EXPECT_EQ(object::getVehicleModelName(6), nullptr);
}

TEST_F(VehicleTest, FactoryNamesScalesAndSteps)
{
    struct Case {
        s32 type, id;
        const char* name;
        Fixed32 scale, shadowX, shadowZ, walk;
    };
    // Scales are raw fixed-point values with 4096 as 1.0: 4915 is about 1.2, 3686 about 0.9 and
    // 6144 is 1.5. The ids do not follow the types, since type 4 has 205 and type 5 has 204.
    const Case cases[] = {
        {0, 200, "vehicle_00", 4915, 6144, 10240, F(2)},   {1, 201, "vehicle_01", 4096, 5325, 13517, F(3.5)},
        {3, 203, "vehicle_03", 4096, 13517, 27853, F(3)},  {4, 205, "vehicle_04", 3686, 5325, 5325, F(2)},
        {5, 204, "vehicle_05", 3686, 5325, 5325, F(2)},
    };
    chartest::FakeModels& cm = chartest::fakeModels();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VehicleObject* v = make(c.type, V(0, 0, 0));
        ASSERT_NE(v, nullptr);
        EXPECT_STREQ(v->moGetName(), c.name);
        EXPECT_EQ(v->moGetId(), c.id);
        EXPECT_EQ(cm.getScale(v->modelIndex).x, c.scale);
        FixedVec3 s;
        object::getVehicleShadowScale(&s, c.type);
        EXPECT_EQ(s.x, c.shadowX);
        EXPECT_EQ(s.z, c.shadowZ);
        EXPECT_EQ(v->walkStep, c.walk);
        EXPECT_EQ(cm.getShadowHeight(v->modelIndex), F(1.5));
        EXPECT_TRUE(v->moIsKindOf(object::PCObject::classTypeId()));
        EXPECT_TRUE(v->moIsKindOf(VehicleObject::classTypeId()));
    }
    // The vehicles made in the loop are not deleted between rounds, so type 3 can still be found
    // by its name here.
    EXPECT_FALSE(static_cast<VehicleObject*>(object::findMapObjectByName("vehicle_03", VehicleObject::classTypeId()))
                     ->isActive());  // the moon ship's restriction starts off
    EXPECT_DEATH(make(7, V(0, 0, 0)), "invalid vehicle type \\[ type = 7 \\]");
}

TEST_F(VehicleTest, BoardingReachIsBelowTenUnits)
{
    evt::FlagManager::set(0, 901);
    VehicleObject* ship = make(object::kDrennel, V(0, 0, 0));
    // At 9.9 the player is just inside the reach of 10, which is itself already outside, as the
    // next step checks.
    auto* pc = makePlayer(V(9.9, 0, 0), V(9.9, 0, 0));
    // The return value is false even though the player boards; boarding shows in the riding
    // vehicle of the vehicle node.
    EXPECT_FALSE(ship->moContact(pc));
    EXPECT_EQ(vehicles.wscGetRidingVehicle(), ship);
    // Cleared so that a null below means boarding was refused, not that the earlier ride was
    // forgotten.
    vehicles.wscSetRidingVehicle(nullptr);
    pc->moSetPosition(V(10, 0, 0));
    ship->moContact(pc);
    EXPECT_EQ(vehicles.wscGetRidingVehicle(), nullptr);
    // Well within reach again, so only the missing contact flag can be what prevents boarding.
    pc->moSetPosition(V(0, 0, 5));
    pc->setCollisionFlag(object::kCollideContact, false);
    ship->moContact(pc);
    EXPECT_EQ(vehicles.wscGetRidingVehicle(), nullptr);
    pc->setCollisionFlag(object::kCollideContact, true);
    // Reach and contact are both fine now, which leaves the event flag as the only reason for the
    // refusal.
    evt::FlagManager::clear(0, 901);
    ship->moContact(pc);
    EXPECT_EQ(vehicles.wscGetRidingVehicle(), nullptr);
}

TEST_F(VehicleTest, ShadowHalvesAtOneHundredAndGoesAtTwoHundred)
{
    VehicleObject* ship = make(object::kDrennel, V(0, 0, 0));
    chartest::FakeModels& cm = chartest::fakeModels();
    struct Case {
        double y;
        Fixed32 x;
        bool shown;
    };
    // Full on the ground, half at 100.0, gone at 200.0 and above.
    for (const Case c : {Case{0, 5325, true}, Case{100, FixedMul(5325, 2048), true}, Case{200, 0, false}, Case{300, FixedMul(5325, -2048), false}}) {
        ship->moSetPosition(V(0, c.y, 0));
        ship->updateShadow();
        // The factor is 1 - y / 200 and is not clamped: 100 gives 0.5, 200 gives 0 and 300 gives
        // -0.5. Above 200 the scale is therefore negative, and the shadow has to be switched off
        // as well.
        EXPECT_EQ(cm.getShadowScale(ship->modelIndex).x, c.x) << c.y;
        EXPECT_EQ(cm.isShadowEnabled(ship->modelIndex), c.shown) << c.y;
    }
    // Back on the ground the shadow would be full, so only the hidden model can account for its
    // being off.
    cm.setHidden(ship->modelIndex, true);
    ship->moSetPosition(V(0, 0, 0));
    ship->updateShadow();
    EXPECT_FALSE(cm.isShadowEnabled(ship->modelIndex));
}

TEST_F(VehicleTest, SecondAirshipIsFreeOfGroupSevenOnceFlag902IsOn)
{
    // The fixture's group-7 wall stands at x = −6 facing +x; moving to −4 leaves 2.0.
    VehicleObject* ship = make(object::kTessik, V(0, 0, 0));
    // p is the place the ship wants to go and q the one it comes from. A hit changes p in place,
    // here from x = -4 back to q's -3.
    FixedVec3 p = V(-4, 0, 2);
    const FixedVec3 q = V(-3, 0, 2);
    EXPECT_TRUE(ship->pcProbeWalls(&restrictor, &p, &q));
    EXPECT_EQ(p.x, F(-3));
    evt::FlagManager::set(0, 902);
    // The probe above overwrote p, so the blocked move has to be set up again before it is tried
    // with the flag on.
    p = V(-4, 0, 2);
    EXPECT_FALSE(ship->pcProbeWalls(&restrictor, &p, &q));
    EXPECT_EQ(p.x, F(-4));
    // The first airship never had group 7; the black wayfowl is blocked by group 2.
    VehicleObject* first = make(object::kDrennel, V(0, 0, 0));
    p = V(-4, 0, 2);
    EXPECT_FALSE(first->pcProbeWalls(&restrictor, &p, &q));
    VehicleObject* black = make(object::kBlackWayfowl, V(0, 0, 0));
    p = V(4, 0, 2);
    const FixedVec3 q2 = V(3, 0, 2);
    EXPECT_TRUE(black->pcProbeWalls(&restrictor, &p, &q2));
    EXPECT_EQ(p.x, F(3));
}

TEST_F(VehicleTest, RestrictionByTypeAirborneAndOnTheGround)
{
    // y is the height expected after the restriction. The floor is at 0, so for an airborne
    // vehicle it is the flying height of its type: 100 for the airships, 20 for the black wayfowl
    // and 2 for the hovercraft.
    struct Case {
        s32 type;
        u8 airborne;
        FixedVec3 start;
        double y;
    };
    // Over the flat floor (rays of 64.0 from 7.0 above reach it from up to 57.0).
    const Case cases[] = {
        {object::kDrennel, 1, V(2, 30, 2), 100.0},  {object::kDrennel, 0, V(2, 30, 2), 0.0},
        {object::kHover, 1, V(2, 30, 2), 2.0},      {object::kHover, 0, V(2, 3, 2), 0.0},
        {object::kOmbrask, 1, V(2, 30, 2), 100.0},  {object::kBlackWayfowl, 1, V(2, 30, 2), 20.0},
        {object::kWayfowl, 0, V(2, 3, 2), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " airborne " << int(c.airborne));
        VehicleObject* v = make(c.type, c.start);
        v->groundStepEnabled = 1;
        v->airborne = c.airborne;
        // A point the floor under (2, 2) cannot give, so the checks below prove that the
        // restriction wrote the ground point.
        v->groundPoint = V(-1, -1, -1);
        v->previousPosition = c.start;
        v->onRestrict(&restrictor);
        EXPECT_EQ(v->moGetPosition().y, F(c.y));
        EXPECT_EQ(v->touching, 1);
        EXPECT_EQ(v->areaAttribute, 3);
        EXPECT_EQ(v->groundWords[0], chartest::kGroundA);
        if (c.airborne) {
            EXPECT_EQ(v->groundPoint.x, F(2));
            EXPECT_EQ(v->groundPoint.z, F(2));
        }
        object::deleteAllMapObjects();
    }
    // The hovercraft on the slope is put onto it along the normal; too high, nothing is hit.
    VehicleObject* hover = make(object::kHover, V(15, 4, 6));
    hover->previousPosition = hover->moGetPosition();
    hover->onRestrict(&restrictor);
    // Under x = 15 the slope is at 2.5, which is 1.5 below the start. The shortest way onto it
    // goes 1.2 down and 0.6 along +x, ending at (15.6, 2.8); a straight drop would give 2.5.
    EXPECT_NEAR(hover->moGetPosition().y, F(2.8), 8);
    // From 80 the ray runs from 87 down to 23 and never reaches the floor, so the height stays as
    // it was and nothing is touched.
    VehicleObject* high = make(object::kDrennel, V(2, 80, 2));
    high->airborne = 1;
    high->onRestrict(&restrictor);
    EXPECT_EQ(high->moGetPosition().y, F(80));
    EXPECT_EQ(high->touching, 0);
}

// The wayfowl on the slope (rising 1 in 2 along +x from x = 10): moving, it goes one step
// from where it was towards the ground under its new place; standing, it is put on the hit.
TEST_F(VehicleTest, WayfowlStepsAlongSlopes)
{
    struct Case {
        u32 moveFlags;
        Fixed32 walk, dash;
        FixedVec3 want;
    };
    // From Q = (14, 2, 6) towards (15, 2.5, 6): the direction (2, 1, 0) / sqrt(5).
    const Case cases[] = {
        {PCObject::kMoveMoving, F(1), F(2), V(14 + 2 / 2.2360679775, 2 + 1 / 2.2360679775, 6)},
        {PCObject::kMoveMoving | PCObject::kMoveDashing, F(1), F(2), V(14 + 4 / 2.2360679775, 2 + 2 / 2.2360679775, 6)},
        {0, F(1), F(2), V(15, 2.5, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moveFlags);
        VehicleObject* bird = make(object::kWayfowl, V(15, 3, 6));
        bird->previousPosition = V(14, 2, 6);
        bird->moveFlags = c.moveFlags;
        bird->walkStep = c.walk;
        bird->dashStep = c.dash;
        bird->onRestrict(&restrictor);
        // The direction is normalized in fixed point, so a few raw units of rounding are allowed.
        // It has no z part, which is why z must match exactly.
        EXPECT_NEAR(bird->moGetPosition().x, c.want.x, 4);
        EXPECT_NEAR(bird->moGetPosition().y, c.want.y, 4);
        EXPECT_EQ(bird->moGetPosition().z, c.want.z);
        EXPECT_EQ(bird->touching, 1);
        object::deleteAllMapObjects();
    }
    // Without its ground flag the ray is not cast: the bird keeps its place.
    VehicleObject* bird = make(object::kWayfowl, V(15, 3, 6));
    bird->setCollisionFlag(object::kCollideGround, false);
    bird->onRestrict(&restrictor);
    EXPECT_EQ(bird->moGetPosition().y, F(3));
    EXPECT_EQ(bird->touching, 0);
}

TEST_F(VehicleTest, HovercraftRidesUnderTheFirstAirship)
{
    VehicleObject* hover = make(object::kHover, V(0, 0, 0));
    VehicleObject* ship = make(object::kDrennel, V(50, 100, 60));
    // The synchronizing task is given only the node, so both vehicles have to be entered there for
    // it to find them.
    vehicles.wscSetVehicleObject(object::kHover, hover);
    vehicles.wscSetVehicleObject(object::kDrennel, ship);
    new world::WTSynchronizeDrennelHover(&vehicles);
    auto* later = new world::WTVehicleMoveEffecter(hover);  // linked after: still runs first
    EXPECT_EQ(later->dgsllGetNext()->dgsllGetNext(), nullptr);
    world::updateAllWorldTasks();
    // The hovercraft is not on board yet, so it stays at 0 although the ship is at 50.
    EXPECT_EQ(hover->moGetPosition().x, 0);
    vehicles.wscSetHoverOnboard(true);
    // Differs from the 0x1234 that make() gives both vehicles, so a match below shows the angle
    // was copied.
    ship->rotation[1] = 0x4000;
    world::updateAllWorldTasks();
    EXPECT_EQ(hover->moGetPosition().x, F(50));
    // The hovercraft hangs 17555 raw units, about 4.29, below the ship's position.
    EXPECT_EQ(hover->moGetPosition().y, F(100) - 17555);
    EXPECT_EQ(hover->rotation[1], 0x4000);
    EXPECT_DEATH(world::WTSynchronizeDrennelHover(nullptr), "wscv_");
}

// Stands in for the key: the spray task asks Held() through the input probe, so a test presses and
// releases the key by setting this.
bool g_held = false;
bool Held() { return g_held; }

TEST_F(VehicleTest, SprayOnlyOnTheHovercraftWhileMoving)
{
    world::WTVehicleMoveEffecter::setInputProbe(Held);
    eff::CEffectMng& fx = loadSprayEffects();
    VehicleObject* hover = make(object::kHover, V(3, 0, 4));
    VehicleObject* bird = make(object::kWayfowl, V(0, 0, 0));
    auto* spray = new world::WTVehicleMoveEffecter(hover);
    auto* none = new world::WTVehicleMoveEffecter(bird);
    // The test ends with the key held, and this variable outlives it, so a repeated run must start
    // by releasing it.
    g_held = false;
    world::updateAllWorldTasks();
    EXPECT_EQ(liveEffects(), 0u);
    g_held = true;
    world::updateAllWorldTasks();
    // Two tasks ran with the key held, but only the hovercraft's made an effect.
    EXPECT_EQ(liveEffects(), 1u);
    const s32 first = spray->effectHandle();
    ASSERT_GE(first, 0);
    EXPECT_EQ(none->effectHandle(), -1);
    EXPECT_EQ(fx.slot(static_cast<u32>(first)).effectId, 807);
    EXPECT_EQ(fx.slot(static_cast<u32>(first)).variant, 2);
    // Kept because the task drops its handle on release, while the test still has to look at the
    // effect's loop state.
    eld::IObject* drops = fx.slot(static_cast<u32>(first)).object;
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(drops->isLoop());
    // Moves the hovercraft under a running spray to show that the next task update carries the
    // effect along.
    hover->moSetPosition(V(7, 0, 8));
    world::updateAllWorldTasks();
    Fixed32 x = 0, y = 0, z = 0;
    drops->getPosition(&x, &y, &z);
    EXPECT_EQ(x, F(7));
    EXPECT_EQ(z, F(8));
    // The looping spray goes on as long as the key is held.
    for (int i = 0; i < 8; ++i) {
        world::updateAllWorldTasks();
        effectFrame();
    }
    EXPECT_TRUE(fx.isEffectRunning(static_cast<u32>(first)));
    g_held = false;
    world::updateAllWorldTasks();
    // Releasing the key gives up the handle at once, though the effect itself lives on until its
    // last particles are gone.
    EXPECT_EQ(spray->effectHandle(), -1);
    EXPECT_FALSE(drops->isLoop());  // let run out, not cut
    int frames = 0;
    // The limit of 20 makes an effect that never ends fail the checks below instead of hanging the
    // test.
    while (liveEffects() > 0 && frames < 20) {
        world::updateAllWorldTasks();
        effectFrame();
        ++frames;
    }
    EXPECT_EQ(liveEffects(), 0u);
    EXPECT_LT(frames, 20);
    g_held = true;
    world::updateAllWorldTasks();
    ASSERT_GE(spray->effectHandle(), 0);
    drops = fx.slot(static_cast<u32>(spray->effectHandle())).object;
    ASSERT_NE(drops, nullptr);
    // The key is still held, so it is the task's finalizing and not a release that ends the loop.
    world::WorldTask::wtDeleteTask(spray);
    EXPECT_FALSE(drops->isLoop());  // finalizing stops it
    frames = 0;
    while (liveEffects() > 0 && frames < 20) {
        effectFrame();
        ++frames;
    }
    EXPECT_EQ(liveEffects(), 0u);
    EXPECT_DEATH(world::WTVehicleMoveEffecter(nullptr), "Pointer must not be NULL \\(vp\\)");
}

}  // namespace
