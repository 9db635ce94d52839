// Walking on a looping field: past the far edge the player comes back by the field's extent,
// and the moon ship parked on the ground comes back with the same shift.
#include "tests/user/egs/stage_fixture.h"
#include "tests/user/world/state/walk/walk_fixture.h"
#include "user/egs/stage_mng.h"
#include "user/world/object/vehicle_object.h"

namespace {

struct MoonShip : object::VOOmbrask {
    MoonShip() : VOOmbrask("vehicle_03", 3) {}
};

class WalkFieldTest : public walktest::WalkTestT<staging_fixture::FieldTest> {
protected:
    WalkFieldTest() : WalkTestT(&CStageMng::instance()) {}
    void SetUp() override
    {
        WalkTestT::SetUp();
        open(1, 5, 0);
        streamAll();
        orvtool::MapParamTables t;
        std::map<std::string, std::vector<u8>> entries;
        entries["f01.pak"] = orvtool::WriteFieldMapParamPack(std::vector<std::optional<orvtool::MapParamTables>>(36, t));
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        ds::fs::CMassFile mass;
        mass.open(world::kMapParameterArchive);
        world::MapParameter::instance().mpRelease();
        ASSERT_TRUE(world::MapParameter::instance().mpLoad("f01", &mass));
        mass.close();
        root_.wscSetMapName("f01");
        walk_->wsFinalize(&root_);
        walk_->wsInitialize(&root_);
    }
};

TEST_F(WalkFieldTest, PastTheFarEdgeTheFieldWraps)
{
    const CStageMng& stage = CStageMng::instance();
    ASSERT_TRUE(stage.isFieldLooping());
    FixedVec3 corner, extent, origin;
    stage.getFieldMaxCorner(&corner);
    stage.getFieldExtent(&extent);
    stage.getFieldOrigin(&origin);
    ASSERT_GT(extent.x, 0);
    // LEFT walks +x with the camera looking along +z.
    const Fixed32 startX = corner.x - 100;
    player_->moSetPosition({startX, 0, 0});
    frame(world::kKeyLeft);
    EXPECT_EQ(player_->moGetPosition().x, startX + 4915 - extent.x);
    EXPECT_EQ(player_->moGetPosition().z, 0);
    // And below the origin the other way.
    player_->moSetPosition({origin.x + 100, 0, 0});
    frame(world::kKeyRight);
    EXPECT_EQ(player_->moGetPosition().x, origin.x + 100 - 4915 + extent.x);
}

// Every frame the ship on the ground takes the player's wrap shift (none on a frame without
// a wrap), with its previous position and its stay place; a ship in the air stays put.
TEST_F(WalkFieldTest, AGroundedMoonShipTakesThePlayersWrapShiftAndAnAirborneOneStays)
{
    const CStageMng& stage = CStageMng::instance();
    FixedVec3 corner, extent, origin;
    stage.getFieldMaxCorner(&corner);
    stage.getFieldExtent(&extent);
    stage.getFieldOrigin(&origin);
    auto* ship = new MoonShip;
    vehicle_.wscSetVehicleObject(3, ship);
    ship->moSetPosition({300, 0, 500});
    ship->previousPosition = {1, 2, 3};

    player_->moSetPosition({corner.x - 100, 0, 0});
    frame(world::kKeyLeft);
    EXPECT_EQ(ship->moGetPosition().x, 300 - extent.x);
    EXPECT_EQ(ship->moGetPosition().z, 500);
    EXPECT_EQ(ship->previousPosition.x, 300 - extent.x);
    EXPECT_EQ(ship->previousPosition.z, 500);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, 300 - extent.x);

    player_->moSetPosition({origin.x + 10000, 0, 0});
    frame(world::kKeyLeft);
    EXPECT_EQ(ship->moGetPosition().x, 300 - extent.x);

    ship->airborne = 1;
    ship->moSetPosition({700, 0, 900});
    player_->moSetPosition({corner.x - 100, 0, 0});
    frame(world::kKeyLeft);
    EXPECT_EQ(player_->moGetPosition().x, corner.x - 100 + 4915 - extent.x);
    EXPECT_EQ(ship->moGetPosition().x, 700);
    EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, 300 - extent.x);
}

// On "f02" the moon ship rides with its chip: when the streaming window gives the chip the
// ship stays on a new place, the ship is put at that place plus its offset and the vehicle
// node keeps the position. Another chip of the same column moves nothing.
TEST_F(WalkFieldTest, TheMoonShipFollowsItsChipToItsNewPlace)
{
    struct Walker : stg::FootPosHandler {
        void getFootPos(FixedVec3* out) override { *out = at; }
        FixedVec3 at{};
    };
    struct Case {
        u8 column, row;
        FixedVec3 ship;
    };
    const FixedVec3 parked{300, 0, 500};
    for (const Case& c : {Case{4, 1, {4 * 4096 + 100, 0, 1 * 4096 + 200}}, Case{4, 5, parked}}) {
        SCOPED_TRACE(static_cast<int>(c.row));
        root_.wscSetMapName("f02");
        walk_->wsFinalize(&root_);
        walk_->wsInitialize(&root_);
        auto* ship = new MoonShip;
        vehicle_.wscSetVehicleObject(3, ship);
        ship->moSetPosition(parked);
        vehicle_.wscSetMoonShipChip(c.column, c.row);
        vehicle_.wscSetMoonShipOffset({100, 0, 200});
        stage->releaseStage();
        open(0, 2, 2);
        streamAll();
        Walker walker;
        walker.at = {2 * 4096 + 2048 + 512, 0, 2 * 4096};  // over chip (2, 2)'s east border
        stage->setFootPosHandler(&walker);
        // The window moves east: the west column's first chip is given (4, 1).
        stage->update();
        stage->setFootPosHandler(nullptr);
        EXPECT_EQ(ship->moGetPosition().x, c.ship.x);
        EXPECT_EQ(ship->moGetPosition().z, c.ship.z);
        if (c.row == 1) {
            EXPECT_EQ(vehicle_.wscGetVehiclePosition(3).x, c.ship.x);
        }
        vehicle_.wscSetVehicleObject(3, nullptr);
        object::deleteMapObjectByName("vehicle_03");
    }
}

}  // namespace
