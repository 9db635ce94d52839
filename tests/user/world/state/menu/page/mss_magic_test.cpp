// The magic page driven by activations: the caster's tabs in their fixed order, a spell the
// menu forbids is grey and refused, the map view spell pays its MP and starts the map view,
// and a whole-party spell is armed by its button and disarmed by a member press.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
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
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "user/egs/message/msg_setup.h"
#include "system/ds/heap/ds_heap.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/page/effect_places.h"
#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/magic/mss_magic.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using namespace itemtest;
using world::MSSMagic;

std::vector<u32> g_sounds;
void recordSound(u32, u32 index) { g_sounds.push_back(index); }
constexpr u32 kRefuse = 0, kConfirm = 1, kCursor = 3;
constexpr s32 kCure = 4001, kForbidden = 4002, kWholeCure = 4003, kMapView = 4023, kTeleport = 4022, kWarp = 4512;
// Two spells the caster learns only where a test needs them: one that cures stone, frog and
// pig (and poison, bit 1), and one with an ability record but no magic record.
constexpr s32 kSoften = 4004, kNoRecord = 4005;
constexpr s32 kStone = 3, kFrog = 4, kPoison = 1, kPig = 12;
constexpr u8 kFieldBit = 1u << 5, kWholePartyBit = 1u << 3;
constexpr u16 kRecoveryBit = 1u << 0;  // the spells heal HP
// What the two cures show and play when cast from the page: effect 950's sub-index and the
// sound (archive, index), each a value of its own.
constexpr s32 kCureEffect = 5, kCureSoundArchive = 7, kCureSoundIndex = 4;
constexpr s32 kWholeCureEffect = 3, kWholeCureSoundArchive = 9, kWholeCureSoundIndex = 2;

// The host with a map view page: the page changes are only recorded.
class MagicPageHost : public menutest::FakeMenuHost {
public:
    world::MenuSubState* getPage(s32 id) override { return id == kPageFarsee ? &farsee : FakeMenuHost::getPage(id); }
    void changeSubState(world::MenuSubState* page) override
    {
        calls.push_back("change");
        changedTo = page;
    }
    world::MSSFarsee farsee;
    world::MenuSubState* changedTo = nullptr;
};

class MagicPageTest : public ItemTablesTest {
protected:
    void SetUp() override
    {
        ItemTablesTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        for (u32 id : {5u, 6u, 83u, 13u, u32(kCure), u32(kForbidden), u32(kWholeCure), u32(kMapView), u32(kTeleport),
                       u32(kWarp), u32(kSoften), u32(kNoRecord)}) {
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
            m.power = 20;
            m.fieldBits = kRecoveryBit;
            return m;
        };
        orvtool::MagicDesc cure = spell(kCure, 4, kFieldBit);
        cure.fieldEffect = kCureEffect;
        cure.soundArchive = kCureSoundArchive;
        cure.soundIndex = kCureSoundIndex;
        orvtool::MagicDesc wholeCure = spell(kWholeCure, 6, kFieldBit | kWholePartyBit);
        wholeCure.fieldEffect = kWholeCureEffect;
        wholeCure.soundArchive = kWholeCureSoundArchive;
        wholeCure.soundIndex = kWholeCureSoundIndex;
        orvtool::MagicDesc soften = spell(kSoften, 3, kFieldBit);
        soften.conditions = u64{1} << kStone | u64{1} << kFrog | u64{1} << kPig | u64{1} << kPoison;
        put("magic_parameter.bbd", orvtool::WriteMagicTable({cure, spell(kForbidden, 4, kFieldBit), wholeCure,
                                                             spell(kMapView, 8, kFieldBit), spell(kTeleport, 5, kFieldBit),
                                                             spell(kWarp, 7, kFieldBit), soften}));
        common::AbilityData::instance().unload();
        common::AbilityData::instance().load();
        orvtool::MassWriter mass;
        efptool::ParticleParams p;
        p.groups = 1;
        p.heads = 1;
        p.duration = 1;
        p.life = 2;
        p.interval = 1;
        // Effect 950's variants (the spells' effect sub-indices) all play record 402.
        std::vector<std::vector<u32>> ids(world::kMagicEffectPackage + 1);
        ids[world::kMagicEffectPackage] = std::vector<u32>(8, 402);
        mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable(ids)));
        mass.add("e950.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(402, p, eldtest::SolidAnim(31, 31, 0, 31))})));
        put("EFFECT.dat", mass.build());
        eff::CEffectMng::instance().initialize(&scene_);
        eff::CEffectMng::instance().loadResident(0);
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
    MagicPageHost host_;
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

// The magic page on the real text layer, driven by the pad: the tab names centred at
// (44 + 84 i, 302) on the upper screen; each spell's name 24 points into its frame and
// centred on the line 20 points down, moving with the list's scroll, grey when it cannot be
// cast here; the selected spell's help at (24, 88). On the target screen the spell's name is
// centred on y 35 and its help on y 49, both from x 24.
class MagicPageTextTest : public MagicPageTest {
protected:
    void SetUp() override
    {
        MagicPageTest::SetUp();
        texts_.emplace(std::vector<msdtool::Message>{{306, {u"White"}}, {383, {u"Ninja"}}, {301, {u"Cure"}},
                                                     {302, {u"Hex"}}, {303, {u"Mend"}}, {323, {u"Sight"}},
                                                     {401, {u"Heals"}}, {403, {u"Heals all"}}});
    }
    void TearDown() override
    {
        MagicPageTest::TearDown();
        menutest::resetTouchInput();
        texts_.reset();
    }
    void frame(u32 pad = 0)
    {
        menutest::touchInput(false, 0, 0, pad);
        page_.mssUpdate();
    }
    void pressPad(u32 pad)
    {
        frame(pad);
        frame();
    }
    static bool centredOn(const menutest::TextRun& r, s32 x, s32 y)
    {
        return std::abs(r.x + r.width / 2 - x) <= 1 && r.y + r.height / 2 == y;
    }
    std::optional<menutest::MenuTextLayer> texts_;
};

TEST_F(MagicPageTextTest, TabsSpellsAndHelpStandAtTheirPlaces)
{
    start();
    const struct {
        const char* name;
        s32 tab;
    } tabs[] = {{"White", 0}, {"Ninja", 1}};
    for (const auto& t : tabs) {
        const auto r = menutest::findTextRun(t.name);
        ASSERT_TRUE(r) << t.name;
        EXPECT_EQ(r->engine, 0) << t.name;
        EXPECT_TRUE(centredOn(*r, 44 + 84 * t.tab, 302)) << t.name << " at " << r->x << "," << r->y;
    }
    const struct {
        const char* name;
        s32 index;
        u32 colour;
    } spells[] = {{"Cure", 0, 1}, {"Hex", 1, 12}, {"Mend", 2, 1}, {"Sight", 3, 1}};
    for (const auto& c : spells) {
        SCOPED_TRACE(c.name);
        const s32 x = (c.index % 3) * 152 + 2, y = (c.index / 3) * 40 + 106;
        const auto r = menutest::findTextRunAt(c.name, x + 24, y + 20);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->engine, 1);
        EXPECT_EQ(r->colour, Emu2dTextColour(c.colour));
        EXPECT_NE(r->flags & EMU2D_TEXT_CLIP_BAND_V, 0u) << "moves with the list";
    }
    const auto help = menutest::findTextRun("Heals");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->engine, 0);
    EXPECT_EQ(help->x, 24);
    EXPECT_EQ(help->y, 88);

    pressPad(ds::kPadB);  // cure: the target screen
    for (int i = 0; i < 3 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    EXPECT_TRUE(menutest::findTextRunAt("Cure", 24, 35));
    EXPECT_TRUE(menutest::findTextRunAt("Heals", 24, 49));
}

// On the tabs the cursor sound plays on every left or right press, also where the cursor
// cannot go further; L and R go to the previous and the next member who may open the page.
TEST_F(MagicPageTextTest, TabPressesSoundEvenAtTheEndAndLAndRChangeTheCaster)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    frame();  // the tabs' pad hook is in place from the next frame
    g_sounds.clear();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab + 1);
    pressPad(ds::kPadLeft);
    pressPad(ds::kPadLeft);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab);
    u32 cursorSounds = 0;
    for (u32 s : g_sounds) cursorSounds += s == kCursor ? 1 : 0;
    EXPECT_EQ(cursorSounds, 4u);
    ASSERT_EQ(page_.caster(), 0);
    pressPad(ds::kPadR);
    EXPECT_EQ(page_.caster(), 2) << "R: the next member who knows magic";
    pressPad(ds::kPadL);
    EXPECT_EQ(page_.caster(), 0) << "L: the previous one";
}

// On the spell list every pad move selects the spell it moves to: its help shows at once, one
// cursor sound, and a single decide then takes that spell to its targets.
TEST_F(MagicPageTextTest, APadMoveOnTheSpellListSelectsTheSpellAtOnce)
{
    start();
    frame();  // the list's pad hook is in place from the next frame
    ASSERT_EQ(page_.selected(), 0);
    g_sounds.clear();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    EXPECT_EQ(page_.selected(), 2);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor, kCursor})) << "one cursor sound a move";
    const auto help = menutest::findTextRun("Heals all");
    ASSERT_TRUE(help) << "the moved-to spell's help";
    EXPECT_EQ(help->y, 88);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    EXPECT_EQ(page_.phase(), MSSMagic::kTargets);
    EXPECT_TRUE(menutest::findTextRunAt("Mend", 24, 35)) << "the whole-party cure's target screen";
}

// A cast shows effect 950 with the spell's own sub-index and plays the spell's own sound, at
// one place for a member and at every place for the whole party. Driven by the pad: decide on
// Cure, decide on the first member (the cast); back, right twice to Cure-all, decide, then the
// whole-party button armed and pressed by touch.
TEST_F(MagicPageTextTest, ACastShowsTheSpellsEffectAndPlaysItsSound)
{
    const auto hurt = [](pl::Player* p) {
        p->getRecord()->hpLevel = 1;
        p->getRecord()->baseHp = 100;
        p->getHp() = {10, 100};
        for (u8& stat : p->getRecord()->baseStats) stat = 10;  // something to heal with
        p->updateStats();
        p->getMp() = {30, 40};
    };
    hurt(caster_);
    start();
    const auto variants = [] {
        std::vector<u16> out;
        eff::CEffectMng& m = eff::CEffectMng::instance();
        for (u32 i = 0; i < eff::CEffectMng::kEffectSlots; ++i)
            if (m.slot(i).active) out.push_back(m.slot(i).variant);
        return out;
    };
    const auto soundsAsked = [](u32 archive, u32 index) {
        int n = 0;
        for (int i = 0; i < kSndBridgeSlotCount; ++i)
            if (SndBridgeGetSlot(i)->request == (SND_REQUEST_SE | index << 16 | archive)) ++n;
        return n;
    };
    frame();
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    ASSERT_TRUE(variants().empty());
    frame();  // the targets' pad hook is in place from the next frame
    pressPad(ds::kPadB);  // the cast on the first member
    ASSERT_GT(caster_->getHp().current, 10) << "the cast took";
    EXPECT_EQ(variants(), (std::vector<u16>{kCureEffect}));
    EXPECT_EQ(soundsAsked(kCureSoundArchive, kCureSoundIndex), 1);
    SndBridgeUpdate();
    eff::CEffectMng::instance().destroyAllEffects();
    caster_->getMp() = {30, 40};  // the cast's refresh recounts the member's MP from its record

    pressPad(ds::kPadA);
    for (int i = 0; i < 3 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_EQ(page_.spellAt(page_.selected()), kWholeCure);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    hurt(caster_);
    for (int i = 0; i < 2; ++i) {  // arm, then cast
        menutest::touchInput(true, 60, 172);
        page_.mssUpdate();
        frame();
    }
    ASSERT_GT(caster_->getHp().current, 10) << "the cast took";
    EXPECT_EQ(variants(), std::vector<u16>(5, kWholeCureEffect));
    EXPECT_EQ(soundsAsked(kWholeCureSoundArchive, kWholeCureSoundIndex), 1) << "one sound for the five places";
}

// A cast places effect 950 at the target's place, (-20, -8 - 11 x place, -160), or at each of
// the five places, present or not, for a whole-party cast. Driven by the pad and touches:
// decide on Cure, the third place's row ((120, 150), 358 x 44) touched to choose it and again
// to cast; then back to the list, right and decide on Cure-all, and its whole-party button
// ((2, 62), 118 x 220) touched to arm and again to cast.
TEST_F(MagicPageTextTest, ACastsEffectsStandAtTheTargetsPlaceOrAtEveryPlace)
{
    const auto hurt = [](pl::Player* p) {
        p->getRecord()->level = 1;
        p->getRecord()->hpLevel = 1;
        p->getRecord()->baseHp = 100;
        p->getHp() = {10, 100};
        for (u8& stat : p->getRecord()->baseStats) stat = 10;  // something to heal with
        p->updateStats();
    };
    hurt(caster_);
    pl::Player* other = pl::PlayerParty::instance().join(3, 2);
    hurt(other);
    start();
    const auto tap = [&](s16 x, s16 y) {
        menutest::touchInput(true, x, y);
        page_.mssUpdate();
        frame();
    };
    const auto places = menutest::activeEffectPlaces;
    const auto at = menutest::memberEffectPlace;
    frame();
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    tap(299, 172);
    ASSERT_EQ(page_.target(), 2);
    ASSERT_TRUE(places().empty());
    tap(299, 172);
    ASSERT_GT(other->getHp().current, 10) << "the cast took";
    EXPECT_EQ(places(), (std::vector<menutest::EffectPlace>{at(2)}));
    eff::CEffectMng::instance().destroyAllEffects();

    pressPad(ds::kPadA);
    for (int i = 0; i < 3 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
    frame();  // the list's pad hook is in place from the next frame
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_EQ(page_.spellAt(page_.selected()), kWholeCure);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    hurt(caster_);
    hurt(other);
    tap(60, 172);
    ASSERT_TRUE(page_.allTargets());
    tap(60, 172);
    ASSERT_GT(caster_->getHp().current, 10) << "the cast took";
    EXPECT_EQ(places(), (std::vector<menutest::EffectPlace>{at(0), at(1), at(2), at(3), at(4)}));
}

// The two spells that move the party pay their MP, copy the return point's map into the
// field's map name and leave the menu with their own codes: 4 for 4022, 3 for 4512. Driven by
// the pad: 4022 is the fifth white spell; 4512 the first black one, on the second tab.
TEST_F(MagicPageTextTest, TheMovingSpellsPayTheirMpAndLeaveWithTheirOwnCodes)
{
    world::WSCMapJump jump;
    const s32 facing[3] = {0, 0, 0};
    jump.wscSetJumpTarget("f02", FixedVec3{}, facing);
    host_.root.wscRegisterNode(&jump, "wscmj");
    caster_->getAbilityFlags().learnForced(5);  // tabs: white, black, ninja
    caster_->getEquipment().books().book(1).clear();
    caster_->learnMagicForced(kTeleport);
    caster_->learnMagicForced(kWarp);
    const struct {
        s32 spell;
        u32 tabRights;  // pad presses along the tabs
        u32 downs, rights;  // to the spell on the list
        s32 action;
        s32 mpLeft;
    } cases[] = {{kTeleport, 0, 1, 1, 4, 30 - 5}, {kWarp, 1, 0, 0, 3, 30 - 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spell);
        caster_->getMp() = {30, 40};
        host_.root.wscSetMapName("t00_00");
        host_.action = 0;
        host_.value = 0;
        start();
        frame();
        if (c.tabRights) {
            pressPad(ds::kPadA);  // to the tabs
            for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
            frame();
            for (u32 k = 0; k < c.tabRights; ++k) pressPad(ds::kPadRight);
            pressPad(ds::kPadB);
            for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
            frame();
        }
        for (u32 k = 0; k < c.downs; ++k) pressPad(ds::kPadDown);
        for (u32 k = 0; k < c.rights; ++k) pressPad(ds::kPadRight);
        ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
        ASSERT_EQ(page_.spellAt(page_.selected()), c.spell);
        pressPad(ds::kPadB);
        EXPECT_EQ(host_.action, c.action);
        EXPECT_EQ(host_.value, c.spell);
        EXPECT_EQ(caster_->getMp().current, c.mpLeft);
        EXPECT_STREQ(host_.root.wscGetMapName(), "f02");
        EXPECT_EQ(menutest::LastOf(g_sounds), kConfirm);
        page_.mssTerminate();
        started_ = false;
    }
    caster_->getAbilityFlags().forget(5);
}

// Where the cursor comes back to: cancelling the targets returns to the spell that was chosen;
// cancelling the list puts the cursor on the shown book's tab; a touch on another tab from the
// list shows that book at once with its first spell's help; L and R put the cursor on tab 0.
TEST_F(MagicPageTextTest, TheCursorComesBackToTheChosenSpellAndToTheShownTab)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    caster_->getAbilityFlags().forget(5);  // tabs: white, ninja
    caster_->getEquipment().books().book(6).clear();
    caster_->learnMagicForced(4901);  // a ninja art without a record: the second tab's only entry
    start();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);  // Mend, index 2
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetSpell + 2);
    EXPECT_EQ(page_.selected(), 2);

    // A touch on the ninja tab (2 + 84, 286), 84 x 32, from the list.
    g_sounds.clear();
    menutest::touchInput(true, 128, 300);
    page_.mssUpdate();
    frame();
    EXPECT_EQ(page_.book(), 6);
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_FALSE(menutest::findTextRun("Cure")) << "the white spells are gone at once";
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab + 1) << "the ninja tab";
    frame();
    pressPad(ds::kPadR);
    ASSERT_EQ(page_.caster(), 2);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab);
}

// Casting on a member other than the first keeps the cursor and the highlight on that member's
// row when the target screen is drawn again.
TEST_F(MagicPageTextTest, AfterACastTheHighlightStaysOnTheTarget)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 1);
    second->getRecord()->level = 1;
    second->getRecord()->hpLevel = 1;
    second->getRecord()->baseHp = 100;
    second->getHp() = {5, 100};
    for (u8& stat : caster_->getRecord()->baseStats) stat = 10;  // something to heal with
    caster_->updateStats();
    start();
    frame();
    pressPad(ds::kPadB);  // Cure
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    frame();
    pressPad(ds::kPadDown);
    ASSERT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetSpell + 1);
    pressPad(ds::kPadB);
    EXPECT_GT(second->getHp().current, 5) << "cast";
    frame();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    EXPECT_EQ(w.getFocusedId(), world::kMagicWidgetSpell + 1);
    for (s32 row = 0; row < 5; ++row) {
        const CTouchWidget* r = w.findWidget(world::kMagicWidgetSpell + row);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ((r->flags & kTwHighlighted) != 0, row == 1) << row;
    }
}

// A spell whose ability record does not allow one of the caster's conditions is refused,
// though the menu allows it and the MP are there.
TEST_F(MagicPageTest, ASpellTheCastersConditionsForbidIsRefused)
{
    constexpr s32 kCondition = 7;
    std::vector<orvtool::AbilityDesc> abilities;
    for (u32 id : {6u, 83u, u32(kCure)}) {
        orvtool::AbilityDesc a;
        a.id = id;
        a.flags = 0x3;
        a.allowed = id == u32(kCure) ? ~(u64{1} << kCondition) : ~u64{0};
        abilities.push_back(a);
    }
    put("ability.bbd", orvtool::WriteAbilityTable(abilities));
    common::AbilityData::instance().unload();
    common::AbilityData::instance().load();
    caster_->getConditions().set(kCondition);
    start();
    g_sounds.clear();
    press(0);
    EXPECT_EQ(page_.phase(), MSSMagic::kSpells);
    EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse);
}

// The map view spell cast by the second caster: the page waits for both screens to be black
// (30 frames) and, with the host's wait set, for every menu model; then it names this caster
// as the selected member and makes the map view current, itself the return page.
TEST_F(MagicPageTextTest, TheMapViewSpellWaitsForTheFadeAndTheModelsAndKeepsItsCaster)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    second->getEquipment().books().book(0).clear();
    second->learnMagicForced(kMapView);
    host_.member = 0;
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    frame();
    pressPad(ds::kPadR);
    ASSERT_EQ(page_.caster(), 2);
    second->getMp() = {20, 40};
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    frame();
    ASSERT_EQ(page_.spellAt(page_.selected()), kMapView);
    host_.setModelWait(true);
    frame(ds::kPadB);  // decided on release
    menutest::touchInput(false, 0, 0, 0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSMagic::kMapView);
    EXPECT_EQ(second->getMp().current, 20 - 8);
    for (int f = 0; f < 29; ++f) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    EXPECT_FALSE(dgs::FadeRecord(0).isFadedOut()) << "29 frames";
    DGSFadeUpdate();
    ASSERT_TRUE(dgs::FadeRecord(0).isFadedOut()) << "30 frames";
    ASSERT_TRUE(dgs::FadeRecord(1).isFadedOut());
    host_.models[3].state = 5;  // still loading
    page_.mssUpdate();
    EXPECT_EQ(host_.changedTo, nullptr) << "a model still loads";
    host_.models[3].state = world::kModelStateIdle;
    page_.mssUpdate();
    EXPECT_EQ(host_.changedTo, &host_.farsee);
    EXPECT_EQ(host_.farsee.returnPage(), &page_);
    EXPECT_EQ(host_.member, 2u);
    DGSFadeReset();
}

// Armed for the whole party, the target walks the present members one a frame (orders 0, 1
// and 3 here, wrapping) while the highlight stays on the whole-party button. Driven by the pad:
// decide twice on Cure-all, then a touch on the button ((2, 62), 118 x 220) arms it.
TEST_F(MagicPageTextTest, AnArmedWholePartyCastWalksThePresentMembersUnderItsButton)
{
    for (const auto& [character, order] : {std::pair{3u, 1}, std::pair{4u, 3}}) {
        pl::Player* p = pl::PlayerParty::instance().join(character, order);
        p->getRecord()->level = 1;
    }
    start();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_EQ(page_.spellAt(page_.selected()), kWholeCure);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    menutest::touchInput(true, 60, 172);
    page_.mssUpdate();
    frame();
    ASSERT_TRUE(page_.allTargets());
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto highlighted = [&](s32 id) {
        const CTouchWidget* r = w.findWidget(id);
        return r && (r->flags & kTwHighlighted) != 0;
    };
    std::vector<u32> walked;
    for (int f = 0; f < 4; ++f) {
        frame();
        walked.push_back(page_.target());
        EXPECT_TRUE(highlighted(world::kMagicWidgetWholeParty)) << f;
        for (s32 row = 0; row < 5; ++row) EXPECT_FALSE(highlighted(world::kMagicWidgetSpell + row)) << f << " " << row;
    }
    const u32 first = walked[0];
    const std::vector<u32> cycle = {0, 1, 3};
    const auto at = std::find(cycle.begin(), cycle.end(), first);
    ASSERT_NE(at, cycle.end());
    for (size_t k = 0; k < walked.size(); ++k)
        EXPECT_EQ(walked[k], cycle[(static_cast<size_t>(at - cycle.begin()) + k) % 3]) << k;
}

// A cast on one member waits for that member's menu model only: a press while it is busy is
// ignored, a busy model elsewhere does not hold it up.
TEST_F(MagicPageTextTest, ACastWaitsForTheTargetsModelOnly)
{
    caster_->getRecord()->hpLevel = 1;
    caster_->getRecord()->baseHp = 100;
    for (u8& stat : caster_->getRecord()->baseStats) stat = 10;
    caster_->updateStats();
    start();
    frame();
    pressPad(ds::kPadB);  // Cure
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    frame();
    caster_->getHp() = {10, 100};
    // The page's update moves the records on after its input: a busy state is set between the
    // press and its release, the frame that decides.
    frame(ds::kPadB);
    host_.models[0].state = 5;
    frame();
    EXPECT_EQ(caster_->getHp().current, 10) << "the target's model is busy";
    frame(ds::kPadB);
    host_.models[0].state = world::kModelStateIdle;
    host_.models[2].state = 5;
    frame();
    EXPECT_GT(caster_->getHp().current, 10) << "another member's model does not hold the cast";
}

// The spell list scrolls over rows of three spells, 40 points a row: its content is 40 per
// started row.
TEST_F(MagicPageTest, TheSpellListsContentIsFortyPointsAStartedRowOfThree)
{
    const struct {
        std::vector<s32> spells;
        s32 content;
    } cases[] = {
        {{kCure}, 40},
        {{kCure, kForbidden, kWholeCure}, 40},
        {{kCure, kForbidden, kWholeCure, kMapView}, 80},
        {{kCure, kForbidden, kWholeCure, kMapView, kTeleport, kWarp}, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spells.size());
        caster_->getEquipment().books().book(0).clear();
        for (s32 id : c.spells) caster_->learnMagicForced(id);
        start();
        EXPECT_EQ(CTouchWidgetMng::instance().listContentHeight, c.content);
        EXPECT_EQ(CTouchWidgetMng::instance().listY, 106);
        EXPECT_EQ(CTouchWidgetMng::instance().listHeight, 176);
        page_.mssTerminate();
        started_ = false;
    }
}

// On the target screen each present member's row, at y 70 + 44 x order, shows its name and
// level block from x 192 (the level label 16 lower) and its HP line from x 280.
TEST_F(MagicPageTextTest, TargetRowsShowTheNameBlockAndTheHpLineAtTheirColumns)
{
    texts_.reset();
    texts_.emplace(std::vector<msdtool::Message>{{50401, {u"Lv"}}, {50410, {u"HP"}}, {301, {u"Cure"}}});
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    start();
    frame();
    pressPad(ds::kPadB);  // Cure
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    for (s32 order : {0, 2}) {
        const s32 y = 70 + 44 * order;
        bool level = false, hp = false;
        for (const menutest::TextRun& r : menutest::findTextRuns("Lv")) level |= r.x == 192 && r.y == y + 16;
        for (const menutest::TextRun& r : menutest::findTextRuns("HP")) hp |= r.x == 280 && r.y == y;
        EXPECT_TRUE(level) << order;
        EXPECT_TRUE(hp) << order;
    }
    EXPECT_EQ(menutest::findTextRuns("HP").size(), 2u) << "no row for the empty orders";
}

// On the tabs, L held past the pad's repeat delay changes the caster again: back and forth
// between the two members who know magic.
TEST_F(MagicPageTextTest, HeldLOnTheTabsChangesTheCasterWithThePadsRepeat)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    frame();
    g_sounds.clear();
    const u32 held = ds::CPad::instance().getRepeatDelay() + 1;
    for (u32 f = 0; f < held; ++f) frame(ds::kPadL);
    frame();
    EXPECT_EQ(page_.caster(), 0) << "two changes: to order 2 and back";
    u32 cursorSounds = 0;
    for (u32 s : g_sounds) cursorSounds += s == kCursor ? 1 : 0;
    EXPECT_EQ(cursorSounds, 2u);
}

// A cast that took recounts the parameters of every present member, not only the target's:
// a member at order 3 whose strength was left stale gets it recounted from its record.
TEST_F(MagicPageTextTest, ACastRecountsEveryPresentMembersParameters)
{
    caster_->getRecord()->hpLevel = 1;
    caster_->getRecord()->baseHp = 100;
    caster_->getHp() = {10, 100};
    for (u8& stat : caster_->getRecord()->baseStats) stat = 10;
    caster_->updateStats();
    caster_->getMp() = {30, 40};
    pl::Player* other = pl::PlayerParty::instance().join(3, 3);
    other->getRecord()->level = 1;
    for (u8& stat : other->getRecord()->baseStats) stat = 20;
    other->updateParameters();
    const auto stale = other->getStat(pl::kStatStr);
    for (u8& stat : other->getRecord()->baseStats) stat = 60;  // not yet counted
    start();
    frame();
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    frame();
    pressPad(ds::kPadB);  // the cast on the first member
    ASSERT_GT(caster_->getHp().current, 10) << "the cast took";
    const auto after = other->getStat(pl::kStatStr);
    EXPECT_NE(after, stale) << "recounted from the new stats";
    other->updateParameters();
    EXPECT_EQ(other->getStat(pl::kStatStr), after);
}

// On the spell list a touch on the tab of the book already shown changes nothing: the chosen
// spell stays chosen and no sound plays.
TEST_F(MagicPageTextTest, TouchingTheShownBooksTabOnTheSpellListChangesNothing)
{
    start();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_EQ(page_.selected(), 2);
    g_sounds.clear();
    menutest::touchInput(true, 40, 300);  // tab 0: (2, 286), 84 x 32
    page_.mssUpdate();
    frame();
    EXPECT_EQ(page_.selected(), 2);
    EXPECT_EQ(page_.phase(), MSSMagic::kSpells);
    EXPECT_EQ(g_sounds, (std::vector<u32>{}));
    EXPECT_TRUE(menutest::findTextRun("Heals all")) << "the chosen spell's help stays";
}

// Back from the spell list to the tabs: the help line is emptied, no spell stays lit, the tab
// marker goes (the cursor itself stands on the tab), and the member arrows come back.
TEST_F(MagicPageTextTest, BackOnTheTabsTheHelpLineIsEmptyAndTheTabMarkerGone)
{
    start();
    frame();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_TRUE(menutest::findTextRun("Heals"));
    ASSERT_NE(w.findWidget(world::kMagicWidgetTabMarker), nullptr);
    ASSERT_EQ(w.findWidget(world::kMagicWidgetPrev), nullptr);
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    EXPECT_FALSE(menutest::findTextRun("Heals")) << "the help line is empty";
    w.draw();
    for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next)
        EXPECT_NE(d->user, 7u) << "a lit face at (" << d->x << ", " << d->y << "): the spell list keeps no highlight";
    EXPECT_EQ(w.findWidget(world::kMagicWidgetTabMarker), nullptr);
    EXPECT_EQ(w.getFocusedId(), world::kMagicWidgetTab);
    EXPECT_NE(w.findWidget(world::kMagicWidgetPrev), nullptr);
    EXPECT_NE(w.findWidget(world::kMagicWidgetNext), nullptr);
}

// On the target screen: the cancel key goes back to the spells with the cancel sound; a decide
// on an empty place's row is refused, and so is a cure on a member with nothing to heal.
TEST_F(MagicPageTextTest, TargetCancelSoundsAndEmptyRowsAndUselessCastsAreRefused)
{
    caster_->getRecord()->hpLevel = 1;
    caster_->getRecord()->baseHp = 100;
    for (u8& stat : caster_->getRecord()->baseStats) stat = 10;
    caster_->updateStats();
    caster_->getHp() = {100, 100};
    start();
    frame();
    pressPad(ds::kPadB);  // Cure
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    frame();
    g_sounds.clear();
    pressPad(ds::kPadB);  // on the caster, who lacks nothing
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    pressPad(ds::kPadDown);
    ASSERT_EQ(page_.target(), 1);
    g_sounds.clear();
    pressPad(ds::kPadB);  // nobody at place 1
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    g_sounds.clear();
    pressPad(ds::kPadA);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "the cancel sound";
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    EXPECT_EQ(page_.phase(), MSSMagic::kSpells);
}

// Armed for the whole party, the pad's decide casts on everyone and any direction disarms onto
// the first member's row.
TEST_F(MagicPageTextTest, ArmedForThePartyDecideCastsAndADirectionDisarms)
{
    caster_->getRecord()->hpLevel = 1;
    caster_->getRecord()->baseHp = 100;
    for (u8& stat : caster_->getRecord()->baseStats) stat = 10;
    caster_->updateStats();
    start();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_EQ(page_.spellAt(page_.selected()), kWholeCure);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    const auto arm = [&] {
        menutest::touchInput(true, 60, 172);  // the whole-party button: (2, 62), 118 x 220
        page_.mssUpdate();
        frame();
        frame();
    };
    arm();
    ASSERT_TRUE(page_.allTargets());
    g_sounds.clear();
    pressPad(ds::kPadUp);
    EXPECT_FALSE(page_.allTargets()) << "a direction disarms";
    EXPECT_EQ(page_.target(), 0);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetSpell);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    arm();
    ASSERT_TRUE(page_.allTargets());
    caster_->getHp() = {10, 100};
    caster_->getMp() = {30, 40};
    pressPad(ds::kPadB);
    EXPECT_GT(caster_->getHp().current, 10) << "the decide key casts";
}

// A spell dragged and let go on its own place stays, with no confirm sound.
TEST_F(MagicPageTextTest, ASpellLetGoWhereItWasTakenStaysSilently)
{
    start();
    for (int f = 0; f < 30; ++f) {
        menutest::touchInput(true, 70, 126);  // spell 0: (2, 106), 152 x 40
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.dragFrom(), 0);
    g_sounds.clear();
    frame();
    EXPECT_EQ(page_.dragFrom(), -1);
    EXPECT_EQ(page_.spellAt(0), kCure);
    EXPECT_EQ(page_.spellAt(1), kForbidden);
    EXPECT_TRUE(g_sounds.empty());
}

// A touch on another school's tab from the spell list shows that school's book from its first
// spell, with that spell's help (none here: the second book is empty) and the cursor sound.
TEST_F(MagicPageTextTest, ATouchedTabShowsItsBookWithTheFirstSpellsHelp)
{
    start();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadRight);
    ASSERT_TRUE(menutest::findTextRun("Heals all"));
    g_sounds.clear();
    menutest::touchInput(true, 128, 302);  // tab 1: (86, 286), 84 x 32
    page_.mssUpdate();
    frame();
    EXPECT_EQ(page_.book(), 6);
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_FALSE(menutest::findTextRun("Heals all")) << "the help of the new book's first spell (none)";
    EXPECT_FALSE(menutest::findTextRun("Heals"));
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
}

// R on the tabs changes the caster and puts the cursor back on the first tab, whichever tab it
// was on.
TEST_F(MagicPageTextTest, AnotherCasterStartsOnTheFirstTab)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    second->getAbilityFlags().learnForced(83);
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    frame();
    pressPad(ds::kPadRight);
    ASSERT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab + 1);
    pressPad(ds::kPadR);
    ASSERT_EQ(page_.caster(), 2);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kMagicWidgetTab);
    EXPECT_EQ(page_.book(), 0);
}

// The page's lower screen keeps BG0 at priority 2, BG1 at 1, BG2 at 3 and BG3 at 0.
TEST_F(MagicPageTest, TheLowerScreensBgPriorities)
{
    start();
    const GxEngineState& sub = GxGetEngineState(1);
    EXPECT_EQ(sub.bgPriority[0], 2);
    EXPECT_EQ(sub.bgPriority[1], 1);
    EXPECT_EQ(sub.bgPriority[2], 3);
    EXPECT_EQ(sub.bgPriority[3], 0);
}

// On the tabs: a decided tab opens its book with the cursor sound and the tab marker on that
// tab; cancel leaves for the root with the cancel sound; and the caster chosen with R is the
// selected member once the page has gone.
TEST_F(MagicPageTextTest, ADecidedTabIsMarkedAndLeavingKeepsTheCaster)
{
    pl::Player* second = pl::PlayerParty::instance().join(3, 2);
    second->getRecord()->level = 1;
    second->getAbilityFlags().learnForced(6);
    second->getAbilityFlags().learnForced(83);
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTabs);
    frame();
    pressPad(ds::kPadRight);
    g_sounds.clear();
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    const CTouchWidget* marker = CTouchWidgetMng::instance().findWidget(world::kMagicWidgetTabMarker);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->sprite, nullptr);
    const s32 x = marker->sprite->position[0] >> 12, y = marker->sprite->position[1] >> 12;
    EXPECT_TRUE(x >= 86 && x < 170 && y >= 286 && y < 318) << "on tab 1 ((86, 286), 84 x 32), at " << x << ", " << y;

    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    frame();
    pressPad(ds::kPadR);
    ASSERT_EQ(page_.caster(), 2);
    g_sounds.clear();
    pressPad(ds::kPadA);
    EXPECT_EQ(host_.from, &page_) << "back to the root";
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "the cancel sound";
    page_.mssTerminate();
    started_ = false;
    EXPECT_EQ(host_.member, 2u) << "the caster stays the selected member";
}

// A spell held for 30 frames gets the drag marker in its dim look, so the main cursor stays
// the one that moves.
TEST_F(MagicPageTextTest, TheDragMarkerIsPlacedDim)
{
    start();
    for (int f = 0; f < 30; ++f) {
        menutest::touchInput(true, 70, 126);  // spell 0: (2, 106), 152 x 40
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.dragFrom(), 0);
    const CTouchWidget* marker = CTouchWidgetMng::instance().findWidget(world::kMagicWidgetDragMarker);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->flags & kTwDim, 0u);
    ASSERT_NE(marker->sprite, nullptr);
    EXPECT_EQ(marker->sprite->priority, 20) << "drawn behind the main cursor";
    frame();
}

// A spell dragged onto another changes places with it, and the help line then shows the help
// of the spell now under the cursor.
TEST_F(MagicPageTextTest, ADroppedSpellShowsItsHelpInItsNewPlace)
{
    start();
    ASSERT_TRUE(menutest::findTextRun("Heals"));
    for (int f = 0; f < 30; ++f) {
        menutest::touchInput(true, 380, 126);  // spell 2 (Mend): (306, 106), 152 x 40
        page_.mssUpdate();
    }
    ASSERT_EQ(page_.dragFrom(), 2);
    for (int f = 0; f < 2; ++f) {
        menutest::touchInput(true, 70, 126);  // onto spell 0 (Cure)
        page_.mssUpdate();
    }
    frame();
    ASSERT_EQ(page_.dragFrom(), -1);
    ASSERT_EQ(page_.spellAt(0), kWholeCure);
    const auto help = menutest::findTextRun("Heals all");
    ASSERT_TRUE(help) << "Mend's help";
    EXPECT_EQ(help->y, 88);
}

// The target screen opens with the first member's row lit ((120, 62), 358 x 44); the tab strip
// stands at (0, 284), 340 x 36.
TEST_F(MagicPageTextTest, TheTargetScreenOpensWithTheFirstRowLitAndTheTabStripInPlace)
{
    start();
    const CTouchWidget* strip = CTouchWidgetMng::instance().findWidget(world::kMagicWidgetTabs);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->x, 0);
    EXPECT_EQ(strip->y, 284);
    EXPECT_EQ(strip->width, 340);
    EXPECT_EQ(strip->height, 36);
    frame();
    pressPad(ds::kPadB);  // Cure
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
    CTouchWidgetMng::instance().draw();
    std::vector<std::array<s32, 4>> lit;
    for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next)
        if (d->user == 7) lit.push_back({d->x, d->y, d->width, d->height});
    EXPECT_EQ(lit, (std::vector<std::array<s32, 4>>{{120, 62, 358, 44}}));
}

// A new visit to the page shows the first tab's book with the tab marker on the first tab,
// whichever tab the last visit ended on.
TEST_F(MagicPageTextTest, ANewVisitMarksTheFirstTab)
{
    start();
    frame();
    pressPad(ds::kPadA);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kTabs; ++i) frame();
    frame();
    pressPad(ds::kPadRight);
    pressPad(ds::kPadB);
    for (int i = 0; i < 2 && page_.phase() != MSSMagic::kSpells; ++i) frame();
    ASSERT_EQ(page_.book(), 6);
    page_.mssTerminate();
    started_ = false;
    start();
    EXPECT_EQ(page_.book(), 0);
    const CTouchWidget* marker = CTouchWidgetMng::instance().findWidget(world::kMagicWidgetTabMarker);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->sprite, nullptr);
    const s32 x = marker->sprite->position[0] >> 12, y = marker->sprite->position[1] >> 12;
    EXPECT_TRUE(x >= 2 && x < 86 && y >= 286 && y < 318) << "on tab 0 ((2, 286), 84 x 32), at " << x << ", " << y;
}

// A spell the caster knows but that has no magic record is passed over when it is decided:
// no sound, no cost, and the list stays.
TEST_F(MagicPageTest, ASpellWithoutAMagicRecordIsPassedOverSilently)
{
    caster_->learnMagicForced(kNoRecord);
    start();
    ASSERT_EQ(page_.spellAt(4), kNoRecord);
    page_.onActivated(world::kMagicWidgetSpell + 4);
    ASSERT_EQ(page_.selected(), 4);
    g_sounds.clear();
    page_.onActivated(world::kMagicWidgetSpell + 4);
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(page_.phase(), MSSMagic::kSpells);
    EXPECT_EQ(caster_->getMp().current, 30);
}

// A cast that takes away a member's stone, frog or pig form asks for that member's model to
// be rebuilt for the magic page (kind 2) and makes the host wait for the models; a cast that
// changes none of the three (poison only) leaves the record alone.
TEST_F(MagicPageTest, ACastThatChangesTheFormRebuildsTheTargetsModelForTheMagicPage)
{
    caster_->learnMagicForced(kSoften);
    const struct {
        s32 condition;
        bool rebuilt;
    } cases[] = {{kStone, true}, {kFrog, true}, {kPig, true}, {kPoison, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        for (world::MenuModelRecord& r : host_.models) r.init();
        host_.waitModels = false;
        caster_->getMp() = {30, 40};
        caster_->getConditions().set(c.condition);
        if (!started_) start();
        ASSERT_EQ(page_.spellAt(4), kSoften);
        press(4);
        page_.mssUpdate();
        ASSERT_EQ(page_.phase(), MSSMagic::kTargets);
        page_.onActivated(world::kMagicWidgetSpell + 0);  // the caster, already the target
        ASSERT_FALSE(caster_->getConditions().test(c.condition)) << "the cast took";
        const world::MenuModelRecord& r = host_.models[0];
        if (c.rebuilt) {
            EXPECT_EQ(r.order, 0);
            EXPECT_EQ(r.kind, 2);
            EXPECT_EQ(r.state, 1);
            EXPECT_EQ(r.jobs, 0x1D) << "rebuilt, then motions, outline copy and weapons made again";
        } else {
            EXPECT_EQ(r.state, world::kModelStateIdle);
            EXPECT_EQ(r.jobs, 0);
        }
        EXPECT_EQ(host_.waitModels, c.rebuilt);
        for (int i = 1; i < 5; ++i) EXPECT_EQ(host_.models[i].state, world::kModelStateIdle) << i;
        for (world::MenuModelRecord& m : host_.models) m.init();  // no battle models staged here
        page_.onActivated(world::kMagicWidgetCancel);
        page_.mssUpdate();
        ASSERT_EQ(page_.phase(), MSSMagic::kSpells);
    }
}

}  // namespace
