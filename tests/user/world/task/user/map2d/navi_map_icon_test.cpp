// Navigation map icons: the pool, visibility on visited cells, the vehicle directions and
// a walk over icons that delete themselves.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/cell_render.h"
#include "tests/user/world/task/user/map2d/navi_fixture.h"
#include "tests/user/world/object/fake_character_models.h"
#include "user/world/object/vehicle_object.h"

namespace {

class IconTest : public navitest::NaviFixture {
protected:
    void SetUp() override
    {
        NaviFixture::SetUp();
        object::createStrategyPool();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
        open(standardArchive(768));
        map2d::loadFieldTemplates();
        map2d::loadDungeonTemplates();
        map2d::loadTownTemplates();
    }
    void TearDown() override
    {
        map2d::deleteAllIcons();
        // The templates' cells give their images back to the 2D layer's fixed table.
        map2d::releaseAllTemplates();
        EXPECT_EQ(Emu2dImageTableCount(), 0);
        object::deleteAllMapObjects();
        object::releaseStrategyPool();
        object::setCharacterModels(nullptr);
        NaviFixture::TearDown();
    }
};

TEST_F(IconTest, ThirtyTwoIconsFillThePoolAndAllComeBack)
{
    EXPECT_EQ(map2d::iconPoolFreeUnits(), 32u);
    for (int i = 0; i < 32; ++i) new map2d::NMITBox({i * 4096, 0, 0}, 1, i);
    EXPECT_EQ(map2d::iconPoolFreeUnits(), 0u);
    EXPECT_EQ(map2d::countIcons(), 32u);
    EXPECT_DEATH(new map2d::NMIHiddenItem({0, 0, 0}, 1, 1), "unit pool empty!!");
    map2d::deleteAllIcons();
    EXPECT_EQ(map2d::iconPoolFreeUnits(), 32u);
    EXPECT_EQ(map2d::countIcons(), 0u);
    EXPECT_DEATH(map2d::INaviMapIcon::operator new(385), "unit size over!! allocatable unit size = 384, request size = 385");
}

// A map jump releases the templates of the map left and loads those of the next: twenty jumps
// in a row, each with icons copied from the templates, keep the 64-entry image table as full
// as after the first.
TEST_F(IconTest, TwentyMapJumpsKeepTheImageTableSteady)
{
    const int loaded = Emu2dImageTableCount();
    EXPECT_EQ(loaded, map2d::kTemplateCount - 1) << "every template but the last holds an image";
    for (int jump = 0; jump < 20; ++jump) {
        new map2d::NMITBox({0, 0, 0}, 1, jump);
        new map2d::NMICommon(5, {4096, 0, 0}, -1, 0);
        map2d::deleteAllIcons();
        map2d::releaseTownTemplates();
        map2d::releaseDungeonTemplates();
        map2d::releaseFieldTemplates();
        EXPECT_EQ(Emu2dImageTableCount(), 3) << "the common templates stay, jump " << jump;
        map2d::loadFieldTemplates();
        map2d::loadDungeonTemplates();
        map2d::loadTownTemplates();
        ASSERT_EQ(Emu2dImageTableCount(), loaded) << "jump " << jump;
    }
}

TEST_F(IconTest, TypeTableAndTemplates)
{
    struct Case {
        s32 type, cell, priority, tpl;
    };
    const Case cases[] = {
        {0, -1, 3277, map2d::kTplIconSheet},     {1, 1, 4096, map2d::kTplBoxes},
        {4, 3, 4096, map2d::kTplTownLandmarks},  {5, 0, 4096, map2d::kTplTownLandmarks},
        {9, 4, 4096, map2d::kTplTownLandmarks},  {10, 2, 4055, map2d::kTplWorldPlaces},
        {13, 4, 4096, map2d::kTplWorldPlaces},   {15, 14, 4096, map2d::kTplDungeonSheet},
        {16, -1, 3687, map2d::kTplVehicle0},     {21, -1, 3482, map2d::kTplVehicle5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map2d::iconCellOfType(c.type), c.cell) << c.type;
        EXPECT_EQ(map2d::iconPriorityOfType(c.type), c.priority) << c.type;
        EXPECT_EQ(map2d::iconTemplateOfType(c.type), c.tpl) << c.type;
    }
    EXPECT_EQ(map2d::vehicleIconType(3), 19);
    EXPECT_EQ(map2d::vehicleIconType(6), 23);
    EXPECT_DEATH(map2d::iconPriorityOfType(22), "FX32_MAX");
    map2d::releaseTownTemplates();
    EXPECT_DEATH(new map2d::NMICommon(5, {0, 0, 0}, -1, 0), "nmi_receipt_cell failed!! iconType_ = \\[ 5 \\]");
}

TEST_F(IconTest, BoxHiddenUntilItsCellIsVisited)
{
    map2d::NaviMap* map = prepare("field_00");
    // World (16, 0) on the 256 × 192 area: pixel (256, 144) → cell (18, 12).
    auto* box = new map2d::NMITBox({16 * 4096, 0, 0}, 1, 40);
    evt::FlagManager::set(1, 40);
    box->setHidden(false);
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
    EXPECT_EQ(box->cell.x, 256);
    EXPECT_EQ(box->cell.y, 144);
    EXPECT_TRUE(box->cell.hidden());
    EXPECT_EQ(box->cell.cell, 2);  // opened
    map->visit(18, 12);
    map2d::updateAllIconVisibility();
    EXPECT_FALSE(box->cell.hidden());
    // A closed box in a visited cell shows cell 1 until its flag arrives.
    auto* closed = new map2d::NMITBox({16 * 4096, 0, 0}, 1, 41);
    closed->setShown(true);
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
    EXPECT_EQ(closed->cell.cell, 1);
    evt::FlagManager::set(1, 41);
    map2d::notifyIconsFlag(1, 40);
    EXPECT_EQ(closed->cell.cell, 1);
    map2d::notifyIconsFlag(1, 41);
    EXPECT_EQ(closed->cell.cell, 2);
}

TEST_F(IconTest, WorldPlaceNeedsItsFlag)
{
    map2d::NaviMap* map = prepare("field_00");
    auto* place = new map2d::NMICommonWorld(11, {0, 0, 0}, 0, 0, 300);
    place->setHidden(false);
    map->visit(16, 12);
    map2d::updateAllIconPositions();
    map2d::updateAllIconVisibility();
    EXPECT_TRUE(place->cell.hidden());
    evt::FlagManager::set(0, 300);
    map2d::updateAllIconVisibility();
    EXPECT_FALSE(place->cell.hidden());
}

TEST_F(IconTest, VehicleDirectionsAndBoarding)
{
    evt::FlagManager::set(0, 901);
    const s32 rot[3] = {0, 0, 0};
    object::VehicleObject* ship = object::createVehicleObject(object::kDrennel, {0, 0, 0}, rot);
    auto* icon = new map2d::NMIVehicle(ship);
    struct Case {
        s32 angle, direction;
    };
    for (const Case c : {Case{0xE000, 7}, Case{0x1FFF, 0}, Case{0x2000, 1}, Case{0x9FFF, 4}, Case{0xFFFF, 7}}) {
        ship->rotation[1] = c.angle;
        icon->updatePosition();
        EXPECT_EQ(icon->direction, c.direction) << std::hex << c.angle;
        EXPECT_EQ(icon->cell.sequence, c.direction);
    }
    EXPECT_FALSE(icon->cell.hidden());  // shown at creation
    icon->updateVisibility();
    EXPECT_TRUE(icon->cell.hidden());  // until the map shows its icons
    map2d::setAllIconsHidden(false);
    map2d::updateAllIconVisibility();
    EXPECT_FALSE(icon->cell.hidden());

    auto* player = new object::PCObject("player", -1);
    auto* me = new map2d::NMIPlayer(player);
    me->setHidden(false);
    auto* bird = new map2d::NMIVehicleWayfowl(ship);
    map2d::setAllIconsBoarding(true, 0);
    map2d::updateAllIconVisibility();
    EXPECT_TRUE(me->cell.hidden());
    EXPECT_TRUE(icon->cell.animating);
    EXPECT_FALSE(bird->cell.animating);
    map2d::setAllIconsBoarding(false, 0);
    map2d::updateAllIconVisibility();
    EXPECT_FALSE(me->cell.hidden());
    EXPECT_FALSE(icon->cell.animating);
    // An unavailable vehicle's icon stays hidden.
    evt::FlagManager::clear(0, 901);
    map2d::setAllIconsHidden(false);
    map2d::updateAllIconVisibility();
    EXPECT_TRUE(icon->cell.hidden());
}

// Deletes itself when asked to update its position.
class SelfDeleting : public map2d::INaviMapIcon {
public:
    explicit SelfDeleting(int* calls) : m_calls(calls) {}
    void updatePosition() override
    {
        ++*m_calls;
        delete this;
    }
    void updateVisibility() override {}
    void setHidden(bool) override {}

private:
    int* m_calls;
};

TEST_F(IconTest, AnIconDeletingItselfDoesNotStopTheWalk)
{
    int calls = 0;
    new SelfDeleting(&calls);
    new SelfDeleting(&calls);
    auto* hidden = new map2d::NMIHiddenItem({0, 0, 0}, 1, 5);
    new SelfDeleting(&calls);
    map2d::updateAllIconPositions();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(map2d::countIcons(), 1u);
    EXPECT_EQ(map2d::iconPoolFreeUnits(), 31u);
    hidden->setShown(true);
    evt::FlagManager::set(1, 5);
    map2d::notifyIconsFlag(1, 5);
    EXPECT_EQ(hidden->found, 1);
    EXPECT_EQ(hidden->shown, 0);
    map2d::updateAllIconVisibility();
    EXPECT_TRUE(hidden->cell.hidden());
}

// Hiding and showing all icons reaches a hidden item like any other, while its own cell
// stays hidden whatever it holds.
TEST_F(IconTest, HiddenItemFollowsHideAllButNeverDraws)
{
    auto* item = new map2d::NMIHiddenItem({0, 0, 0}, 1, 7);
    EXPECT_EQ(item->shown, 0);
    struct Step {
        void (*apply)();
        u8 shown;
    };
    const Step steps[] = {
        {[] { map2d::setAllIconsHidden(false); }, 1},
        {[] { map2d::setAllIconsHidden(true); }, 0},
        {[] { map2d::setAllIconsShown(true); }, 1},
        {[] { map2d::setAllIconsShown(false); }, 0},
    };
    for (const Step& step : steps) {
        step.apply();
        EXPECT_EQ(item->shown, step.shown);
        map2d::updateAllIconVisibility();
        EXPECT_TRUE(item->cell.hidden());
    }
    EXPECT_EQ(item->found, 0);
}

TEST_F(IconTest, PlacementFilesCreateTheirIcons)
{
    orvtool::NaviDungeonDesc d;
    d.area = navitest::Area();
    d.boxCount = 2;
    d.stairsCount = 1;
    d.gatedBoxCount = 2;
    d.exitX = 3;
    d.gated[0] = {1, 1, 10, 600};
    d.gated[1] = {2, 2, 11, 601};
    auto archive = standardArchive(768);
    archive.maps["d05_00"].placement = orvtool::WriteNaviDungeon(d);
    tree.put("NAVIMAP.dat", orvtool::WriteNaviArchive(archive));
    map2d::releaseNaviMapData();
    map2d::openNaviMapData("/NAVIMAP.dat");
    map2d::loadDungeonTemplates();
    evt::FlagManager::set(0, 601);
    auto* map = new map2d::NaviMap();
    map2d::NaviMapSetUp s;
    std::snprintf(s.mapName, sizeof s.mapName, "d05_00");
    s.gatedBoxesAllowed = 1;
    map->load(&s);
    EXPECT_EQ(map2d::countIcons(), 2u + 1u + 1u + 1u);  // boxes, stairs, exit, the gated box whose flag is on
}

}  // namespace
