// The map view's icons by place kind, over written navigation-map and place-list archives and
// vehicles set in the menu host's "vehicle" node: on a world field the party's icon and the
// icons of the vehicles that are made, may be used and stay on that field, with the field's
// world marks hidden; in a town the town's mark and a mark for each such vehicle at the place
// the vehicle node keeps for it, and nothing else shown. The lower screen's planes and BG
// order while the view is open, and the world-mark suppression left off when the view of a
// field or a town closes (only a dungeon's comes back). On closing on a field, the vehicles'
// icons come back by kind.
#include <gtest/gtest.h>

#include <typeinfo>
#include <vector>

#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/bg_layers.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/task/user/map2d/navi_fixture.h"
#include "tools/farsee/farsee_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"

namespace {

using world::MSSFarsee;
constexpr s32 kOne = 4096;

// The vehicles: each made or not, where it stays, whether its flag makes it usable, and
// whether the view of field 1 (or a town on it) shows it.
struct VehicleCase {
    s32 type;
    bool made;
    s32 stays;
    u32 flag;  // the flag of bank 0 that makes it usable; 0: left off
    bool shown;
    FixedVec3 objectAt;  // where the object stands
    FixedVec3 keptAt;    // where the vehicle node keeps it
};
const VehicleCase kVehicles[] = {
    {object::kHover, true, 1, 900, true, {30 * kOne, 0, 20 * kOne}, {-60 * kOne, 0, 50 * kOne}},
    {object::kDrennel, false, 1, 901, false, {}, {}},
    {object::kOmbrask, true, 2, 906, false, {-20 * kOne, 0, 10 * kOne}, {70 * kOne, 0, -40 * kOne}},
    {object::kWayfowl, true, 1, 0, false, {10 * kOne, 0, -30 * kOne}, {-30 * kOne, 0, -70 * kOne}},
    {object::kBlackWayfowl, true, 1, 908, true, {-40 * kOne, 0, -20 * kOne}, {90 * kOne, 0, 60 * kOne}},
};

template <typename T>
std::vector<T*> iconsOf()
{
    std::vector<T*> out;
    for (map2d::INaviMapIcon* i = map2d::INaviMapIcon::dgsllHead(); i; i = i->dgsllGetNext())
        if (auto* t = dynamic_cast<T*>(i)) out.insert(out.begin(), t);
    return out;
}

std::vector<map2d::NMICommon*> plainCommons()
{
    std::vector<map2d::NMICommon*> out;
    for (map2d::NMICommon* c : iconsOf<map2d::NMICommon>())
        if (typeid(*c) == typeid(map2d::NMICommon)) out.push_back(c);
    return out;
}

// The vehicle object of a type, without a model.
object::VehicleObject* makeVehicle(s32 type)
{
    switch (type) {
    case object::kHover: return new object::VOHover("vehicle_00", 100);
    case object::kOmbrask: return new object::VOOmbrask("vehicle_03", 103);
    case object::kWayfowl: return new object::VOWayfowl("vehicle_04", 104);
    default: return new object::VOBlackWayfowl("vehicle_05", 105);
    }
}

class FarseeIconsTest : public navitest::NaviFixture {
protected:
    void SetUp() override
    {
        NaviFixture::SetUp();
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Emu2dReleaseAllBgScreens();
        sys2d::Manager::instance().initialize(false);
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(&ignoreSound);
        DGSFadeReset();
        tree.put("morvo_farseeo.msd", msdtool::WriteMsd({{61010, {u"Shore"}}, {61011, {u"Woods"}}}));
        page_.setMenu(&host_);
        page_.setReturnPage(&host_.pages[world::MenuPageHost::kPageMagic]);
        player_ = new object::PCObject("player", -1);
        player_->moSetPosition({5 * kOne, 0, 5 * kOne});
        host_.root.player = player_;
        host_.root.naviMapEnabled = 1;

        // Field 1 with two world marks, both flags on.
        auto archive = standardArchive();
        orvtool::NaviWorldDesc w;
        w.area = {512, 384, 0, 0};
        w.recordCount = 2;
        w.records[0] = {40, -30, 0, 20};
        w.records[1] = {-100, 60, 1, 21};
        archive.maps["field_01_00"].placement = orvtool::WriteNaviWorld(w);
        open(archive);
        map2d::loadFieldTemplates();
        evt::FlagManager::set(0, 20);
        evt::FlagManager::set(0, 21);
        const std::vector<u8> fields[3] = {orvtool::WriteFarseePlaceList('f', 0, {}),
                                           orvtool::WriteFarseePlaceList('f', 1, {{1, 61010}, {2, 61011}}),
                                           orvtool::WriteFarseePlaceList('f', 2, {})};
        tree.put("FARSEE.dat", orvtool::WriteFarseeArchive(
                                   {}, fields, orvtool::WriteFarseeTownTable({{0, 1, 12 * kOne, -8 * kOne}})));

        for (const VehicleCase& v : kVehicles) {
            if (v.flag) evt::FlagManager::set(0, v.flag);
            host_.vehicleNode.wscSetVehicleStayingMap(v.type, v.stays);
            host_.vehicleNode.wscSetVehiclePosition(v.type, v.keptAt);
            if (!v.made) continue;
            object::VehicleObject* o = makeVehicle(v.type);
            o->moSetPosition(v.objectAt);
            host_.vehicleNode.wscSetVehicleObject(v.type, o);
            vehicles_[v.type] = o;
        }
    }
    void TearDown() override
    {
        if (started_) page_.mssTerminate();
        host_.root.player = nullptr;
        for (const VehicleCase& v : kVehicles) host_.vehicleNode.wscSetVehicleObject(v.type, nullptr);
        object::deleteAllMapObjects();
        Emu2dReleaseAllBgScreens();
        map2d::setWorldMarkSuppress(false);
        NaviFixture::TearDown();
        sys2d::Manager::instance().initialize(false);
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(nullptr);
    }
    static void ignoreSound(u32, u32) {}

    void start(const char* map, const char* naviMap)
    {
        host_.root.wscSetMapName(map);
        prepare(naviMap);
        // Something else on the lower screen before: its own BG order and planes.
        GX_SetSubVisiblePlanes(GX_PLANEMASK_BG1);
        Sub2dSetBg0Priority(3);
        Sub2dSetBg1Priority(0);
        Sub2dSetBg2Priority(1);
        Sub2dSetBg3Priority(2);
        map2d::setWorldMarkSuppress(true);
        page_.mssInitialize();
        started_ = true;
    }
    // Cancel, then the fades and the page's steps until it hands back to the magic page.
    void leave()
    {
        page_.onActivated(MSSFarsee::kWidgetCancel);
        for (int i = 0; i < 40 && host_.bridgedTo == nullptr; ++i) {
            DGSFadeUpdate();
            page_.mssUpdate();
        }
        ASSERT_EQ(host_.bridgedTo, &host_.pages[world::MenuPageHost::kPageMagic]);
    }
    static void ExpectLowerScreenForTheView()
    {
        const GxEngineState& sub = GxGetEngineState(1);
        EXPECT_EQ(sub.visiblePlanes, GX_PLANEMASK_BG0 | GX_PLANEMASK_BG1 | GX_PLANEMASK_BG2 | GX_PLANEMASK_BG3 |
                                         GX_PLANEMASK_OBJ);
        EXPECT_EQ(sub.bgPriority[0], 1);
        EXPECT_EQ(sub.bgPriority[1], 2);
        EXPECT_EQ(sub.bgPriority[2], 3);
        EXPECT_EQ(sub.bgPriority[3], 0);
    }

    menutest::FakeMenuHost host_;
    MSSFarsee page_;
    object::PCObject* player_ = nullptr;
    object::VehicleObject* vehicles_[6] = {};
    bool started_ = false;
};

TEST_F(FarseeIconsTest, AFieldShowsThePartyAndTheUsableVehiclesStayingThereButNoWorldMark)
{
    start("f01", "field_01");
    ASSERT_EQ(page_.places().kind, 1u);
    ExpectLowerScreenForTheView();
    EXPECT_FALSE(map2d::isWorldMarkSuppressed());

    const auto players = iconsOf<map2d::NMIPlayer>();
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->pco_, player_);
    EXPECT_FALSE(players[0]->cell.hidden()) << "the party's icon";
    std::vector<object::VehicleObject*> withIcon;
    for (map2d::NMIVehicle* v : iconsOf<map2d::NMIVehicle>()) {
        withIcon.push_back(v->obj_);
        EXPECT_FALSE(v->cell.hidden()) << "vehicle " << v->obj_->getType();
    }
    std::vector<object::VehicleObject*> want;
    for (const VehicleCase& v : kVehicles)
        if (v.shown) want.push_back(vehicles_[v.type]);
    EXPECT_EQ(withIcon, want) << "the hover and the black bird: the others are not made, stay elsewhere or are "
                                 "unusable";
    const auto marks = iconsOf<map2d::NMICommonWorld>();
    ASSERT_EQ(marks.size(), 2u);
    for (map2d::NMICommonWorld* m : marks) EXPECT_TRUE(m->cell.hidden()) << "world mark of flag " << m->flag;
    EXPECT_TRUE(plainCommons().empty());

    // Closing on the field: the field's suppression is not put back; the vehicles' icons
    // come back by kind.
    leave();
    EXPECT_FALSE(map2d::isWorldMarkSuppressed()) << "only a dungeon's suppression comes back";
    const auto hovers = iconsOf<map2d::NMIVehicleHover>();
    const auto birds = iconsOf<map2d::NMIVehicleBlackWayfowl>();
    ASSERT_EQ(hovers.size(), 1u);
    ASSERT_EQ(birds.size(), 1u);
    EXPECT_EQ(hovers[0]->obj_, vehicles_[object::kHover]);
    EXPECT_EQ(birds[0]->obj_, vehicles_[object::kBlackWayfowl]);
    EXPECT_EQ(iconsOf<map2d::NMIVehicle>().size(), 2u);
    // The map is shown again on the lower screen with them; the black bird's icon then needs
    // its flag, the hover's does not ask for it again.
    EXPECT_FALSE(birds[0]->cell.hidden());
    EXPECT_FALSE(hovers[0]->cell.hidden());
    evt::FlagManager::clear(0, 908);
    evt::FlagManager::clear(0, 900);
    map2d::updateAllIconVisibility();
    EXPECT_TRUE(birds[0]->cell.hidden());
    EXPECT_FALSE(hovers[0]->cell.hidden());
}

TEST_F(FarseeIconsTest, ATownShowsOnlyItsMarkAndTheStayingVehiclesMarksWhereTheVehicleNodeKeepsThem)
{
    start("t00_00", "t00_00");
    ASSERT_EQ(page_.places().kind, 1u);
    ExpectLowerScreenForTheView();

    EXPECT_TRUE(iconsOf<map2d::NMIPlayer>().empty());
    EXPECT_TRUE(iconsOf<map2d::NMIVehicle>().empty());
    struct Mark {
        s32 type;
        FixedVec3 at;
    };
    std::vector<Mark> want{{map2d::kIconSheet, {12 * kOne, 0, -8 * kOne}}};
    for (const VehicleCase& v : kVehicles)
        if (v.shown) want.push_back({map2d::kIconVehicleFirst + v.type, v.keptAt});
    const auto commons = plainCommons();
    ASSERT_EQ(commons.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(commons[i]->type, want[i].type);
        EXPECT_EQ(commons[i]->position.x, want[i].at.x);
        EXPECT_EQ(commons[i]->position.z, want[i].at.z);
        EXPECT_EQ(commons[i]->sequence, 0);
        EXPECT_EQ(commons[i]->fixedCell, -1);
        EXPECT_FALSE(commons[i]->cell.hidden());
    }
    for (map2d::NMICommonWorld* m : iconsOf<map2d::NMICommonWorld>()) EXPECT_TRUE(m->cell.hidden());

    leave();
    EXPECT_FALSE(map2d::isWorldMarkSuppressed()) << "only a dungeon's suppression comes back";
}

}  // namespace
