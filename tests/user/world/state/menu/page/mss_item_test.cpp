// The items page driven by activations over a small item table: arranging (and its refusal
// with empty lists), the field-acting items, single and whole-party use, an emptied entry
// that goes when the target screen is cancelled, and the decant's learning offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"
#include "system/ds/device/pad/ds_pad.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/efcfords/kinds_fixture.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/sound_slots.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "tests/user/world/state/menu/page/effect_places.h"
#include "tests/user/world/state/menu/page/item_tables_fixture.h"
#include "tools/efp/efp_writer.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/effect/effect_mng.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/page/decant/decant_presentation.h"
#include "user/world/state/user/menu/page/farsee/mss_farsee.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/wsc_nodes.h"

namespace {

using namespace itemtest;
using world::MSSItem;

std::vector<u32> g_sounds;
void recordSound(u32, u32 index) { g_sounds.push_back(index); }
constexpr u32 kRefuse = 0, kConfirm = 1, kCursor = 3;

// The host with a map view page: the page changes are only recorded.
class ItemPageHost : public menutest::FakeMenuHost {
public:
    world::MenuSubState* getPage(s32 id) override
    {
        return id == kPageFarsee ? &farsee : FakeMenuHost::getPage(id);
    }
    void changeSubState(world::MenuSubState* page) override
    {
        calls.push_back("change");
        changedTo = page;
    }
    world::MSSFarsee farsee;
    world::MenuSubState* changedTo = nullptr;
};

class ItemPageTest : public ItemTablesTest {
protected:
    void SetUp() override
    {
        ItemTablesTest::SetUp();
        orvtool::MassWriter mass;
        efptool::ParticleParams p;
        p.groups = 1;
        p.heads = 1;
        p.duration = 1;
        p.life = 2;
        p.interval = 1;
        // Effect 900's variants (the items' effect numbers) all play record 401.
        std::vector<std::vector<u32>> ids(world::kItemEffectPackage + 1);
        ids[world::kItemEffectPackage] = std::vector<u32>(8, 401);
        mass.add("resident.bin.lz", orvtool::LzCompress(efptool::WriteIdTable(ids)));
        mass.add("e900.efp.lz", orvtool::LzCompress(efptool::WritePackage(
                                    {eldtest::ParticleRecord(401, p, eldtest::SolidAnim(31, 31, 0, 31))})));
        put("EFFECT.dat", mass.build());
        eff::CEffectMng::instance().initialize(&scene_);
        eff::CEffectMng::instance().loadResident(0);
        SndBridgeInitialize();  // each test starts with every sound slot free
        CTouchWidgetMng::instance().clear();
        menuSetSoundHook(&recordSound);
        g_sounds.clear();
        page_.setMenu(&host_);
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
    pl::Player* member(u32 character, s32 order, s32 hp, s32 hpMax)
    {
        pl::Player* p = pl::PlayerParty::instance().join(character, order);
        p->getRecord()->level = 1;
        p->getRecord()->hpLevel = 1;  // no growth to add when the maximum is recomputed
        p->getRecord()->baseHp = static_cast<u16>(hpMax);
        p->getHp() = {hp, hpMax};
        return p;
    }
    // Entry, then frames until the normal list reads input.
    void start()
    {
        page_.mssInitialize();
        started_ = true;
        for (int i = 0; i < 4 && page_.phase() != MSSItem::kNormalList; ++i) page_.mssUpdate();
        ASSERT_EQ(page_.phase(), MSSItem::kNormalList);
    }
    // Two presses on entry i (select, then use).
    void use(s32 i)
    {
        page_.onActivated(world::kItemWidgetEntry + i);
        page_.onActivated(world::kItemWidgetEntry + i);
    }

    ds::sys3d::Scene scene_;
    ItemPageHost host_;
    MSSItem page_;
    bool started_ = false;
};

TEST_F(ItemPageTest, ArrangingWithBothListsEmptyIsRefusedAndKeepsTheMode)
{
    start();
    page_.onActivated(world::kItemWidgetTabArrange);
    EXPECT_EQ(page_.helpMessage(), 50113u);
    EXPECT_EQ(page_.sortMode(), 0u);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    // One important item is enough to arrange.
    bag().addImportant(kKey, 1);
    page_.onActivated(world::kItemWidgetTabArrange);
    EXPECT_EQ(page_.helpMessage(), 50110u);
    EXPECT_EQ(page_.sortMode(), 1u);
}

TEST_F(ItemPageTest, ThePageShowsPresetOneAndGivesTheFieldCameraBackOnLeaving)
{
    member(0, 0, 10, 100);
    menutest::placeFieldCamera(host_);
    start();
    menutest::expectPresetView(1);
    page_.mssTerminate();
    started_ = false;
    menutest::expectFieldCameraBack(host_, true);
}

// A touch held on an entry for 30 frames starts a drag (29 do not); moved onto another entry
// and let go, the two entries change places whole, their reserved counts with them.
TEST_F(ItemPageTest, ATouchHeldThirtyFramesDragsAnEntryOntoAnother)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 5);
    bag().add(kRemedy, 7);
    bag().getEntry(0).reserved = 1;
    start();
    const auto frame = [&](bool touch, s16 x, s16 y) {
        menutest::touchInput(touch, x, y);
        page_.mssUpdate();
    };
    // Entry 0 is at (2, 62), entry 2 at (2, 102), 228 x 40 each.
    for (int f = 1; f < 30; ++f) frame(true, 50, 80);
    EXPECT_EQ(page_.dragFrom(), -1) << "held one frame too few";
    frame(true, 50, 80);
    EXPECT_EQ(page_.dragFrom(), 0);
    frame(true, 50, 120);
    frame(true, 50, 121);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kItemWidgetEntry + 2) << "the cursor follows the touch";
    EXPECT_EQ(normalIds(), (std::vector<u16>{kPotion, kEther, kRemedy})) << "nothing moves while held";
    frame(false, 0, 0);
    EXPECT_EQ(page_.dragFrom(), -1);
    EXPECT_EQ(normalIds(), (std::vector<u16>{kRemedy, kEther, kPotion}));
    EXPECT_EQ(bag().getEntry(0).count, 7);
    EXPECT_EQ(bag().getEntry(2).count, 3);
    EXPECT_EQ(bag().getEntry(2).reserved, 1);
    EXPECT_EQ(bag().getEntry(0).reserved, 0);
    EXPECT_EQ(page_.selected(), 2);
    EXPECT_EQ(menutest::LastOf(g_sounds), kConfirm);
    menutest::resetTouchInput();
}

TEST_F(ItemPageTest, ThreeArrangePressesCycleTheOrders)
{
    bag().add(kPotion, 1);
    bag().add(kWeaponA, 1);
    bag().add(kArmour, 1);
    start();
    const struct {
        u32 help;
        std::vector<u16> order;
        u32 nextMode;
    } steps[] = {
        {50110, {kPotion, kWeaponA, kArmour}, 1},
        {50111, {kWeaponA, kArmour, kPotion}, 2},
        {50112, {kArmour, kPotion, kWeaponA}, 0},
    };
    for (const auto& s : steps) {
        page_.onActivated(world::kItemWidgetTabArrange);
        EXPECT_EQ(page_.helpMessage(), s.help);
        EXPECT_EQ(normalIds(), s.order);
        EXPECT_EQ(page_.sortMode(), s.nextMode);
    }
}

TEST_F(ItemPageTest, FieldActingItemsOnASecondPress)
{
    member(0, 0, 10, 100);
    const struct {
        u16 item;
        s32 action;  // the host's after-menu action (0: the menu stays)
        bool removed;
        u32 phase;
    } cases[] = {
        {5020, 2, true, MSSItem::kNormalList},  {5021, 2, true, MSSItem::kNormalList},
        {5022, 4, true, MSSItem::kNormalList},  {5023, 0, true, MSSItem::kMapView},
        {5024, 0, false, MSSItem::kNormalList}, {5025, 0, false, MSSItem::kNormalList},
        {5029, 5, true, MSSItem::kNormalList},  {5030, 6, true, MSSItem::kNormalList},
        {5031, 6, true, MSSItem::kNormalList},
    };
    world::WSCMapJump jump;
    const s32 facing[3] = {0, 0, 0};
    jump.wscSetJumpTarget("f01", FixedVec3{}, facing);
    world::WSCSound sound;
    host_.root.wscRegisterNode(&jump, "wscmj");
    host_.root.wscRegisterNode(&sound, "sound");
    host_.root.wscSetMapName("t00_00");
    for (const auto& c : cases) {
        bag().clear();
        bag().add(kPotion, 1);
        bag().add(c.item, 2);
        host_.action = 0;
        host_.value = 0;
        host_.menuNode.usedItem = -1;
        start();
        use(1);
        EXPECT_EQ(bag().find(c.item)->count, c.removed ? 1 : 2) << c.item;
        EXPECT_EQ(host_.action, c.action) << c.item;
        EXPECT_EQ(page_.phase(), c.phase) << c.item;
        if (c.action != 0) {
            EXPECT_EQ(host_.value, c.item);
            EXPECT_EQ(host_.menuNode.usedItem, c.item);
        }
        page_.mssTerminate();
        started_ = false;
    }
    // The return item sends the field to the jump target's map.
    EXPECT_STREQ(host_.root.wscGetMapName(), "f01");
}

TEST_F(ItemPageTest, TheEncounterItemIsGreyAndRefusedWhereNoBattleMayBeCalled)
{
    bag().add(5029, 1);
    host_.menuNode.mode = 3;
    start();
    use(0);
    EXPECT_EQ(bag().find(5029)->count, 1);
    EXPECT_EQ(host_.action, 0);
    EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse);
}

TEST_F(ItemPageTest, APotionOnOneMemberRaisesHpAndLowersTheCountUntilTheEntryGoesOnCancel)
{
    pl::Player* a = member(0, 0, 10, 100);
    pl::Player* b = member(1, 1, 20, 100);
    bag().add(kPotion, 1);
    start();
    use(0);
    EXPECT_EQ(menutest::LastOf(g_sounds), kConfirm);
    page_.mssUpdate();  // builds the target screen
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_FALSE(page_.allTargets());
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kItemWidgetWholeParty), nullptr);
    // A press on member 1 chooses it; a second press uses the potion on it.
    page_.onActivated(world::kItemWidgetEntry + 1);
    EXPECT_EQ(page_.chosenMember(), 1);
    EXPECT_EQ(menutest::LastOf(g_sounds), kCursor);
    EXPECT_EQ(b->getHp().current, 20);
    page_.onActivated(world::kItemWidgetEntry + 1);
    EXPECT_EQ(b->getHp().current, 20 + kPotionHp);
    EXPECT_EQ(a->getHp().current, 10);
    // The redrawn target screen keeps member 1 under the cursor.
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kItemWidgetEntry + 1);
    page_.mssUpdate();
    EXPECT_EQ(page_.chosenMember(), 1);
    // The entry stays at count 0 while the target screen is up; a further press is refused.
    ASSERT_EQ(bag().getCount(), 1);
    EXPECT_EQ(bag().getEntry(0).count, 0);
    page_.onActivated(world::kItemWidgetEntry + 1);
    EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse);
    EXPECT_EQ(b->getHp().current, 20 + kPotionHp);
    page_.onActivated(world::kItemWidgetCancel);
    EXPECT_EQ(bag().getCount(), 0);
    EXPECT_EQ(page_.phase(), MSSItem::kRebuild);
}

TEST_F(ItemPageTest, AWholePartyItemNeedsTheWholePartyButton)
{
    pl::Player* a = member(0, 0, 10, 100);
    pl::Player* b = member(3, 2, 30, 100);
    bag().add(kRemedy, 3);
    start();
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_TRUE(page_.allTargets());
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kItemWidgetWholeParty), nullptr);
    for (s32 order : {0, 1, 2}) {
        page_.onActivated(world::kItemWidgetEntry + order);
        EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse) << order;
    }
    EXPECT_EQ(bag().find(kRemedy)->count, 3);
    EXPECT_EQ(a->getHp().current, 10);
    page_.onActivated(world::kItemWidgetWholeParty);
    EXPECT_EQ(bag().find(kRemedy)->count, 2);
    EXPECT_EQ(a->getHp().current, 10 + kPotionHp);
    EXPECT_EQ(b->getHp().current, 30 + kPotionHp);
}

TEST_F(ItemPageTest, ADecantIsOfferedOnlyToAMemberWhoMayLearnIt)
{
    pl::Player* a = member(2, 0, 10, 100);
    bag().addImportant(kSchoolDecant, 1);
    bag().addImportant(kDecant, 1);
    bag().addImportant(kKey, 1);
    start();
    page_.onActivated(world::kItemWidgetTabImportant);
    ASSERT_EQ(page_.phase(), MSSItem::kImportantList);
    // The key item teaches nothing: a second press does nothing.
    use(2);
    EXPECT_EQ(page_.phase(), MSSItem::kImportantList);
    // The school decant needs ability 13.
    use(0);
    ASSERT_EQ(page_.phase(), MSSItem::kBuildTargets);
    page_.mssUpdate();
    page_.onActivated(world::kItemWidgetEntry);
    EXPECT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_EQ(menutest::LastOf(g_sounds), kRefuse);
    a->getAbilityFlags().learnForced(13);
    page_.onActivated(world::kItemWidgetEntry);
    EXPECT_EQ(page_.phase(), MSSItem::kConfirm);
    // No goes back to the targets.
    page_.onActivated(world::kItemWidgetNo);
    EXPECT_EQ(page_.phase(), MSSItem::kBuildTargets);
}

// The map view leaves the items page only when both screens are black and, with the host's
// wait set, the menu models are idle; then the five records let go of their jobs and motions
// before the view becomes current, this page its return page.
TEST_F(ItemPageTest, TheMapViewWaitsForTheFadeAndTheModelsThenReleasesThem)
{
    member(0, 0, 10, 100);
    bag().add(5023, 1);
    start();
    for (u32 order = 0; order < 5; ++order) {
        world::mssArmModelRecord(host_.models, order, world::MenuPageHost::kPageItem,
                                 world::kModelJobMotions | world::kModelJobOutline, &host_.root);
        host_.models[order].motions.pendingCount = 2;
        host_.models[order].motions.characterId = static_cast<s32>(order);
        host_.models[order].motions.kind = 1;
    }
    host_.setModelWait(true);
    use(0);
    ASSERT_EQ(page_.phase(), MSSItem::kMapView);
    EXPECT_EQ(menutest::soundEffectVolume(164, 3), 127) << "the map view's opening sound";
    const auto armed = [&] {
        for (const world::MenuModelRecord& r : host_.models)
            if (r.jobs == 0 || r.motions.pendingCount == 0) return false;
        return true;
    };
    // Fading: nothing happens.
    for (int f = 0; f < 29; ++f) {
        DGSFadeUpdate();
        page_.mssUpdate();
    }
    EXPECT_EQ(host_.changedTo, nullptr);
    EXPECT_TRUE(armed());
    // Black, but record 3 still loading.
    for (int f = 0; f < 5; ++f) DGSFadeUpdate();
    ASSERT_TRUE(dgs::FadeRecord(0).isFadedOut());
    ASSERT_TRUE(dgs::FadeRecord(1).isFadedOut());
    for (u32 order = 0; order < 5; ++order) host_.models[order].state = order == 3 ? 5 : world::kModelStateDone;
    page_.mssUpdate();
    EXPECT_EQ(host_.changedTo, nullptr);
    EXPECT_TRUE(armed());
    host_.models[3].state = world::kModelStateDone;
    page_.mssUpdate();
    EXPECT_EQ(host_.changedTo, &host_.farsee);
    EXPECT_EQ(host_.farsee.returnPage(), &page_);
    for (const world::MenuModelRecord& r : host_.models) {
        EXPECT_EQ(r.jobs, 0);
        EXPECT_EQ(r.state, world::kModelStateIdle);
        EXPECT_EQ(r.motions.pendingCount, 0u);
        EXPECT_EQ(r.motions.characterId, -1);
    }
    DGSFadeReset();
}

// Learning from a decant through the page: Yes prepares the presenter, the next frame finds
// it ready and starts it (one decant used), it sinks for twenty frames and goes idle by
// itself, and the sixty-first frame of the presentation teaches the ability, counts the
// decant, resets the presenter and rebuilds the target screen.
TEST_F(ItemPageTest, ADecantPlaysItsPresentationOnThePageAndTeachesOnItsSixtyFirstFrame)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().forget(kDecantAbility);
    bag().addImportant(kDecant, 2);
    start();
    page_.onActivated(world::kItemWidgetTabImportant);
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    page_.onActivated(world::kItemWidgetEntry);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    page_.onActivated(world::kItemWidgetYes);
    ASSERT_EQ(page_.phase(), MSSItem::kPreparing);
    world::DecantPresentation& show = *page_.decant();
    world::DAPresenter& presenter = show.presenter();
    EXPECT_EQ(show.state(), world::DecantPresentation::kPreparing);

    page_.mssUpdate();  // the presenter finds nothing loading: ready
    EXPECT_EQ(page_.phase(), MSSItem::kPreparing);
    EXPECT_TRUE(presenter.isReady());
    EXPECT_EQ(show.state(), world::DecantPresentation::kIdle);
    page_.mssUpdate();  // started, one decant used, its first frame played
    ASSERT_EQ(page_.phase(), MSSItem::kLearning);
    EXPECT_EQ(show.state(), world::DecantPresentation::kPlaying);
    EXPECT_EQ(bag().getImportantEntry(0).count, 1);
    EXPECT_EQ(presenter.counter, 1);
    for (int f = 0; f < 19; ++f) page_.mssUpdate();
    EXPECT_EQ(show.state(), world::DecantPresentation::kPlaying);
    EXPECT_FALSE(presenter.isDone());
    page_.mssUpdate();
    EXPECT_TRUE(presenter.isDone());
    EXPECT_EQ(show.state(), world::DecantPresentation::kIdle);
    // Frames 0-19 of the learning phase are behind; 20-59 teach nothing, frame 60 does.
    for (int f = 0; f < 40; ++f) page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSItem::kLearning);
    EXPECT_FALSE(p->getAbilityFlags().test(kDecantAbility));
    page_.mssUpdate();
    EXPECT_EQ(page_.phase(), MSSItem::kBuildTargets);
    EXPECT_TRUE(p->getAbilityFlags().test(kDecantAbility));
    EXPECT_EQ(p->getRecordByte1(), 1);
    EXPECT_EQ(presenter.flags, 0);
    EXPECT_EQ(presenter.model(), -1);
    EXPECT_EQ(bag().getImportantEntry(0).count, 1);
}

// The learning question and the learned message on the real text layer: each names the
// ability the decant teaches, centred 24 points below the message's own centre line
// (message at (240, 128), name at (240, 152)). Driven by the pad and touches: Y shows the
// key items, two decides use the decant, a touch on the member's row asks, a touch on Yes
// learns.
class ItemPageTextTest : public ItemPageTest {
protected:
    void SetUp() override
    {
        ItemPageTest::SetUp();
        texts_.emplace(std::vector<msdtool::Message>{{50115, {u"Learn it?"}},
                                                     {50116, {u"Learned!"}},
                                                     {50117, {u"Study it?"}},
                                                     {50118, {u"Studied!"}},
                                                     {itemtest::kAbilityNameBase + kDecantAbility, {u"Flare"}},
                                                     {itemtest::kAbilityNameBase + kSchoolAbility, {u"Blaze"}},
                                                     {101, {u"Potion"}},
                                                     {201, {u"Heals one"}},
                                                     {102, {u"Ether"}},
                                                     {202, {u"Restores"}},
                                                     {103, {u"Remedy"}},
                                                     {203, {u"Heals all"}},
                                                     {129, {u"Bell"}},
                                                     {229, {u"Calls"}},
                                                     {50401, {u"Lv"}},
                                                     {50410, {u"HP"}}});
    }
    void TearDown() override
    {
        ItemPageTest::TearDown();
        menutest::resetTouchInput();
        texts_.reset();
    }
    void frame(bool touch = false, s16 x = 0, s16 y = 0, u32 pad = 0)
    {
        menutest::touchInput(touch, x, y, pad);
        page_.mssUpdate();
    }
    void press(u32 pad)
    {
        frame(false, 0, 0, pad);
        frame();
    }
    void tap(s16 x, s16 y)
    {
        frame(true, x, y);
        frame();
    }
    static void expectNameUnder(const char* message)
    {
        const auto m = menutest::findTextRun(message);
        const auto name = menutest::findTextRun("Flare");
        ASSERT_TRUE(m) << message;
        ASSERT_TRUE(name) << "no ability name under " << message;
        // Centred on x 240 as the layer's font measures it, and 24 points below the message.
        const DGSTextContext& context = DGSCurrentTextContext();
        ASSERT_NE(context.font, nullptr);
        const s32 width = static_cast<s32>(Emu2dFontGetTextRect(&context.font->font, 0, 0, u"Flare").width);
        EXPECT_EQ(name->x, 240 - width / 2);
        EXPECT_EQ(m->y + m->height / 2, 128) << "the message centred on y 128";
        EXPECT_EQ(name->y - m->y, 24) << "24 points lower";
    }
    static s32 focus() { return CTouchWidgetMng::instance().getFocusedId(); }
    static u32 soundCount(u32 index)
    {
        u32 n = 0;
        for (u32 s : g_sounds) n += s == index ? 1 : 0;
        return n;
    }
    std::optional<menutest::MenuTextLayer> texts_;
};

TEST_F(ItemPageTextTest, TheLearningQuestionAndTheLearnedMessageNameTheAbility)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().forget(kDecantAbility);
    bag().addImportant(kDecant, 2);
    start();
    press(ds::kPadY);
    ASSERT_EQ(page_.phase(), MSSItem::kImportantList);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    tap(299, 84);  // the first member's row: (120, 62), 358 x 44
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    expectNameUnder("Learn it?");
    tap(140, 202);  // Yes: (80, 184), 120 x 36
    for (int i = 0; i < 40 && !menutest::findTextRun("Learned!"); ++i) frame();
    expectNameUnder("Learned!");
}

// The learned message comes on frame 30 of the presentation (the learning phase runs frame 0
// on the update after it starts), thirty frames before frame 60 teaches; the school decants
// have their own. Yes is a touch; from then on the page runs by itself.
TEST_F(ItemPageTextTest, TheLearnedMessageComesOnFrameThirtyThirtyFramesBeforeTheLearning)
{
    const struct {
        s16 item;
        u32 ability;
        const char* shown;
        const char* notShown;
    } cases[] = {{kDecant, kDecantAbility, "Learned!", "Studied!"},
                 {kLastSchoolDecant, kSchoolAbility, "Studied!", "Learned!"}};
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().learnForced(13);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        p->getAbilityFlags().forget(c.ability);
        bag().clearImportant();
        bag().addImportant(c.item, 2);
        start();
        press(ds::kPadY);
        for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
        for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
        tap(299, 84);
        ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
        tap(140, 202);  // Yes
        for (int i = 0; i < 5 && page_.phase() != MSSItem::kLearning; ++i) frame();
        ASSERT_EQ(page_.phase(), MSSItem::kLearning) << "started; frame 0 runs on the next update";
        for (int f = 0; f < 30; ++f) {
            frame();
            ASSERT_FALSE(menutest::findTextRun(c.shown)) << "frame " << f;
        }
        frame();
        EXPECT_EQ(menutest::findTextRuns(c.shown).size(), 1u) << "frame 30";
        EXPECT_FALSE(menutest::findTextRun(c.notShown));
        for (int f = 31; f < 60; ++f) frame();
        EXPECT_EQ(menutest::findTextRuns(c.shown).size(), 1u) << "drawn once, standing until the learning";
        EXPECT_FALSE(p->getAbilityFlags().test(c.ability)) << "frame 59";
        frame();
        EXPECT_TRUE(p->getAbilityFlags().test(c.ability)) << "frame 60";
        page_.mssTerminate();
        started_ = false;
    }
}

// From the learning question on, a touch on a member's row is not taken: the rows stay
// untouchable while the presentation plays, and no row shows the pressed look.
TEST_F(ItemPageTextTest, TheMemberRowsTakeNoTouchFromTheQuestionThroughThePresentation)
{
    pl::Player* p = member(2, 0, 10, 100);
    member(3, 4, 10, 100);
    p->getAbilityFlags().forget(kDecantAbility);
    bag().addImportant(kDecant, 2);
    start();
    press(ds::kPadY);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    tap(140, 202);  // Yes: the question's window and its backdrop go
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto pressedRows = [&] {
        w.draw();
        std::vector<s32> rows;
        for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next)
            if (d->user == 8 && d->x == 120 && d->width == 358) rows.push_back((d->y - 62) / 44);
        return rows;
    };
    // Row 0 at (120, 62), row 4 at (120, 238), 358 x 44 each.
    for (const s16 y : {84, 260}) {
        SCOPED_TRACE(y);
        frame(true, 299, y);
        EXPECT_EQ(w.pressedId, 0);
        EXPECT_EQ(pressedRows(), std::vector<s32>{});
        frame(true, 299, y);
        frame();
        EXPECT_EQ(w.decidedId, 0);
    }
    ASSERT_NE(page_.phase(), MSSItem::kTargets) << "still presenting";
}

// The encounter bell asks for its battle with sound (0, 24) through the field's own sound
// handle, at volume 127 (the menu's sounds play at 100).
TEST_F(ItemPageTextTest, TheEncounterBellCallsAtVolume127)
{
    world::WSCSound sound;
    host_.root.wscRegisterNode(&sound, "sound");
    bag().add(5029, 1);
    start();
    for (int i = 0; i < 2 && host_.action == 0; ++i) press(ds::kPadB);
    ASSERT_EQ(host_.action, 5);
    EXPECT_EQ(menutest::soundEffectVolume(0, 24), 127);
}

// The list on the lower screen: entry i's frame at ((i mod 2) x 228 + 2, (i div 2) x 40 + 62);
// its name 24 points in and its count right-aligned 204 points in, both centred on the
// frame's line 20 points down and moving with the list's scroll; an item this place refuses in grey. The help of the selected
// entry on the upper screen at (24, 42).
TEST_F(ItemPageTextTest, NamesCountsAndHelpStandAtTheirPlacesAndARefusedItemIsGrey)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 12);
    bag().add(5029, 1);
    host_.menuNode.mode = 3;  // no battle may be called here
    start();
    const struct {
        const char* text;
        s32 left, right, centreY;  // -1: not checked
        u32 colour;
    } cases[] = {
        {"Potion", 2 + 24, -1, 62 + 20, 1}, {"3", -1, 2 + 204, 62 + 20, 1},
        {"Ether", 230 + 24, -1, 62 + 20, 1}, {"12", -1, 230 + 204, 62 + 20, 1},
        {"Bell", 2 + 24, -1, 102 + 20, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto run = menutest::findTextRun(c.text);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->engine, 1) << "the lower screen";
        if (c.left >= 0) {
            EXPECT_EQ(run->x, c.left);
        }
        if (c.right >= 0) {
            EXPECT_EQ(run->x + run->width, c.right);
        }
        EXPECT_EQ(run->y + run->height / 2, c.centreY);
        EXPECT_EQ(run->colour, Emu2dTextColour(c.colour));
        EXPECT_NE(run->flags & EMU2D_TEXT_CLIP_BAND_V, 0u) << "a list text moves and clips with the list";
    }
    const auto help = menutest::findTextRun("Heals one");
    ASSERT_TRUE(help);
    EXPECT_EQ(help->engine, 0) << "the upper screen";
    EXPECT_EQ(help->x, 24);
    EXPECT_EQ(help->y, 42);
    EXPECT_EQ(help->flags & EMU2D_TEXT_CLIP_BAND_V, 0u);
}

// The pad over the list and its tabs: cancel on an entry puts the cursor on the list's tab and
// shows entry 0's help whatever was selected (until the next frame's selection follows the
// cursor onto the tab, which names no entry); left and right walk the tabs, the cursor sound on
// every press even at the last tab, up and down leave the cursor; X arranges and keeps the
// cursor where it was; Y shows the key items and, again, the normal list; cancel on a tab
// leaves the page for the root with nothing for the field to do.
TEST_F(ItemPageTextTest, ThePadWalksTheTabsArrangesWithXChangesListsWithYAndLeavesFromATab)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 12);
    bag().addImportant(kKey, 1);
    start();
    ASSERT_EQ(focus(), world::kItemWidgetEntry);
    press(ds::kPadRight);
    ASSERT_EQ(focus(), world::kItemWidgetEntry + 1);
    EXPECT_EQ(page_.selected(), 1);
    EXPECT_TRUE(menutest::findTextRun("Restores")) << "the help follows the cursor";
    frame(false, 0, 0, ds::kPadA);
    EXPECT_EQ(focus(), world::kItemWidgetTabNormal);
    EXPECT_TRUE(menutest::findTextRun("Heals one")) << "entry 0's help";
    EXPECT_FALSE(menutest::findTextRun("Restores"));
    EXPECT_EQ(menutest::LastOf(g_sounds), 2u) << "the cancel sound";
    frame();
    EXPECT_FALSE(menutest::findTextRun("Heals one")) << "the selection follows the cursor to the tab: no entry, no help";

    g_sounds.clear();
    for (s32 to : {world::kItemWidgetTabImportant, world::kItemWidgetTabArrange, world::kItemWidgetTabArrange}) {
        press(ds::kPadRight);
        EXPECT_EQ(focus(), to);
    }
    EXPECT_EQ(soundCount(kCursor), 3u) << "one cursor sound a press, the stopped one too";
    press(ds::kPadUp);
    press(ds::kPadDown);
    EXPECT_EQ(focus(), world::kItemWidgetTabArrange) << "up and down keep the tab";

    press(ds::kPadX);
    EXPECT_EQ(page_.sortMode(), 1u) << "X arranges";
    EXPECT_EQ(page_.helpMessage(), 50110u);
    EXPECT_EQ(focus(), world::kItemWidgetTabArrange) << "the cursor stays on the tab it was on";

    press(ds::kPadY);
    EXPECT_EQ(page_.whichList(), MSSItem::kListImportant);
    EXPECT_EQ(page_.phase(), MSSItem::kImportantList);
    press(ds::kPadY);
    EXPECT_EQ(page_.whichList(), MSSItem::kListNormal) << "Y on the key items shows the normal list";
    EXPECT_EQ(page_.phase(), MSSItem::kNormalList);

    press(ds::kPadA);  // from the list's tab, after Y put the cursor on entry 0: to the tab first
    ASSERT_EQ(focus(), world::kItemWidgetTabNormal);
    EXPECT_EQ(host_.from, nullptr);
    press(ds::kPadA);
    EXPECT_EQ(host_.from, &page_);
    EXPECT_EQ(host_.action, 0);
    EXPECT_EQ(host_.value, 0);
}

// X arranges on its press only: held past the pad's repeat delay it still arranges once. Y
// follows the pad's repeat: held as long, it changes lists twice (key items, then normal).
TEST_F(ItemPageTextTest, HeldXArrangesOnceAndHeldYChangesListsWithThePadsRepeat)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 12);
    bag().addImportant(kKey, 1);
    start();
    const u32 held = ds::CPad::instance().getRepeatDelay() + 1;
    for (u32 f = 0; f < held; ++f) frame(false, 0, 0, ds::kPadX);
    frame();
    EXPECT_EQ(page_.sortMode(), 1u) << "one arrangement";
    g_sounds.clear();
    for (u32 f = 0; f < held; ++f) frame(false, 0, 0, ds::kPadY);
    frame();
    EXPECT_EQ(soundCount(kCursor), 2u) << "two list changes";
    EXPECT_EQ(page_.whichList(), MSSItem::kListNormal);
}

// An empty key-item list takes the cursor away; the tab marker alone shows where it is.
TEST_F(ItemPageTextTest, AnEmptyKeyItemListHasNoCursor)
{
    bag().add(kPotion, 1);
    start();
    ASSERT_EQ(focus(), world::kItemWidgetEntry);
    press(ds::kPadY);
    ASSERT_EQ(page_.whichList(), MSSItem::kListImportant);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kItemWidgetCursor), nullptr);
    EXPECT_EQ(focus(), 0);
}

// The target screen: the item's name at (24, 35) and its count right-aligned at 204 on that
// line, its help at (24, 49), all centred on their lines; the pad moves the chosen member with
// the cursor.
TEST_F(ItemPageTextTest, TheTargetScreenNamesTheItemAndThePadChoosesTheMember)
{
    member(0, 0, 10, 100);
    pl::Player* b = member(1, 1, 20, 100);
    bag().add(kEther, 1);
    bag().add(kPotion, 7);
    start();
    press(ds::kPadRight);
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    const auto name = menutest::findTextRun("Potion");
    const auto count = menutest::findTextRun("7");
    const auto help = menutest::findTextRun("Heals one");
    ASSERT_TRUE(name);
    ASSERT_TRUE(count);
    ASSERT_TRUE(help);
    EXPECT_EQ(name->x, 24);
    EXPECT_EQ(name->y + name->height / 2, 35);
    EXPECT_EQ(count->x + count->width, 204);
    EXPECT_EQ(count->y + count->height / 2, 35);
    EXPECT_EQ(help->x, 24);
    EXPECT_EQ(help->y + help->height / 2, 49);
    // Each member's row at y 70 + 44 x order: the name and level block from x 192 (its level
    // label 16 lower) and the HP line from x 280.
    for (s32 order : {0, 1}) {
        const s32 y = 70 + 44 * order;
        bool level = false, hp = false;
        for (const menutest::TextRun& r : menutest::findTextRuns("Lv")) level |= r.x == 192 && r.y == y + 16;
        for (const menutest::TextRun& r : menutest::findTextRuns("HP")) hp |= r.x == 280 && r.y == y;
        EXPECT_TRUE(level) << order;
        EXPECT_TRUE(hp) << order;
    }

    EXPECT_EQ(page_.chosenMember(), 0);
    press(ds::kPadDown);
    EXPECT_EQ(focus(), world::kItemWidgetEntry + 1);
    EXPECT_EQ(page_.chosenMember(), 1) << "the chosen member follows the cursor";
    press(ds::kPadB);
    EXPECT_EQ(b->getHp().current, 20 + kPotionHp);
}

// A whole-party item: the cursor walks the present members one a frame (orders 0 and 3 here,
// wrapping) while the highlight stays on the whole-party button. Used up and cancelled, the
// last entry goes and the selection falls back onto the entry before it.
TEST_F(ItemPageTextTest, AWholePartyItemWalksThePresentMembersAndItsEmptiedLastEntryGoesOnCancel)
{
    pl::Player* a = member(0, 0, 10, 100);
    member(2, 3, 10, 100);
    bag().add(kPotion, 1);
    bag().add(kRemedy, 1);
    start();
    press(ds::kPadRight);
    ASSERT_EQ(page_.selected(), 1);
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    ASSERT_TRUE(page_.allTargets());
    std::vector<s32> walked;
    for (int f = 0; f < 4; ++f) {
        frame();
        walked.push_back(page_.chosenMember());
        EXPECT_EQ(focus(), world::kItemWidgetEntry + page_.chosenMember());
    }
    EXPECT_EQ(walked, (std::vector<s32>{3, 0, 3, 0}));
    tap(60, 170);  // the whole-party button: (2, 62), 118 x 220
    EXPECT_EQ(a->getHp().current, 10 + kPotionHp);
    ASSERT_EQ(bag().getCount(), 2);
    EXPECT_EQ(bag().getEntry(1).count, 0);
    press(ds::kPadA);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kNormalList; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kNormalList);
    EXPECT_EQ(normalIds(), (std::vector<u16>{kPotion}));
    EXPECT_EQ(page_.selected(), 0);
    EXPECT_EQ(focus(), world::kItemWidgetEntry) << "the cursor on the entry before the removed one";
}

// The school decants ask their own question.
TEST_F(ItemPageTextTest, ASchoolDecantAsksItsOwnQuestion)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().learnForced(13);
    p->getAbilityFlags().forget(kSchoolAbility);
    bag().addImportant(kSchoolDecant, 1);
    start();
    press(ds::kPadY);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    EXPECT_TRUE(menutest::findTextRun("Study it?"));
    EXPECT_FALSE(menutest::findTextRun("Learn it?"));
    EXPECT_EQ(focus(), world::kItemWidgetNo) << "the cursor starts on No";
}

// The target screen lays each present member's condition icons out from (400, row line),
// 12 points apart, wrapping within 60 points: the sixth icon starts the next line 12 lower.
TEST_F(ItemPageTest, TheTargetScreenLaysTheIconsOutFrom400WrappingAt60)
{
    sys2d::Sprite3d iconTemplate;
    host_.iconTemplate = &iconTemplate;
    member(0, 0, 10, 100);
    member(3, 2, 10, 100);
    bag().add(kPotion, 1);
    start();
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    world::MainConditionIcons& icons = world::MSSPartyStatusMainPlane::instance().icons(2);
    const s32 line = 70 + 44 * 2;
    const s32 expected[8][2] = {{400, line},      {412, line},      {424, line},      {436, line},
                                {448, line},      {400, line + 12}, {412, line + 12}, {424, line + 12}};
    for (u32 k = 0; k < 8; ++k) {
        const sys2d::Sprite& s = icons.sprite(k);
        EXPECT_EQ(s.position[0], expected[k][0] << 12) << k;
        EXPECT_EQ(s.position[1], expected[k][1] << 12) << k;
    }
    host_.iconTemplate = nullptr;
}

// The school decants are the items 9100 to 9103: 9103 asks the school's question, 9104 (taught
// the same way) the plain one.
TEST_F(ItemPageTextTest, TheSchoolQuestionIsForItems9100To9103)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().learnForced(13);
    p->getAbilityFlags().forget(kSchoolAbility);
    const struct {
        s16 item;
        const char* asked;
        const char* notAsked;
    } cases[] = {{kLastSchoolDecant, "Study it?", "Learn it?"}, {kDecantAfterSchools, "Learn it?", "Study it?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        bag().clearImportant();
        bag().addImportant(c.item, 1);
        start();
        press(ds::kPadY);
        for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
        for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
        ASSERT_EQ(page_.phase(), MSSItem::kTargets);
        tap(299, 84);
        ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
        EXPECT_TRUE(menutest::findTextRun(c.asked));
        EXPECT_FALSE(menutest::findTextRun(c.notAsked));
        page_.mssTerminate();
        started_ = false;
    }
}

// A single-target use waits for the chosen member's menu model only; a whole-party use waits
// for all five records, an empty place's too. A press while a record is busy is ignored.
TEST_F(ItemPageTest, AUseWaitsForTheChosenMembersModelOrForAllFive)
{
    pl::Player* a = member(0, 0, 10, 100);
    pl::Player* b = member(1, 1, 20, 100);
    bag().add(kPotion, 3);
    bag().add(kRemedy, 2);
    start();
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    host_.models[1].state = 5;  // member 1's model still loading
    page_.onActivated(world::kItemWidgetEntry + 0);
    EXPECT_EQ(a->getHp().current, 10 + kPotionHp) << "member 0's own record is idle";
    page_.onActivated(world::kItemWidgetEntry + 1);
    g_sounds.clear();
    page_.onActivated(world::kItemWidgetEntry + 1);
    EXPECT_EQ(b->getHp().current, 20) << "ignored while its record is busy";
    EXPECT_EQ(bag().find(kPotion)->count, 2);
    EXPECT_TRUE(g_sounds.empty());
    host_.models[1].state = world::kModelStateDone;
    page_.onActivated(world::kItemWidgetEntry + 1);
    EXPECT_EQ(b->getHp().current, 20 + kPotionHp);

    page_.onActivated(world::kItemWidgetCancel);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kNormalList);
    use(1);
    page_.mssUpdate();
    ASSERT_TRUE(page_.allTargets());
    host_.models[3].state = 5;  // nobody stands at place 3
    page_.onActivated(world::kItemWidgetWholeParty);
    EXPECT_EQ(bag().find(kRemedy)->count, 2) << "ignored while any record is busy";
    host_.models[3].state = world::kModelStateIdle;
    page_.onActivated(world::kItemWidgetWholeParty);
    EXPECT_EQ(bag().find(kRemedy)->count, 1);
}

// Each use plays effect 900 with the item's effect number: once at the chosen member's place,
// or at all five places for a whole-party item, at (-20, -8 - 11 x place, -160).
TEST_F(ItemPageTest, UseEffectsStandAtTheMembersPlaces)
{
    member(0, 0, 10, 100);
    member(1, 1, 10, 100);
    member(3, 2, 10, 100);
    bag().add(kPotion, 2);
    bag().add(kRemedy, 2);
    start();
    const auto places = menutest::activeEffectPlaces;
    const auto at = menutest::memberEffectPlace;
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    page_.onActivated(world::kItemWidgetEntry + 2);
    page_.onActivated(world::kItemWidgetEntry + 2);
    EXPECT_EQ(places(), (std::vector<menutest::EffectPlace>{at(2)}));
    eff::CEffectMng::instance().destroyAllEffects();
    page_.onActivated(world::kItemWidgetCancel);
    page_.mssUpdate();
    use(1);
    page_.mssUpdate();
    ASSERT_TRUE(page_.allTargets());
    page_.onActivated(world::kItemWidgetWholeParty);
    EXPECT_EQ(places(), (std::vector<menutest::EffectPlace>{at(0), at(1), at(2), at(3), at(4)}));
}

// An item that takes frog from a member rebuilds that member's menu model (request 1, motion
// 29) and makes the host wait for the models; the other members' records stay as they were.
TEST_F(ItemPageTest, CuringFrogRebuildsThatMembersModelAndTheHostWaitsForTheModels)
{
    member(0, 0, 100, 100);
    pl::Player* frog = member(1, 1, 100, 100);
    frog->getConditions().set(4);
    bag().add(kFrogCure, 1);
    start();
    ASSERT_FALSE(host_.modelWait());
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    page_.onActivated(world::kItemWidgetEntry + 1);
    page_.onActivated(world::kItemWidgetEntry + 1);
    ASSERT_FALSE(frog->getConditions().test(4)) << "the frog is cured";
    EXPECT_TRUE(host_.modelWait());
    EXPECT_NE(host_.models[1].jobs & world::kModelJobRebuild, 0);
    EXPECT_EQ(host_.models[1].jobs, 0x1D) << "rebuilt, then motions, outline copy and weapons made again";
    EXPECT_EQ(host_.models[1].kind, 1) << "for the item page";
    EXPECT_EQ(host_.models[1].state, 1);
    EXPECT_EQ(host_.models[0].jobs, 0) << "a member whose form did not change";
}


// The target screen shows each present member's picture at (144, 70 + 44 x order - 6), behind
// the frames (BG priority 3).
TEST_F(ItemPageTest, TheTargetScreenPlacesEachMembersPictureBesideItsRow)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    member(0, 0, 10, 100);
    member(3, 2, 10, 100);
    bag().add(kPotion, 1);
    start();
    use(0);
    page_.mssUpdate();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    const struct {
        u32 character;
        s32 order;
    } cases[] = {{0, 0}, {3, 2}};
    for (const auto& c : cases) {
        const sys2d::Sprite3d& sprite = pool[c.character];
        EXPECT_EQ(sprite.position[0], 144 << 12) << c.character;
        EXPECT_EQ(sprite.position[1], (70 + 44 * c.order - 6) << 12) << c.character;
        EXPECT_EQ(sprite.bgPriority, 3) << c.character;
        EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u) << c.character;
    }
    page_.mssTerminate();
    started_ = false;
    world::mssForgetSpritePool(pool);
}

// A whole-party item walks every present member in party order, the last order (4) included,
// and wraps from it back to the first present one.
TEST_F(ItemPageTextTest, AWholePartyItemWalksUpToTheLastOrderAndWraps)
{
    member(0, 1, 10, 100);
    member(2, 4, 10, 100);
    bag().add(kRemedy, 1);
    start();
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    ASSERT_TRUE(page_.allTargets());
    std::vector<s32> walked;
    for (int f = 0; f < 4; ++f) {
        frame();
        walked.push_back(page_.chosenMember());
    }
    EXPECT_EQ(walked, (std::vector<s32>{1, 4, 1, 4}));
}

// The map-view item darkens both screens over 30 frames: neither is black after 29.
TEST_F(ItemPageTextTest, TheMapViewItemFadesBothScreensOverThirtyFrames)
{
    member(0, 0, 10, 100);
    bag().add(5023, 1);
    start();
    press(ds::kPadB);
    ASSERT_EQ(page_.phase(), MSSItem::kMapView);
    for (int f = 0; f < 29; ++f) DGSFadeUpdate();
    EXPECT_FALSE(dgs::FadeRecord(0).isFadedOut()) << "upper screen after 29 frames";
    EXPECT_FALSE(dgs::FadeRecord(1).isFadedOut()) << "lower screen after 29 frames";
    DGSFadeUpdate();
    EXPECT_TRUE(dgs::FadeRecord(0).isFadedOut());
    EXPECT_TRUE(dgs::FadeRecord(1).isFadedOut());
    DGSFadeReset();
}

// A used item plays its own use sound (archive 7, sequence 2 for the potion) at volume 100.
TEST_F(ItemPageTextTest, AUsedItemPlaysItsUseSoundAtVolume100)
{
    pl::Player* a = member(0, 0, 10, 100);
    bag().add(kPotion, 2);
    start();
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_EQ(menutest::soundEffectVolume(7, 2), -1);
    press(ds::kPadB);
    ASSERT_EQ(a->getHp().current, 10 + kPotionHp);
    EXPECT_EQ(menutest::soundEffectVolume(7, 2), 100);
}

// A decant that this place's menu forbids is not offered: two decides on it in the key list
// leave the list as it was, with no confirm sound. Allowed again, the same presses go on to
// the member choice.
TEST_F(ItemPageTextTest, ADecantTheMenuForbidsIsNotOffered)
{
    member(2, 0, 10, 100);
    bag().addImportant(kDecant, 1);
    host_.menuNode.setItemPermission(kDecant, world::WSCMenu::kForbid);
    start();
    press(ds::kPadY);
    ASSERT_EQ(page_.phase(), MSSItem::kImportantList);
    frame();
    g_sounds.clear();
    press(ds::kPadB);
    press(ds::kPadB);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(page_.phase(), MSSItem::kImportantList);
    EXPECT_EQ(soundCount(kConfirm), 0u);
    host_.menuNode.setItemPermission(kDecant, world::WSCMenu::kAllow);
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    EXPECT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_EQ(soundCount(kConfirm), 1u);
}

// The list scrolls over 40 points a started row of two: three entries make 80.
TEST_F(ItemPageTextTest, TheListsContentIsFortyPointsAStartedRowOfTwo)
{
    bag().add(kPotion, 1);
    bag().add(kEther, 1);
    bag().add(kRemedy, 1);
    start();
    frame();
    EXPECT_EQ(CTouchWidgetMng::instance().listContentHeight, 80);
}

// The widget faces drawn in one style on the lower screen: (x, y, width, height) of each.
std::vector<std::array<s32, 4>> facesInStyle(std::uintptr_t style)
{
    CTouchWidgetMng::instance().draw();
    std::vector<std::array<s32, 4>> faces;
    for (const Emu2dDrawCallback* d = Emu2dFirstDrawCallback(); d; d = d->next)
        if (d->user == style) faces.push_back({d->x, d->y, d->width, d->height});
    std::sort(faces.begin(), faces.end());
    return faces;
}
constexpr std::uintptr_t kLitFace = 7;  // a highlighted entry or button face

// The tab whose face holds the given cursor sprite (0 when none does or the cursor is gone).
s32 tabUnderCursor(s32 cursor)
{
    const CTouchWidget* c = CTouchWidgetMng::instance().findWidget(cursor);
    if (!c || !c->sprite) return 0;
    const s32 x = c->sprite->position[0] >> 12, y = c->sprite->position[1] >> 12;
    const struct {
        s32 id, left;
    } tabs[] = {{world::kItemWidgetTabNormal, 12}, {world::kItemWidgetTabImportant, 114}, {world::kItemWidgetTabArrange, 216}};
    for (const auto& t : tabs)
        if (x >= t.left && x < t.left + 100 && y >= 284 && y < 320) return t.id;
    return 0;
}

// Cancel on an entry takes the highlight off the list: no entry face is lit any more.
TEST_F(ItemPageTextTest, CancelOnAnEntryTakesTheHighlightOffTheList)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 12);
    start();
    press(ds::kPadRight);
    ASSERT_EQ(facesInStyle(kLitFace), (std::vector<std::array<s32, 4>>{{230, 62, 228, 40}})) << "entry 1 lit";
    press(ds::kPadA);
    ASSERT_EQ(focus(), world::kItemWidgetTabNormal);
    EXPECT_EQ(facesInStyle(kLitFace), (std::vector<std::array<s32, 4>>{}));
    // The tab marker goes with it, and comes back when the tab is chosen again.
    EXPECT_EQ(tabUnderCursor(world::kItemWidgetTabMarker), 0);
    press(ds::kPadB);
    EXPECT_EQ(tabUnderCursor(world::kItemWidgetTabMarker), world::kItemWidgetTabNormal);
}

// On the tabs each LEFT or RIGHT sounds the cursor once, also where the focus can go no further
// (left of the normal list's tab, right of the arrange tab).
TEST_F(ItemPageTextTest, EachLeftOrRightOnTheTabsSoundsTheCursorAlsoAtTheEnds)
{
    bag().add(kPotion, 3);
    start();
    press(ds::kPadA);  // cancel: the cursor to the list's tab
    ASSERT_EQ(focus(), world::kItemWidgetTabNormal);
    const struct {
        u32 pad;
        s32 focus;
    } steps[] = {
        {ds::kPadLeft, world::kItemWidgetTabNormal},     {ds::kPadRight, world::kItemWidgetTabImportant},
        {ds::kPadRight, world::kItemWidgetTabArrange},   {ds::kPadRight, world::kItemWidgetTabArrange},
        {ds::kPadLeft, world::kItemWidgetTabImportant},
    };
    for (const auto& s : steps) {
        g_sounds.clear();
        press(s.pad);
        EXPECT_EQ(focus(), s.focus);
        EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
    }
}

// The tab marker stands on the tab of the list that is shown: the normal list's (12, 284), then
// the key items' (114, 284) after Y, and the normal list's again after a second Y.
TEST_F(ItemPageTextTest, TheTabMarkerStandsOnTheShownListsTab)
{
    bag().add(kPotion, 3);
    bag().addImportant(kKey, 1);
    start();
    EXPECT_EQ(tabUnderCursor(world::kItemWidgetTabMarker), world::kItemWidgetTabNormal);
    press(ds::kPadY);
    ASSERT_EQ(page_.whichList(), MSSItem::kListImportant);
    EXPECT_EQ(tabUnderCursor(world::kItemWidgetTabMarker), world::kItemWidgetTabImportant);
    press(ds::kPadY);
    ASSERT_EQ(page_.whichList(), MSSItem::kListNormal);
    EXPECT_EQ(tabUnderCursor(world::kItemWidgetTabMarker), world::kItemWidgetTabNormal);
}

// Sixteen entries make eight rows of 40 points, 100 more than the 220 in sight. Scrolled down to
// the last entry, the list comes back from the target screen scrolled as it was with the cursor
// on that entry; changing lists starts each list from its top.
TEST_F(ItemPageTextTest, TheTargetScreenKeepsTheListsScrollAndChangingListsStartsAtTheTop)
{
    member(0, 0, 10, 100);
    for (s16 id : {kWeaponA, kWeaponB, kArmour, kEther, kRemedy, kFrogCure})
        bag().add(id, 1);
    for (u16 id : {5020, 5021, 5022, 5023, 5024, 5025, 5029, 5030, 5031}) bag().add(id, 1);
    bag().add(kPotion, 4);
    bag().addImportant(kKey, 1);
    ASSERT_EQ(bag().getCount(), 16);
    start();
    for (int i = 0; i < 7; ++i) press(ds::kPadDown);
    press(ds::kPadRight);
    ASSERT_EQ(page_.selected(), 15);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 top = w.listOffset;
    ASSERT_GT(top, 0) << "the last row brought into sight";
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    press(ds::kPadA);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kNormalList; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kNormalList);
    EXPECT_EQ(w.listOffset, top) << "scrolled as before";
    EXPECT_EQ(focus(), world::kItemWidgetEntry + 15);
    EXPECT_EQ(page_.selected(), 15);

    press(ds::kPadY);
    ASSERT_EQ(page_.whichList(), MSSItem::kListImportant);
    EXPECT_EQ(w.listOffset, 0) << "the key items from their top";
    press(ds::kPadY);
    ASSERT_EQ(page_.whichList(), MSSItem::kListNormal);
    EXPECT_EQ(w.listOffset, 0) << "the normal list from its top";
    EXPECT_EQ(focus(), world::kItemWidgetEntry);
}

// Arranging redraws the normal list where it was scrolled, with the cursor back on the entry
// that had the focus.
TEST_F(ItemPageTextTest, ArrangingKeepsTheListsScrollAndTheFocusedEntry)
{
    for (s16 id : {kWeaponA, kWeaponB, kArmour, kEther, kRemedy, kFrogCure})
        bag().add(id, 1);
    for (u16 id : {5020, 5021, 5022, 5023, 5024, 5025, 5029, 5030, 5031}) bag().add(id, 1);
    bag().add(kPotion, 4);
    ASSERT_EQ(bag().getCount(), 16);
    start();
    for (int i = 0; i < 7; ++i) press(ds::kPadDown);
    press(ds::kPadRight);
    ASSERT_EQ(page_.selected(), 15);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const s32 top = w.listOffset;
    ASSERT_GT(top, 0) << "the last row brought into sight";
    g_sounds.clear();
    press(ds::kPadX);
    ASSERT_EQ(g_sounds, (std::vector<u32>{kConfirm})) << "arranged";
    EXPECT_EQ(w.listOffset, top);
    EXPECT_EQ(focus(), world::kItemWidgetEntry + 15);
    EXPECT_EQ(page_.selected(), 15);
}

// The drag marker comes onto the entry a 30-frame hold starts dragging and goes when the drag
// ends. With the touch let go, the drag goes on while the decide key is held, and ends when it
// is let go too.
TEST_F(ItemPageTextTest, TheDragMarkerStandsOnTheDraggedEntryAndAHeldDecideKeyKeepsTheDrag)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 5);
    bag().add(kRemedy, 7);
    start();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (int f = 0; f < 30; ++f) frame(true, 300, 80);  // entry 1: (230, 62), 228 x 40
    ASSERT_EQ(page_.dragFrom(), 1);
    const CTouchWidget* marker = w.findWidget(world::kItemWidgetDragMarker);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->sprite, nullptr);
    const s32 x = marker->sprite->position[0] >> 12, y = marker->sprite->position[1] >> 12;
    EXPECT_TRUE(x >= 230 && x < 458 && y >= 62 && y < 102) << "at (" << x << ", " << y << ")";
    frame(false, 0, 0, ds::kPadB);
    frame(false, 0, 0, ds::kPadB);
    EXPECT_EQ(page_.dragFrom(), 1) << "the decide key holds the drag";
    EXPECT_NE(w.findWidget(world::kItemWidgetDragMarker), nullptr);
    frame();
    EXPECT_EQ(page_.dragFrom(), -1);
    EXPECT_EQ(w.findWidget(world::kItemWidgetDragMarker), nullptr) << "the marker goes with the drag";
    EXPECT_EQ(normalIds(), (std::vector<u16>{kPotion, kEther, kRemedy})) << "let go where it started";
}

// A touch on another entry selects it with one cursor sound.
TEST_F(ItemPageTextTest, ATouchOnAnotherEntrySelectsItWithTheCursorSound)
{
    bag().add(kPotion, 3);
    bag().add(kEther, 5);
    start();
    g_sounds.clear();
    tap(300, 80);
    EXPECT_EQ(page_.selected(), 1);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kCursor}));
}

// On the target screen a second touch on an empty place's row is refused.
TEST_F(ItemPageTextTest, AnEmptyPlacesRowIsRefused)
{
    pl::Player* a = member(0, 0, 10, 100);
    bag().add(kPotion, 3);
    start();
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    tap(299, 62 + 44 + 22);  // row 1: nobody there
    ASSERT_EQ(page_.chosenMember(), 1);
    g_sounds.clear();
    tap(299, 62 + 44 + 22);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    EXPECT_EQ(bag().find(kPotion)->count, 3);
    EXPECT_EQ(a->getHp().current, 10);
}

// The decant's question: refused for a member who knows the ability already; asked with the
// confirm sound for one who does not; the cancel key on the question goes back to the members
// with the cancel sound.
TEST_F(ItemPageTextTest, TheDecantQuestionIsRefusedToAKnowerAndCancelledByTheCancelKey)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().learnForced(kDecantAbility);
    bag().addImportant(kDecant, 1);
    start();
    press(ds::kPadY);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    g_sounds.clear();
    tap(299, 84);
    EXPECT_EQ(page_.phase(), MSSItem::kTargets) << "already known";
    EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
    EXPECT_FALSE(menutest::findTextRun("Learn it?"));

    p->getAbilityFlags().forget(kDecantAbility);
    g_sounds.clear();
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    g_sounds.clear();
    press(ds::kPadA);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    EXPECT_EQ(page_.phase(), MSSItem::kTargets);
    EXPECT_EQ(g_sounds, (std::vector<u32>{2u})) << "the cancel sound";
    EXPECT_FALSE(menutest::findTextRun("Learn it?"));
    EXPECT_EQ(bag().getImportantEntry(0).count, 1);
}

// Learning from a decant asks the achievements to check their learning kind (mask 128).
TEST_F(ItemPageTextTest, LearningFromADecantAsksForTheLearningAchievementCheck)
{
    achDestroyManager();
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().forget(kDecantAbility);
    bag().addImportant(kDecant, 1);
    start();
    press(ds::kPadY);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    tap(140, 202);  // Yes
    for (int i = 0; i < 100 && !p->getAbilityFlags().test(kDecantAbility); ++i) {
        ASSERT_FALSE(achGetManager()->checkRequested()) << "frame " << i;
        frame();
    }
    ASSERT_TRUE(p->getAbilityFlags().test(kDecantAbility));
    EXPECT_TRUE(achGetManager()->checkRequested());
    EXPECT_EQ(achGetManager()->requestedMask(), 128u);
    achDestroyManager();
}

// The encounter bell is grey and refused in both kinds of place where no battle may be called
// (3 and 4); in the kinds around them it is drawn normally and calls its battle.
TEST_F(ItemPageTextTest, TheBellIsGreyAndRefusedInPlacesOfKindsThreeAndFourOnly)
{
    world::WSCSound sound;
    host_.root.wscRegisterNode(&sound, "sound");
    const struct {
        u32 mode;
        bool allowed;
    } cases[] = {{2, true}, {3, false}, {4, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        bag().clear();
        bag().add(5029, 1);
        host_.menuNode.mode = c.mode;
        host_.action = 0;
        start();
        const auto run = menutest::findTextRun("Bell");
        ASSERT_TRUE(run);
        EXPECT_EQ(run->colour, Emu2dTextColour(c.allowed ? 1 : 12));
        g_sounds.clear();
        press(ds::kPadB);
        for (int i = 0; i < 2; ++i) frame();
        EXPECT_EQ(host_.action, c.allowed ? 5 : 0);
        if (!c.allowed) {
            EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
            EXPECT_EQ(bag().find(5029)->count, 1);
        }
        page_.mssTerminate();
        started_ = false;
    }
}

// An item this place's menu forbids is grey in the list and refused on the second press; so is
// the encounter bell where the field has no encounters.
TEST_F(ItemPageTextTest, ForbiddenItemsAndTheBellWithoutEncountersAreGreyAndRefused)
{
    bag().add(kPotion, 3);
    bag().add(5029, 1);
    bag().add(kEther, 1);
    host_.menuNode.setItemPermission(kPotion, world::WSCMenu::kForbid);
    host_.menuNode.noEncounter = 1;
    world::WSCSound sound;
    host_.root.wscRegisterNode(&sound, "sound");
    start();
    const struct {
        const char* name;
        u32 colour;
    } names[] = {{"Potion", 12}, {"Bell", 12}, {"Ether", 1}};
    for (const auto& n : names) {
        const auto run = menutest::findTextRun(n.name);
        ASSERT_TRUE(run) << n.name;
        EXPECT_EQ(run->colour, Emu2dTextColour(n.colour)) << n.name;
    }
    for (s32 entry : {0, 1}) {
        SCOPED_TRACE(entry);
        if (entry == 1) press(ds::kPadRight);
        ASSERT_EQ(page_.selected(), entry);
        g_sounds.clear();
        press(ds::kPadB);
        for (int i = 0; i < 2; ++i) frame();
        EXPECT_EQ(g_sounds, (std::vector<u32>{kRefuse}));
        EXPECT_EQ(page_.phase(), MSSItem::kNormalList);
    }
    EXPECT_EQ(host_.action, 0);
    EXPECT_EQ(bag().find(kPotion)->count, 3);
    EXPECT_EQ(bag().find(5029)->count, 1);
}

// While a whole-party item's cursor walks the members, the lit face stays the whole-party
// button's (2, 62, 118 x 220) and no member row lights.
TEST_F(ItemPageTextTest, TheWholePartyButtonStaysLitWhileTheCursorWalks)
{
    member(0, 0, 10, 100);
    member(2, 3, 10, 100);
    bag().add(kRemedy, 1);
    start();
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_TRUE(page_.allTargets());
    for (int f = 0; f < 3; ++f) {
        frame();
        EXPECT_EQ(facesInStyle(kLitFace), (std::vector<std::array<s32, 4>>{{2, 62, 118, 220}})) << "frame " << f;
    }
}

// X arranges with the confirm sound; the map-view item is taken with it too (its own opening
// sound goes through the map view's handle).
TEST_F(ItemPageTextTest, ArrangingAndTheMapViewItemSoundTheConfirm)
{
    member(0, 0, 10, 100);
    bag().add(kPotion, 1);
    bag().add(5023, 1);
    start();
    g_sounds.clear();
    press(ds::kPadX);
    ASSERT_EQ(page_.sortMode(), 1u);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    ASSERT_EQ(normalIds(), (std::vector<u16>{5023, kPotion})) << "sort keys 0 and 30";
    ASSERT_EQ(focus(), world::kItemWidgetEntry);
    g_sounds.clear();
    press(ds::kPadB);
    ASSERT_EQ(page_.phase(), MSSItem::kMapView);
    EXPECT_EQ(g_sounds, (std::vector<u32>{kConfirm}));
    DGSFadeReset();
}

// One item used twenty-one times in one visit (the page's sound player keeps at most twenty
// archives) loads its sound archive once and plays its use sound every time.
TEST_F(ItemPageTextTest, TwentyOneUsesOfOneItemInAVisitAllPlayTheirSound)
{
    pl::Player* a = member(0, 0, 10, 100);
    bag().add(kPotion, 30);
    start();
    press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    for (int n = 0; n < 21; ++n) {
        a->getHp() = {10, 100};
        press(ds::kPadB);
        ASSERT_EQ(a->getHp().current, 10 + kPotionHp) << "use " << n + 1;
        ASSERT_EQ(menutest::soundEffectVolume(7, 2), 100) << "use " << n + 1;
        SndBridgeUpdate();
    }
    EXPECT_EQ(bag().find(kPotion)->count, 9);
}

// The question's Yes button starts at x 80 and No at x 280: a touch on each button's left edge
// takes it.
TEST_F(ItemPageTextTest, TheQuestionsButtonsStartAt80And280)
{
    pl::Player* p = member(2, 0, 10, 100);
    p->getAbilityFlags().forget(kDecantAbility);
    bag().addImportant(kDecant, 1);
    start();
    press(ds::kPadY);
    for (int i = 0; i < 2 && page_.phase() == MSSItem::kImportantList; ++i) press(ds::kPadB);
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    tap(280, 202);  // No: (280, 184), 120 x 36
    for (int i = 0; i < 3 && page_.phase() != MSSItem::kTargets; ++i) frame();
    ASSERT_EQ(page_.phase(), MSSItem::kTargets);
    tap(299, 84);
    ASSERT_EQ(page_.phase(), MSSItem::kConfirm);
    tap(80, 202);  // Yes: (80, 184), 120 x 36
    EXPECT_EQ(page_.phase(), MSSItem::kPreparing);
}

// Each visit to the page starts with the first arrangement order again.
TEST_F(ItemPageTextTest, EachVisitStartsWithTheFirstArrangement)
{
    bag().add(kPotion, 1);
    bag().add(kWeaponA, 1);
    bag().add(kArmour, 1);
    start();
    press(ds::kPadX);
    ASSERT_EQ(page_.sortMode(), 1u);
    page_.mssTerminate();
    started_ = false;
    bag().clear();
    bag().add(kArmour, 1);
    bag().add(kWeaponA, 1);
    bag().add(kPotion, 1);
    start();
    press(ds::kPadX);
    EXPECT_EQ(page_.helpMessage(), 50110u);
    EXPECT_EQ(normalIds(), (std::vector<u16>{kPotion, kWeaponA, kArmour})) << "consumables, weapons, protection";
}

// Both lists long enough to scroll (16 entries each, 8 rows of 40 in a view of 220): with the
// normal list scrolled, showing the important list starts it at its top with entry 0 chosen,
// and so does coming back to the normal list from a scrolled important list.
TEST_F(ItemPageTextTest, ChangingListsStartsTheNewListAtItsTop)
{
    for (u16 id : kFieldItems) bag().add(id, 1);
    for (s16 id : {kPotion, kEther, kRemedy, kFrogCure, kWeaponA, kWeaponB, kArmour}) bag().add(id, 1);
    for (s32 i = 0; i < kKeyItemCount; ++i) bag().addImportant(kKeyItemFirst + i, 1);
    ASSERT_GE(bag().getImportantCount(), kKeyItemCount);
    start();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const struct {
        s32 tab;
        MSSItem::Phase phase;
    } changes[] = {{world::kItemWidgetTabImportant, MSSItem::kImportantList},
                   {world::kItemWidgetTabNormal, MSSItem::kNormalList}};
    for (const auto& c : changes) {
        SCOPED_TRACE(c.tab);
        frame();
        for (int i = 0; i < 7; ++i) press(ds::kPadDown);
        frame();
        ASSERT_GT(w.listOffset, 0) << "the shown list has scrolled";
        page_.onActivated(c.tab);
        ASSERT_EQ(page_.phase(), c.phase);
        EXPECT_EQ(w.listOffset, 0);
        EXPECT_EQ(page_.selected(), 0);
        frame();
        EXPECT_EQ(w.listOffset, 0) << "and stays there";
    }
}

}  // namespace
