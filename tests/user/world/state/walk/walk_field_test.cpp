// Walking on a looping field: past the far edge the player comes back by the field's extent.
#include "tests/user/egs/stage_fixture.h"
#include "tests/user/world/state/walk/walk_fixture.h"
#include "user/egs/stage_mng.h"

namespace {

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

}  // namespace
