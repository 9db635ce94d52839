// The root page: its build and input frames, prohibited commands, the member mode, and the
// rules it shares with the other pages (eligible members, HP colours, icons, location texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/os/language.h"
#include "platform/port/language.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"
#include "user/state/param/game_parameter.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "user/character/player/player_party.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/mss_area_names.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"
#include "user/world/state/user/menu/mss_root.h"
#include "user/world/state/user/menu/mss_text.h"
#include "user/world/state/user/menu/page/status/mss_status.h"
#include "user/world/task/world_task.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/egs/character_mng.h"
#include "user/world/object/vehicle_object.h"

namespace {

using world::MSSRoot;

class RootTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GxResetAllState();
        CTouchWidgetMng::instance().clear();
        clearParty();
        root_.setMenu(&host_);
        root_.mssReset();
    }
    void TearDown() override
    {
        root_.mssTerminate();
        clearParty();
    }
    static void clearParty()
    {
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (s32 id = 0; id < 15; ++id) {
            party.getPlayer(static_cast<u32>(id))->getConditions().clearAll();
            party.leave(id);
        }
    }
    // Initialize, then frames until input is read (phase 1); the frames taken.
    int build()
    {
        root_.mssInitialize();
        int frames = 0;
        while (root_.phase() != MSSRoot::kInput && frames < 10) {
            root_.mssUpdate();
            ++frames;
        }
        return frames;
    }
    s32 cursorTarget() const { return CTouchWidgetMng::instance().cursorTarget[0]; }

    menutest::FakeMenuHost host_;
    MSSRoot root_;
};

TEST_F(RootTest, BuildsOnTheSecondFrameAndStartsTheIdleMotionOnTheHundredAndFiftiethOfInput)
{
    root_.mssInitialize();
    root_.mssUpdate();
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kRootWidgetCommands), nullptr);
    root_.mssUpdate();  // the build
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kRootWidgetCommands), nullptr);
    EXPECT_EQ(root_.phase(), MSSRoot::kBuild);
    root_.mssUpdate();
    EXPECT_EQ(root_.phase(), MSSRoot::kBuild);
    root_.mssUpdate();  // the fourth: input from the next frame
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    // Frames of input: the countdown runs out in the 150th.
    for (int frame = 1; frame < 150; ++frame) root_.mssUpdate();
    EXPECT_EQ(root_.counter(), 0);
    root_.mssUpdate();
    EXPECT_EQ(root_.counter(), 0x7FFFFFFF);
    root_.mssUpdate();
    EXPECT_EQ(root_.counter(), 0x7FFFFFFF - 1);  // not again this visit
}

TEST_F(RootTest, AProhibitedCommandIsGreyAndRefused)
{
    host_.menuNode.setSubMenuDisabled(world::kSubMenuMagic, true);
    ASSERT_EQ(build(), 4);
    EXPECT_EQ(root_.rowColour(1), 12u);
    EXPECT_EQ(root_.rowColour(0), 1u);
    EXPECT_EQ(root_.rowColour(2), 1u);
    root_.onConfirmed(world::kRootWidgetCommandRow + 1);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(root_.target(), 0u);
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    // The row below is not prohibited: equipment asks for a member.
    root_.onConfirmed(world::kRootWidgetCommandRow + 2);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    EXPECT_EQ(root_.selectedCommand(), world::kSubMenuEquipment);
}

TEST_F(RootTest, CancelInMemberModeReturnsToTheChosenCommand)
{
    pl::PlayerParty::instance().join(0, 0);
    ASSERT_EQ(build(), 4);
    root_.onConfirmed(world::kRootWidgetCommandRow + 4);  // status
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetMemberRow);
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(world::kRootWidgetMemberRow + 4), nullptr);
    root_.onConfirmed(world::kRootWidgetCancel);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 4);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kRootWidgetMemberRow), nullptr);
    EXPECT_EQ(menutest::LastOf(host_.calls), "resume indicator");
}

// A member who knows the first magic ability (6) for the scope, set in the member's record.
class ScopedMagic {
public:
    explicit ScopedMagic(pl::Player* p)
        : byte_(&gpGetGameParameter()->getCharacterRecord(p->getCharacterId())->abilityFlags[0])
    {
        *byte_ |= 1u << 6;
        EXPECT_TRUE(p->getAbilityFlags().test(6));
    }
    ~ScopedMagic() { *byte_ &= static_cast<u8>(~(1u << 6)); }
    ScopedMagic(const ScopedMagic&) = delete;
    ScopedMagic& operator=(const ScopedMagic&) = delete;

private:
    u8* byte_;
};

std::vector<u32> g_rootSounds;
void recordRootSound(u32, u32 index) { g_rootSounds.push_back(index); }

// Touches on the lower screen: a command row is (290, 2 + 40 k), 168 x 40; a member row
// (2, 2 + 56 i), 284 x 56.
class RootTouchTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        menuSetSoundHook(&recordRootSound);
        g_rootSounds.clear();
        freeSoundSlots();
    }
    void TearDown() override
    {
        SndBridgeTerminate();
        menuSetSoundHook(nullptr);
        menutest::resetTouchInput();
        RootTest::TearDown();
    }
    void tap(s16 x, s16 y)
    {
        menutest::touchInput(true, x, y);
        root_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        root_.mssUpdate();
    }
    // Every slot of the sound layer free again (each menu sound holds one until a sound update).
    static void freeSoundSlots()
    {
        SndBridgeTerminate();
        SndBridgeInitialize();
    }
    // A pad key held for a frame, then let go.
    void press(u32 key)
    {
        menutest::touchInput(false, 0, 0, key);
        root_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        root_.mssUpdate();
    }
};

// While a member is being chosen for status, touching the equipment command goes back to the
// command list with the cursor on the touched row, not on status, and the cancel sound.
TEST_F(RootTouchTest, ATouchedCommandRowEndsTheMemberChoiceOnThatRow)
{
    pl::PlayerParty::instance().join(0, 0);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    tap(374, 182);  // status, row 4
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    g_rootSounds.clear();
    tap(374, 102);  // equipment, row 2
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 2);
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{2}));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kRootWidgetMemberRow), nullptr);
}

// The pad walks the command list: UP from the first command wraps to the last (save) and
// scrolls the list by three rows; five more UPs reach abilities, still in view. Abilities asks
// for a member (the third place, two DOWNs away); once that member's page has been visited,
// the root is built again with the marker on abilities, the cursor on the third place, the
// list scrolled as it was, and the host's member forgotten. Cancel then goes back to
// abilities.
TEST_F(RootTouchTest, AVisitedMembersPageBringsTheRootBackOnItsCommandItsMemberAndItsScroll)
{
    pl::PlayerParty::instance().join(0, 0);
    pl::PlayerParty::instance().join(3, 2);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 8);
    EXPECT_EQ(w.listOffset, 120);
    for (int i = 0; i < 5; ++i) press(ds::kPadUp);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 3);
    EXPECT_EQ(w.listOffset, 120);
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    press(ds::kPadDown);
    press(ds::kPadDown);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetMemberRow + 2);
    press(ds::kPadB);
    ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
    EXPECT_EQ(host_.member, 0x20002u);

    root_.mssTerminate();
    w.setListTop(0);
    ASSERT_EQ(build(), 4);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetMemberRow + 2);
    EXPECT_EQ(w.cursorTarget[world::kRootWidgetMarker - 1], world::kRootWidgetCommandRow + 3) << "the marker";
    EXPECT_EQ(w.listOffset, 120);
    EXPECT_EQ(host_.member, 0u);
    root_.mssUpdate();
    press(ds::kPadA);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 3);
}

// A command that opens its page at once keeps the list's scroll too: UP from the first command
// reaches save with the list three rows down; after save's page the root comes back on save,
// scrolled the same, choosing a command.
TEST_F(RootTouchTest, ADirectCommandsPageBringsTheRootBackOnItsRowScrolledAsItWas)
{
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 8);
    ASSERT_EQ(w.listOffset, 120);
    press(ds::kPadB);
    ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
    root_.mssTerminate();
    w.setListTop(0);
    ASSERT_EQ(build(), 4);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 8);
    EXPECT_EQ(w.listOffset, 120);
}

// Cancel on the command list closes the menu with sound 5 and forgets the command taken (here
// status, left again for the list): the next build, even without the reset of a new opening,
// starts on the first command choosing a command, with the list at its top.
TEST_F(RootTouchTest, CancelClosesTheMenuWithItsSoundAndForgetsTheCommandTaken)
{
    pl::PlayerParty::instance().join(0, 0);
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);
    ASSERT_EQ(w.listOffset, 120);
    for (int i = 0; i < 4; ++i) press(ds::kPadUp);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 4);
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    press(ds::kPadA);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    g_rootSounds.clear();
    press(ds::kPadA);
    EXPECT_EQ(menutest::LastOf(host_.calls), "close");
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{5}));
    root_.mssTerminate();
    ASSERT_EQ(build(), 4);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow);
    EXPECT_EQ(w.listOffset, 0);
}

// Suspend chosen on the pad (up from the first row wraps to save, once more to suspend) changes
// to the suspend page with the confirm sound.
TEST_F(RootTouchTest, SuspendOnThePadChangesPageWithTheConfirmSound)
{
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);
    press(ds::kPadUp);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 7);
    g_rootSounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(host_.current, host_.getPage(world::MenuPageHost::kPageSuspend));
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{1}));
}

// Cancelling the member choice on the pad gives the indicator back as the command list returns.
TEST_F(RootTouchTest, CancellingTheMemberChoiceResumesTheIndicator)
{
    pl::PlayerParty::instance().join(0, 0);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadDown);
    press(ds::kPadDown);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 2);
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    host_.calls.clear();
    press(ds::kPadA);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"resume indicator"}));
}

// Each command by the pad (DOWN to its row, decide, and decide again on the first place for
// the four that ask for a member): the curtain covers the screen, then its page takes over
// and the events are paused. The magic page needs a member who knows magic.
class RootDispatchTest : public RootTouchTest {
protected:
    void SetUp() override
    {
        RootTouchTest::SetUp();
        world::wtPool().setup();
        events_ = new world::WorldTask("event exec");
    }
    void TearDown() override
    {
        world::WorldTask::wtDeleteTask(events_);
        world::finalizeAllWorldTasks();
        world::wtPool().release();
        RootTouchTest::TearDown();
    }
    world::WorldTask* events_ = nullptr;
};

TEST_F(RootDispatchTest, EachCommandOpensItsOwnPageAndTheFourMemberCommandsAskForAMemberFirst)
{
    const ScopedMagic magic(pl::PlayerParty::instance().join(3, 0));
    using Host = world::MenuPageHost;
    const struct {
        s32 row;
        bool asksMember;
        s32 page;
    } cases[] = {{0, false, Host::kPageItem},      {1, true, Host::kPageMagic},       {2, true, Host::kPageEquipment},
                 {3, true, Host::kPageAbility},    {4, true, Host::kPageStatus},      {5, false, Host::kPageFormation},
                 {6, false, Host::kPageConfig},    {8, false, Host::kPageSave}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row);
        root_.mssReset();
        freeSoundSlots();
        host_.bridgedTo = nullptr;
        world::WorldTask::wtResume(events_);
        ASSERT_EQ(build(), 4);
        root_.mssUpdate();
        for (s32 i = 0; i < c.row; ++i) press(ds::kPadDown);
        ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + c.row);
        press(ds::kPadB);
        EXPECT_EQ(root_.mode() == MSSRoot::kChoosingMember, c.asksMember);
        if (c.asksMember) press(ds::kPadB);
        ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
        for (int i = 0; i < 20 && root_.phase() != MSSRoot::kDispatch; ++i) root_.mssUpdate();
        ASSERT_EQ(root_.phase(), MSSRoot::kDispatch);
        EXPECT_EQ(host_.bridgedTo, nullptr);
        EXPECT_TRUE(events_->wtIsActive());
        root_.mssUpdate();
        EXPECT_EQ(host_.bridgedTo, host_.getPage(c.page));
        EXPECT_FALSE(events_->wtIsActive());
        root_.mssTerminate();
    }
}

// The party rides the hovercraft: a vehicle object with its own model (p18_00) and motion set
// (v00, motions 1003 and 1004) in the character manager, as the field builds it.
class RootVehicleTest : public RootDispatchTest {
protected:
    void SetUp() override
    {
        tree_.emplace("orv-root-vehicle");
        ds::CHeap::initialize(0x10000);
        ds::g_FileDivideLoader.destroy();
        ds::g_FileDivideLoader.initialize();
        for (const char* shadow : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            ASSERT_TRUE(tree_->put(shadow, stagetool::FlatQuadModel(0x7FFF, 4096, 0)));
        ASSERT_TRUE(tree_->put("p18_00.nmdp.lz", staging_fixture::Model()));
        ASSERT_TRUE(tree_->put("p18_00.ntxp.lz", staging_fixture::Texture()));
        ASSERT_TRUE(tree_->put("v00.ncap.lz", staging_fixture::Motion({1003, 1004})));
        characters().initialize(&scene_, nullptr, 4);
        RootDispatchTest::SetUp();
        const s32 rotation[3] = {0, 0, 0};
        hovercraft_ = object::createVehicleObject(object::kHover, {0, 0, 0}, rotation);
        ASSERT_NE(hovercraft_, nullptr);
        ASSERT_GE(hovercraft_->getModelIndex(), 0);
        host_.vehicleNode.wscSetVehicleObject(object::kHover, hovercraft_);
    }
    void TearDown() override
    {
        RootDispatchTest::TearDown();
        host_.vehicleNode.wscSetRidingVehicle(nullptr);
        host_.vehicleNode.wscSetVehicleObject(object::kHover, nullptr);
        delete hovercraft_;
        characters().terminate();
        ds::g_FileDivideLoader.destroy();
        tree_.reset();
    }
    static CCharacterMng& characters() { return CCharacterMng::instance(); }
    // The hovercraft's model plays `motion` (its motion set given back first: the root page
    // takes the field motions away before each page).
    void play(u32 motion)
    {
        const s32 model = hovercraft_->getModelIndex();
        if (!characters().isMotionRegistered(model, motion)) characters().addMotion(model, "v00");
        characters().startMotion(model, motion, true, 0);
        characters().update();
        ASSERT_EQ(characters().getMotionId(model), static_cast<s32>(motion));
    }

    std::optional<orvtest::ScratchDataTree> tree_;
    ds::sys3d::Scene scene_;
    object::VehicleObject* hovercraft_ = nullptr;
};

// The way to a page (here items, by the pad) keeps the ridden vehicle's motion for the way back
// only when the menu was opened in mode 3 or 4 and the party rides: in any other mode, or on
// foot, -1 is kept.
TEST_F(RootVehicleTest, TheRiddenVehiclesMotionIsKeptOnlyInModesThreeAndFour)
{
    const struct {
        u32 mode;
        bool riding;
        u32 motion;
        s32 kept;
    } cases[] = {{3, true, 1004, 1004}, {4, true, 1003, 1003}, {2, true, 1004, -1},
                 {5, true, 1003, -1},   {0, true, 1004, -1},   {3, false, 1004, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.riding ? " riding" : " on foot"));
        host_.menuNode.mode = c.mode;
        host_.vehicleNode.wscSetRidingVehicle(c.riding ? hovercraft_ : nullptr);
        play(c.motion);
        host_.vehicleMotion = -2;
        root_.mssReset();
        freeSoundSlots();
        world::WorldTask::wtResume(events_);
        ASSERT_EQ(build(), 4);
        root_.mssUpdate();
        ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow);
        press(ds::kPadB);
        ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
        for (int i = 0; i < 20 && root_.phase() == MSSRoot::kCurtain; ++i) {
            EXPECT_EQ(host_.vehicleMotion, -2) << "kept before the curtain has covered the screen";
            root_.mssUpdate();
        }
        ASSERT_EQ(root_.phase(), MSSRoot::kPlanes);
        EXPECT_EQ(host_.vehicleMotion, c.kept);
        root_.mssTerminate();
    }
}

// Magic asks for a member who knows magic: one who does not is refused with sound 0 and the
// member choice stays open; one who does opens the page.
TEST_F(RootTouchTest, MagicRefusesAMemberWithoutMagicAndTakesOneWhoKnowsIt)
{
    pl::PlayerParty::instance().join(1, 0);
    const ScopedMagic magic(pl::PlayerParty::instance().join(3, 1));
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadDown);
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    g_rootSounds.clear();
    press(ds::kPadB);  // the first place: no magic
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{0}));
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    press(ds::kPadDown);
    g_rootSounds.clear();
    press(ds::kPadB);
    EXPECT_EQ(root_.phase(), MSSRoot::kCurtain);
    EXPECT_EQ(host_.member, 0x20001u);
}

// The member rows show each present member's picture on its row (rows from y 11 + 56 i, the
// picture 1 higher), in the column x 6 or x 14: the columns alternate by row and the second
// formation starts in the other one.
TEST_F(RootTouchTest, TheMemberRowsPicturesAlternateTheirColumnByRowAndFormation)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    pl::PlayerParty::instance().join(0, 0);
    pl::PlayerParty::instance().join(3, 1);
    pl::PlayerParty::instance().join(5, 3);
    for (u8 formation : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "formation " << static_cast<int>(formation));
        gpGetGameParameter()->setFormation(formation);
        ASSERT_EQ(build(), 4);
        root_.mssUpdate();
        tap(374, 182);  // status: the member rows
        ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
        const struct {
            u32 character;
            s32 place;
        } members[] = {{0, 0}, {3, 1}, {5, 3}};
        for (const auto& m : members) {
            const sys2d::Sprite3d& sprite = pool[m.character];
            EXPECT_EQ(sprite.position[0], (6 + 8 * ((formation + m.place) & 1)) << 12) << m.place;
            EXPECT_EQ(sprite.position[1], (11 + 56 * m.place - 1) << 12) << m.place;
            EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u) << m.place;
        }
        tap(374, 182);  // back to the commands
        root_.mssTerminate();
        root_.mssReset();
    }
    gpGetGameParameter()->setFormation(0);
    world::mssForgetSpritePool(pool);
}

// The status sheet shows its member's picture flipped; back on the root page, the member rows
// show every picture upright again, the sheet's member's too. The sheet is opened on order 0
// and left with the pad's cancel key; the rows are opened by touching the status command.
TEST_F(RootTouchTest, TheMemberRowsShowThePicturesUprightAfterTheStatusSheet)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    pl::PlayerParty::instance().join(3, 0);
    pl::PlayerParty::instance().join(5, 2);
    {
        world::MSSStatus status;
        host_.member = static_cast<u32>(world::kRootWidgetMemberRow);
        status.setMenu(&host_);
        status.mssInitialize();
        menutest::touchInput(false, 0, 0);
        status.mssUpdate();  // the sheet
        ASSERT_EQ(pool[3].flipV, 1) << "the sheet's picture";
        menutest::touchInput(false, 0, 0, ds::kPadA);
        status.mssUpdate();
        menutest::touchInput(false, 0, 0);
        status.mssUpdate();
        ASSERT_EQ(host_.from, &status) << "left with the cancel key";
        status.mssTerminate();
    }
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    tap(374, 182);  // status: the member rows
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    for (u32 character : {3u, 5u}) {
        EXPECT_EQ(pool[character].flipV, 0) << character;
        EXPECT_EQ(pool[character].flags & sys2d::SPRITE_HIDDEN, 0u) << character;
    }
    world::mssForgetSpritePool(pool);
}

TEST_F(RootTest, ChoosingAMemberOpensThePageBehindTheCurtain)
{
    pl::PlayerParty::instance().join(3, 2);
    ASSERT_EQ(build(), 4);
    root_.onConfirmed(world::kRootWidgetCommandRow + 2);  // equipment
    root_.onConfirmed(world::kRootWidgetMemberRow + 1);   // nobody at order 1: refused
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    root_.onConfirmed(world::kRootWidgetMemberRow + 2);
    EXPECT_EQ(root_.phase(), MSSRoot::kCurtain);
    EXPECT_EQ(host_.member, 0x20002u);
    EXPECT_EQ(root_.target(), world::kSubMenuEquipment);
    int frames = 0;
    while (root_.phase() == MSSRoot::kCurtain && frames < 20) {
        root_.mssUpdate();
        ++frames;
    }
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(host_.vehicleMotion, -1);
    root_.mssUpdate();
    EXPECT_EQ(root_.phase(), MSSRoot::kDispatch);
}

TEST_F(RootTest, CancelClosesTheMenuAndForgetsTheCommand)
{
    ASSERT_EQ(build(), 4);
    root_.onConfirmed(world::kRootWidgetCancel);
    EXPECT_EQ(host_.calls, (std::vector<std::string>{"resume indicator", "pause indicator", "close"}));
    EXPECT_EQ(root_.target(), 0u);
    EXPECT_EQ(root_.listTop(), 0);
}

TEST_F(RootTest, SuspendChangesPageAtOnceAndKeepsTheLowerWindowForTheNextBuild)
{
    ASSERT_EQ(build(), 4);
    root_.onConfirmed(world::kRootWidgetCommandRow + 7);
    EXPECT_EQ(host_.current, host_.getPage(world::MenuPageHost::kPageSuspend));
    EXPECT_TRUE(root_.suspendFlag());
    GxResetAllState();
    root_.mssInitialize();
    root_.mssUpdate();
    root_.mssUpdate();  // the build leaves window 1 as it was
    EXPECT_FALSE(root_.suspendFlag());
    EXPECT_EQ(GxGetEngineState(1).window[1].width, 0);
    EXPECT_EQ(GX_GetSubVisibleWindows() & GX_WNDMASK_W1, 0u);
    root_.mssInitialize();
    root_.mssUpdate();
    root_.mssUpdate();  // the next build sets it again
    EXPECT_EQ(GxGetEngineState(1).window[1].width, 255);
    EXPECT_NE(GX_GetSubVisibleWindows() & GX_WNDMASK_W1, 0u);
}

// A template with n cells of its own (the data stay the test's).
template <typename SpriteT>
class CellTemplateOf {
public:
    explicit CellTemplateOf(u32 n)
    {
        std::vector<std::vector<Quad2d>> cells;
        for (u32 k = 0; k < n; ++k) cells.push_back({Quad2d{0, 0, 8, 8, static_cast<s16>(8 * k), 0, 0}});
        bytes_ = gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
        sprite.cellBank.setSized(bytes_.data(), static_cast<u32>(bytes_.size()), true);
    }
    ~CellTemplateOf() { sprite.cellBank.release(); }
    const Cell* cell(u32 k) const { return sprite.cellBank.cell(k); }

    SpriteT sprite;

private:
    std::vector<u8> bytes_;
};
using CellTemplate = CellTemplateOf<sys2d::Sprite3d>;

TEST_F(RootTest, MemberRowsShowTheConditionIconsFromTheHostsTemplates)
{
    CellTemplate labels(3), icons(10);
    ASSERT_NE(icons.cell(9), nullptr);
    host_.labelTemplate = &labels.sprite;
    host_.iconTemplate = &icons.sprite;
    pl::Player* p = pl::PlayerParty::instance().join(5, 1);
    p->getConditions().set(4);
    p->getConditions().set(33);
    ASSERT_EQ(build(), 4);
    world::MSSPartyStatusMainPlane& plane = world::MSSPartyStatusMainPlane::instance();
    for (u32 k = 0; k < 3; ++k) {
        EXPECT_EQ(plane.label(k, 1).currentCell, labels.cell(k)) << k;
        EXPECT_NE(plane.label(k, 1).flags & sys2d::SPRITE_HIDDEN, 0u) << k;  // closed with the plane
    }
    EXPECT_EQ(plane.state(), menu::kBwcClosed);
    root_.onConfirmed(world::kRootWidgetCommandRow + 4);  // status: the member rows
    world::MainConditionIcons& set = plane.icons(1);
    ASSERT_EQ(set.shown(), 2u);
    // Order 1's row starts at y 11 + 56; its icons stand 32 below, 12 apart: frog, then float.
    const struct {
        u32 k, cell;
        s32 x, y;
    } shown[] = {{0, 5, 58, 99}, {1, 1, 70, 99}};
    for (const auto& c : shown) {
        const sys2d::Sprite& s = set.sprite(c.k);
        EXPECT_EQ(s.currentCell, icons.cell(c.cell)) << c.k;
        EXPECT_EQ(s.position[0], c.x << 12) << c.k;
        EXPECT_EQ(s.position[1], c.y << 12) << c.k;
        EXPECT_EQ(s.flags & sys2d::SPRITE_HIDDEN, 0u) << c.k;
        EXPECT_EQ(s.bgPriority, 0) << c.k;
    }
    EXPECT_NE(set.sprite(2).flags & sys2d::SPRITE_HIDDEN, 0u);
    root_.mssTerminate();
    EXPECT_FALSE(world::MSSPartyStatusMainPlane::exists());
}

// The command rows and the place line as texts on the message canvases.
class RootTextTest : public RootTest {
protected:
    void SetUp() override
    {
        RootTest::SetUp();
        ds::CHeap::initialize(0x10000);
        std::vector<msdtool::Message> texts;
        for (u32 n : {50002u, 50003u, 50004u, 50005u, 50006u, 50007u, 50009u, 50010u, 50011u})
            texts.push_back({n, {u"Row" + std::u16string(1, static_cast<char16_t>(u'0' + n % 50000 % 10)) + (n >= 50010 ? u"+" : u"")}});
        texts.push_back({50446, {u"G"}});
        texts.push_back({50836, {u"*"}});
        texts.push_back({50441, {u"/"}});
        texts.push_back({50401, {u"Lv"}});
        texts.push_back({57003, {u"Dunes"}});
        texts_.emplace(texts);
    }
    void TearDown() override
    {
        RootTest::TearDown();
        texts_.reset();
        Emu2dSetClipBandV(0, 0, 0);
    }
    // The drawn (not shadow) items of a text.
    static std::vector<const Emu2dTextItem*> items(const char* text)
    {
        std::vector<const Emu2dTextItem*> found;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->text == text) found.push_back(it);
        return found;
    }

    std::optional<menutest::MenuTextLayer> texts_;
};

TEST_F(RootTextTest, RowsBelowTheListAreClippedToItAndCompletionMarksFollowTheMoney)
{
    host_.mapName = 57003;
    gpGetGameParameter()->setSaveCounter(3);
    ASSERT_EQ(build(), 4);
    // Six of the nine 40-point rows fit the list (y 2, 240 high); the rest are clipped to it.
    const Emu2dBand band = Emu2dGetClipBandV();
    EXPECT_EQ(band.start, 2);
    EXPECT_EQ(band.size, 240);
    EXPECT_EQ(band.scroll, 0);
    // Each row's text (drawn letter by letter, shadow and text) follows the list's band.
    const auto rows = items("R");
    ASSERT_EQ(rows.size(), 18u);
    std::vector<s32> ys;
    for (const Emu2dTextItem* it : rows) {
        EXPECT_NE(it->flags & EMU2D_TEXT_CLIP_BAND_V, 0u) << it->y;
        ys.push_back(it->y);
    }
    std::sort(ys.begin(), ys.end());
    EXPECT_GT(ys.back(), band.start + band.size);  // the last rows lie below the list's visible part
    // The place, the money and the marks below the list are not clipped to it.
    const auto place = items("D");
    ASSERT_FALSE(place.empty());
    EXPECT_EQ(place[0]->flags & EMU2D_TEXT_CLIP_BAND_V, 0u);
    const auto marks = items("*");
    std::vector<s32> xs;
    for (const Emu2dTextItem* it : marks) {
        EXPECT_EQ(it->flags & EMU2D_TEXT_CLIP_BAND_V, 0u);
        xs.push_back(it->x);
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Each mark drawn with its shadow one point right: 308, 320, 332 and their shadows.
    EXPECT_EQ(xs, (std::vector<s32>{308, 309, 320, 321, 332, 333}));
    gpGetGameParameter()->setSaveCounter(0);
}

// On the text layer: a command the "menu" node prohibits is drawn in colour 12, the others
// in colour 1 (magic and save prohibited here). The money's line starts at y 268 and ends at
// x 444, at x 400 in language 10, and the currency label starts there.
TEST_F(RootTextTest, ProhibitedCommandsAreGreyAndTheMoneyEndsAtItsLanguagesEdge)
{
    host_.menuNode.setSubMenuDisabled(world::kSubMenuMagic, true);
    host_.menuNode.setSubMenuDisabled(world::kSubMenuSave, true);
    gpGetGameParameter()->setMurnel(12345);
    ASSERT_EQ(build(), 4);
    const struct {
        const char* text;
        u32 colour;
    } rows[] = {{"Row2", 1}, {"Row3", 12}, {"Row4", 1}, {"Row7", 12}, {"Row9", 1}, {"Row1+", 1}};
    for (const auto& r : rows) {
        const auto run = menutest::findTextRun(r.text);
        ASSERT_TRUE(run) << r.text;
        EXPECT_EQ(run->colour, Emu2dTextColour(r.colour)) << r.text;
    }
    for (const auto& [configured, right] : {std::pair{6, 400}, std::pair{0, 444}}) {
        SCOPED_TRACE(configured);
        OS_SetConfiguredLanguage(configured);
        OS_InitLanguage();
        root_.mssTerminate();
        ASSERT_EQ(build(), 4);
        const auto money = menutest::findTextRun("12345");
        ASSERT_TRUE(money);
        EXPECT_EQ(money->x + money->width, right);
        EXPECT_EQ(money->y, 268);
        const auto label = menutest::findTextRun("G");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->x, right);
        EXPECT_EQ(label->y, 268);
    }
    gpGetGameParameter()->setMurnel(0);
}

// The member rows for magic on the text layer: each present member's level number stands 40
// points right of x 58 and 16 below its row's top (11 + 56 i), in colour 12 for a member who
// cannot cast (character 1 at the first place) and colour 1 for one who can (character 3 at
// the third). Opened by DOWN and decide on the magic command.
TEST_F(RootTextTest, MagicsMemberRowsGreyTheMembersWhoCannotCast)
{
    u8& first = gpGetGameParameter()->getCharacterRecord(1)->level;
    u8& third = gpGetGameParameter()->getCharacterRecord(3)->level;
    const u8 levels[2] = {first, third};
    first = 7;
    third = 9;
    pl::PlayerParty::instance().join(1, 0);
    const ScopedMagic magic(pl::PlayerParty::instance().join(3, 2));
    ASSERT_EQ(build(), 4);
    const auto press = [&](u32 key) {
        for (u32 pad : {key, 0u}) {
            menutest::touchInput(false, 0, 0, pad);
            root_.mssUpdate();
        }
    };
    root_.mssUpdate();
    press(ds::kPadDown);
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    const struct {
        const char* level;
        s32 y;
        u32 colour;
    } rows[] = {{"7", 27, 12}, {"9", 139, 1}};
    for (const auto& r : rows) {
        bool found = false;
        for (const menutest::TextRun& run : menutest::findTextRuns(r.level)) {
            if (run.x != 98 || run.y != r.y) continue;
            found = true;
            EXPECT_EQ(run.colour, Emu2dTextColour(r.colour)) << r.level;
        }
        EXPECT_TRUE(found) << r.level;
    }
    menutest::resetTouchInput();
    first = levels[0];
    third = levels[1];
}

// The member rows' HP and MP column from x 162: each value ends at 226, the slash is centred on
// 232 and the maximum starts at 238, the HP on the row's top line (11 + 56 i) and the MP 16
// below. The HP takes its state's colour only in a row drawn in colour 1 (8 for a quarter or
// less); a greyed row keeps 12 even at 0 HP.
TEST_F(RootTextTest, MemberRowsHpAndMpStandInTheColumnFrom162)
{
    pl::Player* grey = pl::PlayerParty::instance().join(1, 0);
    pl::Player* caster = pl::PlayerParty::instance().join(3, 2);
    const ScopedMagic magic(caster);
    const CurMaxValue hp[2] = {grey->getHp(), caster->getHp()}, mp[2] = {grey->getMp(), caster->getMp()};
    grey->getHp().current = 0;
    grey->getHp().maximum = 412;
    grey->getMp().current = 23;
    grey->getMp().maximum = 51;
    caster->getHp().current = 50;
    caster->getHp().maximum = 200;
    caster->getMp().current = 17;
    caster->getMp().maximum = 36;
    ASSERT_EQ(build(), 4);
    for (u32 pad : {u32{ds::kPadDown}, 0u, u32{ds::kPadB}, 0u}) {
        menutest::touchInput(false, 0, 0, pad);
        root_.mssUpdate();
    }
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    const struct {
        const char* text;
        s32 edge;
        bool right;
        s32 top;
        u32 colour;
    } cases[] = {{"0", 226, true, 11, 12},  {"412", 238, false, 11, 12}, {"23", 226, true, 27, 12},
                 {"51", 238, false, 27, 12}, {"50", 226, true, 123, 8},  {"200", 238, false, 123, 8},
                 {"17", 226, true, 139, 1},  {"36", 238, false, 139, 1}};
    for (const auto& c : cases) {
        bool found = false;
        for (const menutest::TextRun& run : menutest::findTextRuns(c.text)) {
            if ((c.right ? run.x + run.width : run.x) != c.edge || run.y != c.top) continue;
            found = true;
            EXPECT_EQ(run.colour, Emu2dTextColour(c.colour)) << c.text;
        }
        EXPECT_TRUE(found) << c.text << " at " << c.edge << "," << c.top;
    }
    // The slashes between value and maximum, centred on x 232, one per line.
    std::vector<s32> slashLines;
    for (const menutest::TextRun& run : menutest::findTextRuns("/"))
        if (run.x == 232 - (run.width + 1) / 2) slashLines.push_back(run.y);
    std::sort(slashLines.begin(), slashLines.end());
    EXPECT_EQ(slashLines, (std::vector<s32>{11, 27, 123, 139}));
    menutest::resetTouchInput();
    grey->getHp() = hp[0];
    caster->getHp() = hp[1];
    grey->getMp() = mp[0];
    caster->getMp() = mp[1];
}

// Closing the party status plane clears, for each of the five places of the party's formation,
// the text area 136 x 32 from the place's point (8-point units; formation 0: (1, 5), (16, 7),
// (1, 10), (16, 13), (1, 15); formation 1: (16, 5), (1, 8), (16, 10), (1, 13), (16, 15)).
// Probes stand just inside and just outside each area's edges, for both formations' areas; a
// probe goes exactly when its centre lies in one of the current formation's areas.
TEST_F(RootTextTest, ClosingThePlaneClearsEachPlacesTextAreaOfTheFormation)
{
    constexpr s32 kPlaces[2][5][2] = {{{1, 5}, {16, 7}, {1, 10}, {16, 13}, {1, 15}},
                                      {{16, 5}, {1, 8}, {16, 10}, {1, 13}, {16, 15}}};
    world::mssSelectTextPlane(0, 1, 0);
    // A probe's size and where its drawn item stands against the point given.
    world::mssDrawShadowText(100, 100, u"M");
    const Emu2dTextItem* sample = nullptr;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        if (it->colour != Emu2dTextColour(2)) sample = it;
    ASSERT_NE(sample, nullptr);
    const s32 w = static_cast<s32>(sample->width), h = sample->height, dx = sample->x - 100, dy = sample->y - 100;
    const auto centreOf = [](const Emu2dTextItem* it) {
        return std::pair{it->x + static_cast<s32>(it->width) / 2, it->y + it->height / 2};
    };
    std::vector<std::pair<s32, s32>> probes;
    for (const auto& places : kPlaces) {
        for (const auto& place : places) {
            const s32 x = place[0] * 8, y = place[1] * 8;
            for (const auto& p : {std::pair{x, y}, std::pair{x + 135, y + 31}, std::pair{x - 1, y + 10},
                                  std::pair{x + 136, y + 10}, std::pair{x + 10, y - 1}, std::pair{x + 10, y + 32}})
                probes.push_back(p);
        }
    }
    for (u8 formation : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "formation " << static_cast<int>(formation));
        gpGetGameParameter()->setFormation(formation);
        Emu2dFreeAllTextItems();
        world::mssSelectTextPlane(0, 1, 0);
        for (const auto& [cx, cy] : probes) world::mssDrawShadowText(cx - w / 2 - dx, cy - h / 2 - dy, u"M");
        world::MSSPartyStatusMainPlane::instance().close();
        for (const auto& [cx, cy] : probes) {
            bool inside = false;
            for (const auto& place : kPlaces[formation]) {
                const s32 x = place[0] * 8, y = place[1] * 8;
                inside |= x <= cx && cx < x + 136 && y <= cy && cy < y + 32;
            }
            bool left = false;
            for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
                left |= it->colour != Emu2dTextColour(2) && centreOf(it) == std::pair{cx, cy};
            EXPECT_EQ(left, !inside) << cx << "," << cy;
        }
    }
    world::MSSPartyStatusMainPlane::release();
    gpGetGameParameter()->setFormation(0);
}

// Preparing the party status plane sets the main screen's BG priorities to 2, 1, 3 and 0.
TEST_F(RootTest, ThePreparedStatusPlaneSetsTheMainBgPriorities)
{
    root_.mssInitialize();
    const GxEngineState& main = GxGetEngineState(0);
    EXPECT_EQ(std::vector<s32>(main.bgPriority, main.bgPriority + 4), (std::vector<s32>{2, 1, 3, 0}));
}

TEST_F(RootTest, TheLowerScreensPlaneHoldsCellsAndGoesWithItsRelease)
{
    CellTemplateOf<sys2d::Cell> labels(3), icons(10);
    pl::Player* p = pl::PlayerParty::instance().join(4, 2);
    p->getConditions().set(15);
    p->getConditions().set(3);
    world::MSSPartyStatusSubPlane& plane = world::MSSPartyStatusSubPlane::instance();
    plane.setup(&labels.sprite, &icons.sprite);
    EXPECT_EQ(plane.label(1, 2).currentCell, labels.cell(1));
    world::SubConditionIcons& set = plane.icons(2);
    EXPECT_EQ(set.count(), 8u);
    EXPECT_EQ(plane.icons(0).count(), 0u);  // nobody at order 0
    ASSERT_EQ(set.set(p->getConditions()), 2u);
    EXPECT_EQ(set.sprite(0).currentCell, icons.cell(2));  // stone first
    EXPECT_EQ(set.sprite(1).currentCell, icons.cell(9));  // then floating
    EXPECT_EQ(set.sprite(0).flags & sys2d::SPRITE_HIDDEN, 0u);
    plane.close();
    EXPECT_NE(set.sprite(0).flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_GE(sys2d::Manager::instance().indexOfSprite(&set.sprite(0)), 0);
    sys2d::Sprite* first = &set.sprite(0);
    world::MSSPartyStatusSubPlane::release();
    EXPECT_FALSE(world::MSSPartyStatusSubPlane::exists());
    EXPECT_LT(sys2d::Manager::instance().indexOfSprite(first), 0);
}

TEST(RootRules, MoneyStandsFurtherLeftInLanguageTen)
{
    EXPECT_EQ(MSSRoot::moneyRight(10), 400);
    EXPECT_EQ(MSSRoot::moneyRight(1), 444);
    EXPECT_EQ(MSSRoot::pageIdOf(world::kSubMenuAbility), world::MenuPageHost::kPageAbility);
    EXPECT_EQ(MSSRoot::pageIdOf(world::kSubMenuItem), world::MenuPageHost::kPageItem);
}

// ---- members

TEST_F(RootTest, CyclingSkipsAbsentMembersAndComesBackToALoneOne)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    party.join(5, 2);
    EXPECT_EQ(world::mssNextEligibleMember(2, world::kSubMenuEquipment), 2u);
    EXPECT_EQ(world::mssPrevEligibleMember(2, world::kSubMenuEquipment), 2u);
    party.join(6, 4);
    EXPECT_EQ(world::mssNextEligibleMember(2, world::kSubMenuEquipment), 4u);
    EXPECT_EQ(world::mssPrevEligibleMember(2, world::kSubMenuEquipment), 4u);  // through 1 and 0
    party.join(7, 0);
    EXPECT_EQ(world::mssNextEligibleMember(4, world::kSubMenuEquipment), 0u);
    EXPECT_EQ(world::mssPrevEligibleMember(0, world::kSubMenuEquipment), 4u);
    clearParty();
    EXPECT_DEATH(world::mssNextEligibleMember(0, world::kSubMenuEquipment), "One Cycle PartyIndex");
}

TEST_F(RootTest, MagicIsRefusedToAMemberWithoutAMagicAbility)
{
    pl::PlayerParty::instance().join(1, 0);
    EXPECT_FALSE(world::mssIsMemberEligible(0, world::kSubMenuMagic));
    EXPECT_TRUE(world::mssIsMemberEligible(0, world::kSubMenuEquipment));
    EXPECT_TRUE(world::mssIsMemberEligible(0, world::kSubMenuStatus));
    EXPECT_FALSE(world::mssIsMemberEligible(1, world::kSubMenuMagic));  // nobody at order 1
    EXPECT_DEATH(world::mssIsMemberEligible(0, 0), "subMenu");
    EXPECT_DEATH(world::mssIsMemberEligible(0, 12), "subMenu");
}

TEST(PartyStatusRules, HpColourByState)
{
    const struct {
        s32 hp, max;
        u32 colour, expected;
    } cases[] = {{0, 100, 1, 3}, {25, 100, 1, 8}, {26, 100, 1, 1}, {1, 100, 1, 8}, {0, 100, 12, 12}, {90, 100, 4, 4}};
    for (const auto& c : cases) EXPECT_EQ(world::mssHpColour(c.hp, c.max, c.colour), c.expected) << c.hp << " " << c.colour;
}

TEST(PartyStatusRules, IconsInOrderTwelvePointsApart)
{
    common::ConditionSet c;
    c.set(33);
    c.set(4);
    u8 cells[world::kIconConditions] = {};
    ASSERT_EQ(world::mssConditionIconCells(c, cells), 2u);
    EXPECT_EQ(cells[0], 5);
    EXPECT_EQ(cells[1], 1);
    s32 x, y;
    world::mssIconPosition(1, 58, 100, 0, &x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 100);
    // With a wrap width of 36, the icon that would reach x + 36 starts the next row.
    world::mssIconPosition(2, 58, 100, 36, &x, &y);
    EXPECT_EQ(x, 82);
    EXPECT_EQ(y, 100);
    world::mssIconPosition(3, 58, 100, 36, &x, &y);
    EXPECT_EQ(x, 58);
    EXPECT_EQ(y, 112);
    world::mssIconPosition(4, 58, 100, 36, &x, &y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 112);
    // The nine icon conditions in their order.
    common::ConditionSet all;
    for (s32 n : {3, 8, 7, 5, 4, 12, 6, 33, 15}) all.set(n);
    ASSERT_EQ(world::mssConditionIconCells(all, cells), 9u);
    EXPECT_EQ(std::vector<u8>(cells, cells + 9), (std::vector<u8>{2, 0, 7, 4, 5, 6, 3, 1, 9}));
}

TEST(PartyStatusRules, NineConditionsShowTheFirstEightIcons)
{
    world::MainConditionIcons icons;
    sys2d::Sprite3d iconTemplate;
    icons.build(iconTemplate);
    common::ConditionSet all;
    for (s32 n : {3, 8, 7, 5, 4, 12, 6, 33, 15}) all.set(n);
    EXPECT_EQ(icons.set(all), 8u);
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(icons.sprite(k).flags & sys2d::SPRITE_HIDDEN, 0u) << k;
    EXPECT_DEATH(icons.sprite(8), "Index is Over");
    icons.clear();
}

TEST(PartyStatusRules, ModelChangingConditions)
{
    const struct {
        s32 bit;
        bool model, floats, scale;
    } cases[] = {{12, true, false, false}, {4, true, false, false}, {3, true, false, false},
                 {15, false, true, false}, {6, false, false, true}, {9, false, false, false}};
    for (const auto& c : cases) {
        common::ConditionSet before, after;
        after.set(c.bit);
        EXPECT_EQ(world::mssConditionsChangeModel(before, after), c.model) << c.bit;
        EXPECT_EQ(world::mssConditionsChangeFloat(before, after), c.floats) << c.bit;
        EXPECT_EQ(world::mssConditionsChangeScale(before, after), c.scale) << c.bit;
    }
}

TEST(WorldAreaNames, AreaCodesGiveTheRegionTexts)
{
    const struct {
        const char* map;
        u32 text;
    } cases[] = {
        {"f00_0c", 57007}, {"f00_48", 57001}, {"f00_57", 57008}, {"f00_62", 57003}, {"f00_65", 57002},
        {"f00_6c", 57009}, {"f00_8c", 57005}, {"f00_c1", 57004}, {"f00_14", 57006}, {"f00_ff", 57000},
        {"f00_zz", 57000}, {"f00_0C", 57000}, {"f00", 57000}, {"f01_77", 58000}, {"f02_33", 59000},
        {"f03_00", 0}, {"f0", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(world::mssWorldAreaNameMessage(c.map), c.text) << c.map;
    EXPECT_EQ(world::mssFindAreaCode('0', "0c"), 12u);
    EXPECT_EQ(world::mssFindAreaCode('1', "77"), 63u);
    EXPECT_EQ(world::mssFindAreaCode('1', "08"), 0u);
    EXPECT_EQ(world::mssFindAreaCode('2', "33"), 15u);
}

// Every text of the page stands over its shadow: the shadow, in colour 2, is drawn first, one
// point right and one point down of the text.
TEST_F(RootTextTest, EachTextIsDrawnAfterItsShadowOnePointRightAndDown)
{
    host_.mapName = 57003;
    gpGetGameParameter()->setMurnel(12345);
    ASSERT_EQ(build(), 4);
    std::vector<const Emu2dTextItem*> all;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) all.push_back(it);
    u32 drawn = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        const Emu2dTextItem* text = all[i];
        if (text->colour == Emu2dTextColour(2)) continue;
        ++drawn;
        bool shadowed = false;
        for (size_t j = 0; j < i; ++j) {
            const Emu2dTextItem* s = all[j];
            shadowed |=
                s->colour == Emu2dTextColour(2) && s->text == text->text && s->x == text->x + 1 && s->y == text->y + 1;
        }
        EXPECT_TRUE(shadowed) << text->text << "@" << text->x << "," << text->y;
    }
    EXPECT_GE(drawn, 14u) << "nine commands, the place, the money and its label";
    gpGetGameParameter()->setMurnel(0);
}

// A touch held on a command moves the cursor there at once, the ninth command (save, in view
// once the list has scrolled) too; nothing is chosen until the touch is let go.
TEST_F(RootTouchTest, AHeldTouchMovesTheCursorOntoTheLastCommand)
{
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);  // save, the list three rows down
    press(ds::kPadUp);  // suspend
    ASSERT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 7);
    ASSERT_EQ(CTouchWidgetMng::instance().listOffset, 120);
    // Save's row stands from y 2 + 8 x 40 - 120 = 202.
    for (int i = 0; i < 2; ++i) {
        menutest::touchInput(true, 374, 222);
        root_.mssUpdate();
    }
    EXPECT_EQ(cursorTarget(), world::kRootWidgetCommandRow + 8);
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_EQ(host_.current, nullptr);
}

// A member row begins 9 points above its top line (11 + 56 i): the second place's row takes
// touches from y 58, the first place's up to y 57.
TEST_F(RootTouchTest, AMemberRowTakesTouchesFromNinePointsAboveItsTopLine)
{
    pl::PlayerParty::instance().join(3, 1);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    tap(374, 182);  // status: the member rows
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    g_rootSounds.clear();
    tap(100, 57);  // the first place: nobody there
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{0}));
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    g_rootSounds.clear();
    tap(100, 58);
    EXPECT_EQ(g_rootSounds, (std::vector<u32>{1}));
    EXPECT_EQ(root_.phase(), MSSRoot::kCurtain);
    EXPECT_EQ(host_.member, 0x20001u);
}

// Once the curtain covers the screen, the frame after the field is hidden shows BG0 of the
// lower screen again, ready for the page that follows. Items chosen by the pad.
TEST_F(RootTouchTest, TheLowerScreensBg0ComesBackTheFrameBeforeThePageIsEntered)
{
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    GX_SetSubVisiblePlanes(GX_GetSubVisiblePlanes() & ~static_cast<u32>(GX_PLANEMASK_BG0));
    press(ds::kPadB);
    ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
    for (int i = 0; i < 20 && root_.phase() == MSSRoot::kCurtain; ++i) root_.mssUpdate();
    ASSERT_EQ(root_.phase(), MSSRoot::kPlanes);
    EXPECT_EQ(GX_GetSubVisiblePlanes() & GX_PLANEMASK_BG0, 0u);
    root_.mssUpdate();
    EXPECT_EQ(root_.phase(), MSSRoot::kDispatch);
    EXPECT_NE(GX_GetSubVisiblePlanes() & GX_PLANEMASK_BG0, 0u);
}

// Starting the page sets the menu's sprite pool up again: every one of its 15 sprites hidden,
// waiting at (320, 240) with sprite priority 32 and listed with the sprite manager, whatever a
// page before left in it.
TEST_F(RootTest, StartingThePageParksEveryPoolSpriteAt320By240WithPriority32)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    for (sys2d::Sprite3d& sprite : pool) {
        sprite.priority = 5;
        sprite.position[0] = 40 << 12;
        sprite.position[1] = 60 << 12;
        sprite.flags &= ~sys2d::SPRITE_HIDDEN;
    }
    root_.mssInitialize();
    for (u32 i = 0; i < world::kMssPoolSprites; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pool[i].priority, 32);
        EXPECT_EQ(pool[i].position[0], 320 << 12);
        EXPECT_EQ(pool[i].position[1], 240 << 12);
        EXPECT_NE(pool[i].flags & sys2d::SPRITE_HIDDEN, 0u);
        EXPECT_GE(sys2d::Manager::instance().indexOfSprite(&pool[i]), 0);
    }
    root_.mssTerminate();
    world::mssForgetSpritePool(pool);
}

// The prepared status plane puts each member's picture at its formation entry taken as points
// (order 1: (16, 7) in formation 0, (1, 8) in formation 1) and its three labels at sprite
// priority 10.
TEST_F(RootTest, ThePreparedPlaneShowsEachPictureAtItsFormationPointAndTheLabelsAtPriorityTen)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    pl::PlayerParty::instance().join(3, 1);
    const struct {
        u8 formation;
        s32 x, y;
    } cases[] = {{0, 16, 7}, {1, 1, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.formation));
        gpGetGameParameter()->setFormation(c.formation);
        root_.mssInitialize();
        EXPECT_EQ(pool[3].position[0], c.x << 12);
        EXPECT_EQ(pool[3].position[1], c.y << 12);
        for (u32 k = 0; k < 3; ++k) EXPECT_EQ(world::MSSPartyStatusMainPlane::instance().label(k, 1).priority, 10) << k;
        root_.mssTerminate();
    }
    gpGetGameParameter()->setFormation(0);
    world::mssForgetSpritePool(pool);
}

// A member row's level label stands 16 points under the name, with the level 40 points right
// of it. Status rows opened by the pad.
TEST_F(RootTextTest, TheLevelStandsUnderTheNameWithItsValueFortyPointsRight)
{
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    const u8 level = p->getLevel();
    ASSERT_EQ(build(), 4);
    for (int i = 0; i < 4; ++i) {
        menutest::touchInput(false, 0, 0, ds::kPadDown);
        root_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        root_.mssUpdate();
    }
    for (u32 pad : {u32{ds::kPadB}, 0u}) {
        menutest::touchInput(false, 0, 0, pad);
        root_.mssUpdate();
    }
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    const auto at = [](const std::string& text, s32 x, s32 y) {
        for (const menutest::TextRun& run : menutest::findTextRuns(text))
            if (run.x == x && run.y == y) return true;
        return false;
    };
    EXPECT_TRUE(at("Lv", 58, 27));
    EXPECT_TRUE(at(std::to_string(level), 98, 27));
    menutest::resetTouchInput();
}

// HP and MP drawn again at the same place replace both lines: the 128 x 32 area is cleared
// first, so shorter values leave no digit of the longer ones behind.
TEST_F(RootTextTest, HpAndMpDrawnAgainReplaceBothLines)
{
    world::mssSelectTextPlane(1, 1, 0);
    world::mssDrawHpMp(100, 100, 150, 200, 55, 77, 1);
    ASSERT_TRUE(menutest::findTextRun("55"));
    ASSERT_TRUE(menutest::findTextRun("77"));
    world::mssDrawHpMp(100, 100, 3, 4, 6, 8, 1);
    EXPECT_TRUE(menutest::findTextRun("6"));
    EXPECT_TRUE(menutest::findTextRun("8"));
    for (const char* gone : {"1", "2", "5", "7"}) EXPECT_FALSE(menutest::findTextRun(gone)) << gone;
}

// Only the HP takes its state's colour in a row drawn in colour 1: an MP of 0 stays in colour
// 1 (a whole HP in colour 1 too). Status rows opened by the pad.
TEST_F(RootTextTest, AnEmptyMpKeepsTheRowsColour)
{
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    const CurMaxValue hp = p->getHp(), mp = p->getMp();
    p->getHp().current = 300;
    p->getHp().maximum = 300;
    p->getMp().current = 0;
    p->getMp().maximum = 44;
    ASSERT_EQ(build(), 4);
    for (int i = 0; i < 4; ++i) {
        menutest::touchInput(false, 0, 0, ds::kPadDown);
        root_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        root_.mssUpdate();
    }
    for (u32 pad : {u32{ds::kPadB}, 0u}) {
        menutest::touchInput(false, 0, 0, pad);
        root_.mssUpdate();
    }
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    const struct {
        const char* text;
        s32 edge;
        bool right;
        s32 top;
    } cases[] = {{"300", 226, true, 11}, {"0", 226, true, 27}, {"44", 238, false, 27}};
    for (const auto& c : cases) {
        bool found = false;
        for (const menutest::TextRun& run : menutest::findTextRuns(c.text)) {
            if ((c.right ? run.x + run.width : run.x) != c.edge || run.y != c.top) continue;
            found = true;
            EXPECT_EQ(run.colour, Emu2dTextColour(1)) << c.text;
        }
        EXPECT_TRUE(found) << c.text;
    }
    menutest::resetTouchInput();
    p->getHp() = hp;
    p->getMp() = mp;
}

}  // namespace

namespace {

// Opening a page from the commands: the main screen shows BG0, BG2 and BG3 while the curtain
// covers it, with BG0 and BG3 outside the window on the main screen and every plane outside
// it on the lower one; the frame that enters the page leaves only BG2 outside the main window.
TEST_F(RootDispatchTest, OpeningAPageSetsTheMainPlanesAndWindowsAroundTheCurtain)
{
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    GX_SetMainVisiblePlanes(0x1F);
    Main2dSetWindowOutsidePlanes(0, false);
    Sub2dSetWindowOutsidePlanes(0, false);
    press(ds::kPadB);  // items
    ASSERT_EQ(root_.phase(), MSSRoot::kCurtain);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), 0x0Du);
    EXPECT_EQ(GxGetEngineState(0).windowOutsidePlanes, static_cast<u32>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3));
    EXPECT_EQ(GxGetEngineState(1).windowOutsidePlanes, 0x1Fu);
    for (int i = 0; i < 20 && root_.phase() != MSSRoot::kDispatch; ++i) root_.mssUpdate();
    ASSERT_EQ(root_.phase(), MSSRoot::kDispatch);
    EXPECT_EQ(GxGetEngineState(0).windowOutsidePlanes, static_cast<u32>(GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3));
    root_.mssUpdate();
    EXPECT_EQ(GxGetEngineState(0).windowOutsidePlanes, static_cast<u32>(GX_PLANEMASK_BG2));
}

// Going back from the member choice to the commands hides the members' pictures again.
TEST_F(RootTouchTest, LeavingTheMemberChoiceHidesTheMembersPictures)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    pl::PlayerParty::instance().join(0, 0);
    pl::PlayerParty::instance().join(3, 2);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    tap(374, 182);  // status: the member rows
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    EXPECT_EQ(pool[0].flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_EQ(pool[3].flags & sys2d::SPRITE_HIDDEN, 0u);
    press(ds::kPadA);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_NE(pool[0].flags & sys2d::SPRITE_HIDDEN, 0u);
    EXPECT_NE(pool[3].flags & sys2d::SPRITE_HIDDEN, 0u);
    root_.mssTerminate();
    world::mssForgetSpritePool(pool);
}

// The root's texts on the pad: its frames of input, each a key held and then let go.
class RootTextPadTest : public RootTextTest {
protected:
    void TearDown() override
    {
        menutest::resetTouchInput();
        RootTextTest::TearDown();
    }
    void press(u32 key)
    {
        menutest::touchInput(false, 0, 0, key);
        root_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        root_.mssUpdate();
    }
    static bool shown(const char* text) { return !items(text).empty(); }
};

// Suspend takes the place and the money away from below the list, and leaves the commands.
TEST_F(RootTextPadTest, SuspendClearsThePlaceAndTheMoney)
{
    host_.mapName = 57003;
    gpGetGameParameter()->setMurnel(888);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    ASSERT_TRUE(shown("D"));
    ASSERT_TRUE(shown("8"));
    ASSERT_TRUE(shown("G"));
    press(ds::kPadUp);
    press(ds::kPadUp);  // suspend
    press(ds::kPadB);
    ASSERT_EQ(host_.current, host_.getPage(world::MenuPageHost::kPageSuspend));
    EXPECT_FALSE(shown("D"));
    EXPECT_FALSE(shown("8"));
    EXPECT_FALSE(shown("G"));
    EXPECT_TRUE(shown("R"));
    gpGetGameParameter()->setMurnel(0);
}

// Cancel closes the menu with the place and the money cleared from the screen.
TEST_F(RootTextPadTest, CancelClearsThePlaceAndTheMoney)
{
    host_.mapName = 57003;
    gpGetGameParameter()->setMurnel(888);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    ASSERT_TRUE(shown("D"));
    press(ds::kPadA);
    ASSERT_EQ(menutest::LastOf(host_.calls), "close");
    EXPECT_FALSE(shown("D"));
    EXPECT_FALSE(shown("8"));
    EXPECT_FALSE(shown("G"));
    gpGetGameParameter()->setMurnel(0);
}

// Going back from the member choice clears the members' names, levels and points.
TEST_F(RootTextPadTest, LeavingTheMemberChoiceClearsTheMembersTexts)
{
    pl::Player* p = pl::PlayerParty::instance().join(2, 0);
    const CurMaxValue hp = p->getHp();
    p->getHp().current = 345;
    p->getHp().maximum = 678;
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    for (int i = 0; i < 4; ++i) press(ds::kPadDown);  // status
    press(ds::kPadB);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    ASSERT_TRUE(shown("L"));  // the level's label
    ASSERT_FALSE(menutest::findTextRuns("345").empty());
    press(ds::kPadA);
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingCommand);
    EXPECT_FALSE(shown("L"));
    EXPECT_TRUE(menutest::findTextRuns("345").empty());
    EXPECT_TRUE(menutest::findTextRuns("678").empty());
    EXPECT_TRUE(shown("R"));
    p->getHp() = hp;
}

}  // namespace

namespace {

// While a member is chosen, a touch held on the first place brings the cursor back to it from
// the second (the first place's widget is the lowest member id).
TEST_F(RootTouchTest, AHeldTouchOnTheFirstPlaceMovesTheMemberCursorThere)
{
    pl::PlayerParty::instance().join(0, 0);
    pl::PlayerParty::instance().join(3, 1);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    tap(374, 182);  // status: the member rows
    ASSERT_EQ(root_.mode(), MSSRoot::kChoosingMember);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetMemberRow);
    press(ds::kPadDown);
    ASSERT_EQ(cursorTarget(), world::kRootWidgetMemberRow + 1);
    for (int i = 0; i < 2; ++i) {
        menutest::touchInput(true, 100, 30);
        root_.mssUpdate();
    }
    EXPECT_EQ(cursorTarget(), world::kRootWidgetMemberRow);
    EXPECT_EQ(root_.phase(), MSSRoot::kInput);
    EXPECT_EQ(root_.mode(), MSSRoot::kChoosingMember);
}

}  // namespace

namespace {

// Starting the page puts the lower screen's BG1 back at scroll (0, 0), unless the page comes
// back from suspend, which keeps the lower screen as it was.
TEST_F(RootTouchTest, StartingThePageScrollsTheLowerBg1BackUnlessComingBackFromSuspend)
{
    Sub2dSetBg1Offset(5, 7);
    root_.mssInitialize();
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[1], 0);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetY[1], 0);
    ASSERT_EQ(build(), 4);
    root_.mssUpdate();
    press(ds::kPadUp);
    press(ds::kPadUp);  // suspend
    press(ds::kPadB);
    ASSERT_TRUE(root_.suspendFlag());
    Sub2dSetBg1Offset(5, 7);
    root_.mssInitialize();
    EXPECT_EQ(GxGetEngineState(1).bgOffsetX[1], 5);
    EXPECT_EQ(GxGetEngineState(1).bgOffsetY[1], 7);
}

}  // namespace
