// The magic page driven by activations: the caster's tabs in their fixed order, a spell the
// menu forbids is grey and refused, the map view spell pays its MP and starts the map view,
// and a whole-party spell is armed by its button and disarmed by a member press.
#include <gtest/gtest.h>

#include <vector>

#include "sound/bridge/snd_bridge.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "tools/msd/msd_writer.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/page/magic/mss_magic.h"

namespace {

using namespace itemtest;
using world::MSSMagic;

std::vector<u32> g_sounds;
void recordSound(u32, u32 index) { g_sounds.push_back(index); }
constexpr u32 kRefuse = 0, kConfirm = 1, kCursor = 3;
constexpr s32 kCure = 4001, kForbidden = 4002, kWholeCure = 4003, kMapView = 4023;
constexpr u8 kFieldBit = 1u << 5, kWholePartyBit = 1u << 3;

class MagicPageTest : public ItemTablesTest {
protected:
    void SetUp() override
    {
        ItemTablesTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        for (u32 id : {5u, 6u, 83u, 13u, u32(kCure), u32(kForbidden), u32(kWholeCure), u32(kMapView)}) {
            orvtool::AbilityDesc a;
            a.id = id;
            a.nameMessageId = 300 + id % 100;
            a.helpMessageId = 400 + id % 100;
            a.flags = 0x3;  // usable, learnable
            a.allowed = ~u64{0};
            abilities.push_back(a);
        }
        put("ability.bbd", orvtool::WriteAbilityTable(abilities));
        auto spell = [](s32 id, u8 cost, u8 flags) {
            orvtool::MagicDesc m;
            m.id = static_cast<s16>(id);
            m.mpCost = cost;
            m.flags = flags;
            return m;
        };
        put("magic_parameter.bbd",
            orvtool::WriteMagicTable({spell(kCure, 4, kFieldBit), spell(kForbidden, 4, kFieldBit),
                                      spell(kWholeCure, 6, kFieldBit | kWholePartyBit), spell(kMapView, 8, kFieldBit)}));
        common::AbilityData::instance().unload();
        common::AbilityData::instance().load();
        orvtool::MassWriter mass;
        efptool::ParticleParams p;
        p.groups = 1;
        p.heads = 1;
        p.duration = 1;
        p.life = 2;
        p.interval = 1;
        mass.add("e950.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(402, p, eldtest::SolidAnim(31, 31, 0, 31))})));
        put("EFFECT.dat", mass.build());
        eff::CEffectMng::instance().initialize(&scene_);
        SndBridgeInitialize();
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(&recordSound);
        g_sounds.clear();
        page_.setMenu(&host_);

        caster_ = pl::PlayerParty::instance().join(2, 0);
        caster_->getRecord()->level = 1;
        caster_->getMp() = {30, 40};
        for (s32 id : {83, 6}) caster_->getAbilityFlags().learnForced(id);
        caster_->getEquipment().books().book(0).clear();  // the book keeps its order between tests
        for (s32 id : {kCure, kForbidden, kWholeCure, kMapView}) caster_->learnMagicForced(id);
        host_.menuNode.setItemPermission(kForbidden, world::WSCMenu::kForbid);
    }
    void TearDown() override
    {
        if (started_) page_.mssTerminate();
        eff::CEffectMng::instance().destroyAllEffects();
        eff::CEffectMng::instance().unloadAll();
        eff::CEffectMng::instance().terminate();
        menuSetSoundHook(nullptr);
        SndBridgeTerminate();
        CTouchWidgetMng::instance().clear();
        ItemTablesTest::TearDown();
    }
    void start()
    {
        page_.mssInitialize();
        started_ = true;
        for (int i = 0; i < 4 && page_.phase() != MSSMagic::kSpells; ++i) page_.mssUpdate();
        ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
    }
    void press(s32 index)
    {
        page_.onActivated(world::kMagicWidgetSpell + index);
        page_.onActivated(world::kMagicWidgetSpell + index);
    }

    ds::sys3d::Scene scene_;
    menutest::FakeMenuHost host_;
    MSSMagic page_;
    pl::Player* caster_ = nullptr;
    bool started_ = false;
};

TEST_F(MagicPageTest, TabsFollowTheFixedOrderAndShowTheFirstSchool)
{
    start();
    ASSERT_EQ(page_.tabs().count, 2u);
    EXPECT_EQ(page_.tabs().tabs[0].ability, 6u);
    EXPECT_EQ(page_.tabs().tabs[1].ability, 83u);
    EXPECT_EQ(page_.tabs().tabs[2].ability, 0u);
    EXPECT_EQ(page_.book(), 0);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetTab + 1), nullptr);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetTab + 2), nullptr);
    // The second tab: the ninjutsu book, its selection back at the first spell.
    page_.onActivated(world::kMagicWidgetTab + 1);
    EXPECT_EQ(page_.book(), 6);
    EXPECT_EQ(page_.selected(), 0);
}

TEST_F(MagicPageTest, ThePageShowsPresetOneAndGivesTheFieldCameraBackOnLeaving)
{
    menutest::placeFieldCamera(host_);
    start();
    menutest::expectPresetView(1);
    page_.mssTerminate();
    started_ = false;
    menutest::expectFieldCameraBack(host_, true);
}

// Word 20 names the caster, words 21-24 the tabs' commands in tab order (empty past the last
// tab); leaving empties the command words.
TEST_F(MagicPageTest, WordSlotsNameTheCasterAndTheTabsCommands)
{
    DGSMessageInitialize();
    DGSClearWords();
    const std::vector<u8> file = msdtool::WriteMsd({{306, {u"White"}}, {383, {u"Ninja"}}, {305, {u"Black"}}});
    DGSMsd* msd = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "menu.msd");
    DGSSetWord(23, u"stale");
    start();
    EXPECT_EQ(std::u16string(DGSGetWord(20)), std::u16string(caster_->getName()));
    EXPECT_EQ(std::u16string(DGSGetWord(21)), u"White");
    EXPECT_EQ(std::u16string(DGSGetWord(22)), u"Ninja");
    EXPECT_EQ(std::u16string(DGSGetWord(23)), u"");
    EXPECT_EQ(std::u16string(DGSGetWord(24)), u"");
    page_.mssTerminate();
    started_ = false;
    for (u32 slot = 21; slot <= 24; ++slot) EXPECT_EQ(std::u16string(DGSGetWord(slot)), u"") << slot;
    DGSMsdRelease(msd);
}

// A spell held 30 frames is dragged; let go on another spell, the two change places in the
// book and the help follows the dropped spell.
TEST_F(MagicPageTest, ATouchHeldThirtyFramesDragsASpellOntoAnother)
{
    start();
    const auto frame = [&](bool touch, s16 x, s16 y) {
        menutest::touchInput(touch, x, y);
        page_.mssUpdate();
    };
    // Spell 0 at (2, 106), spell 2 at (306, 106), 152 x 40 each.
    for (int f = 1; f < world::kMagicDragHoldFrames; ++f) frame(true, 50, 120);
    EXPECT_EQ(page_.dragFrom(), -1) << "held one frame too few";
    frame(true, 50, 120);
    EXPECT_EQ(page_.dragFrom(), 0);
    frame(true, 350, 120);
    frame(true, 351, 120);
    EXPECT_EQ(page_.spellAt(0), kCure) << "nothing moves while held";
    EXPECT_EQ(page_.selected(), 2);
    g_sounds.clear();
    frame(false, 0, 0);
    EXPECT_EQ(page_.dragFrom(), -1);
    EXPECT_EQ(page_.spellAt(0), kWholeCure);
    EXPECT_EQ(page_.spellAt(1), kForbidden);
    EXPECT_EQ(page_.spellAt(2), kCure);
    EXPECT_EQ(page_.spellAt(3), kMapView);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetDragMarker), nullptr);
    menutest::resetTouchInput();
}

TEST_F(MagicPageTest, ASpellTheMenuForbidsIsGreyAndRefusedWithEnoughMp)
{
    start();
    EXPECT_TRUE(page_.canCastHere(kCure));
    EXPECT_FALSE(page_.canCastHere(kForbidden));
    press(1);
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse);
    EXPECT_EQ(page_.phase(), MSSMagic::kSpells);
    EXPECT_EQ(caster_->getMp().current, 30);
    press(0);
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(menutest::LastOf(g_sounds), kConfirm);
    EXPECT_EQ(page_.phase(), MSSMagic::kBuildTargets);
}

TEST_F(MagicPageTest, TheMapViewSpellPaysItsMpAndStartsTheMapView)
{
    start();
    press(3);
    EXPECT_EQ(caster_->getMp().current, 30 - 8);
    EXPECT_EQ(page_.phase(), MSSMagic::kMapView);
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(menutest::LastOf(g_sounds), kConfirm);
}

TEST_F(MagicPageTest, AWholePartySpellIsArmedByItsButtonAndDisarmedByAMember)
{
    start();
    press(2);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    ASSERT_NE(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetWholeParty), nullptr);
    EXPECT_FALSE(page_.allTargets());
    page_.onActivated(world::kMagicWidgetWholeParty);
    EXPECT_TRUE(page_.allTargets());
    ASSERT_FALSE(g_sounds.empty());
    EXPECT_EQ(menutest::LastOf(g_sounds), kCursor);
    EXPECT_EQ(caster_->getMp().current, 30);
    page_.onActivated(world::kMagicWidgetSpell + 0);
    EXPECT_FALSE(page_.allTargets());
    EXPECT_EQ(page_.target(), 0);
    EXPECT_EQ(caster_->getMp().current, 30);
    // A single-target spell has no such button.
    page_.onActivated(world::kMagicWidgetCancel);
    EXPECT_EQ(page_.phase(), MSSMagic::kEnterSpells);
    page_.mssUpdate();
    press(0);
    page_.mssUpdate();
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetWholeParty), nullptr);
}

// On the tabs, the pad's right moves the cursor to the next tab and its book is shown in the
// same frame (the spell list empties: the caster knows no spell of the second school); left
// brings the first book back, all before any decide.
TEST_F(MagicPageTest, MovingTheTabCursorShowsItsBookAtOnce)
{
    start();
    const auto frame = [&](u32 pad) {
        menutest::touchInput(false, 0, 0, pad);
        page_.mssUpdate();
    };
    frame(0);
    frame(ds::kPadA);  // cancel: back to the tabs
    frame(0);
    frame(0);
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetSpell), nullptr);
    frame(ds::kPadRight);
    EXPECT_EQ(page_.phase(), MSSMagic::kTabs);
    EXPECT_EQ(page_.book(), 6);
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetSpell), nullptr) << "the second book is empty";
    frame(0);
    frame(ds::kPadLeft);
    EXPECT_EQ(page_.book(), 0);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kMagicWidgetSpell), nullptr);
    menutest::resetTouchInput();
}

}  // namespace
