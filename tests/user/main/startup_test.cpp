// The first game frame: the start-up in its fixed order, the first part, and what the
// start-up leaves behind; the second frame runs the first part's frame.
#include "tests/user/main/startup_fixture.h"

#include <cxxabi.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <typeinfo>

#include "system/dgs/console/dgs_exception.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/message/dgs_scratch_pool.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_overlay_table.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sound/ds_sound.h"
#include "user/part/backup/backup_rom_format_part.h"
#include "user/part/backup/brom_format_play.h"
#include "user/rules/achievement/manager/achievement_manager.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/condition_parameter.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/debug/menu_open_monitor.h"
#include "system/debug/dg_menu_system.h"
#include "user/state/flags/flag_manager.h"
#include "user/main/startup_backup.h"
#include "user/part/main/err_message_part.h"
#include "user/character/monster/book/mr_data.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/battle/battle_work.h"

namespace maintest {

StartedGame& Game()
{
    static StartedGame game;
    return game;
}

void StartedGameTest::SetUpTestSuite()
{
    StartedGame& g = Game();
    if (g.tree) return;
    g.tree = std::make_unique<usertest::DataTree>();
    PutStartupData(*g.tree);
    ASSERT_TRUE(OS_SetSaveFilePath((g.tree->root() + "/SAVE.BIN").c_str()));
    g.frameRateBeforeStart = ds::CSystem::instance().getFrameRate();
    gmSetStartupObserver([](const char* step) { Game().steps.push_back(step); });
    testing::internal::CaptureStdout();
    sysMainFrame();
    testing::internal::GetCapturedStdout();
    gmSetStartupObserver(nullptr);
    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    for (s32 id = 0; id < sys::MorvoPartSystem::kPartCapacity; ++id) {
        const auto* part = parts.partAt(id);
        if (part && (!part->isFinished() || part->isSuspended())) g.startedParts.push_back(id);
    }
    const u8* work = btlGetWorkArea();
    for (u32 i = 0; i < kBattleWorkAreaSize; ++i) g.battleWorkTouched |= work[i] != 0;
}

void StartedGameTest::TearDownTestSuite() { SndBridgeTerminate(); }

}  // namespace maintest

using namespace maintest;

TEST_F(StartedGameTest, FirstFrameRunsTheStartUpStepsInOrder)
{
    const std::vector<std::string> expected = {
        "soft reset allowed", "system", "frame rate", "pad", "touch panel", "heaps",
        "display memory", "debug toggle", "exception screen", "start-up heap group", "sound",
        "music player table", "sound effects", "music load hook", "block sizes",
        "game parameters", "common data menu", "parts", "overlays", "random", "master data",
        "battle entry", "debug menus", "messages", "default names", "file table", "heap group",
        "backup", "clock", "divide loader", "events", "achievements", "monster reference",
    };
    EXPECT_EQ(Game().steps, expected);
    EXPECT_EQ(gmGetStartupStepCount(), expected.size());

    // No other part was started and the battle's work area was not reset: no frame slot
    // (fades, debug step) ran yet, and the first part was initialised last: with no SAVE.BIN
    // it starts formatting (its screen creates the message canvases).
    EXPECT_EQ(Game().startedParts, std::vector<s32>{23});
    EXPECT_EQ(sys::MorvoPartSystem::instance().stackDepth(), 0u);
    EXPECT_FALSE(Game().battleWorkTouched);
    // The debug menu is set up with the game's pad and drawer, closed.
    const debug::DGMenuSystem& menu = debug::DGMenuSystem::global();
    EXPECT_TRUE(menu.isInitialized());
    EXPECT_STREQ(menu.title(), "MAIN DEBUG MENU");
    EXPECT_NE(menu.pad(), nullptr);
    EXPECT_NE(menu.drawObject(), nullptr);
    EXPECT_FALSE(dgIsOpen());
    // The engine services the start-up set up.
    EXPECT_NE(DGSGetExceptionHandler(), nullptr);
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), dgs::kScratchBufferCount);
    EXPECT_EQ(DGSCurrentTextContext().origin, 9u);
}

TEST_F(StartedGameTest, StartUpLeavesDevicesPartsAndDataSetUp)
{
    EXPECT_EQ(Game().frameRateBeforeStart, 60u);
    EXPECT_EQ(ds::CSystem::instance().getFrameRate(), 30u);
    const ds::CPad& pad = ds::CPad::instance();
    EXPECT_EQ(pad.getRepeatDelay(), 30u);
    EXPECT_EQ(pad.getRepeatInterval(), 2u);
    EXPECT_EQ(pad.m_debugToggle, 1);
    EXPECT_EQ(ds::CClock::instance().state(), ds::CClock::STATE_RUNNING);
    EXPECT_EQ(ds::CHeap::get_group_id_app(), 0);
    EXPECT_TRUE(ds::CCard::instance().GetBackupType() == 3);
    EXPECT_EQ(ds::CCard::instance().GetSlotSize(), 15808u);
    EXPECT_EQ(ds::CCard::instance().GetSaveNum(), 4);

    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    EXPECT_EQ(gmGetCurrentPartId(), 23);
    EXPECT_EQ(parts.current(), &part::BackupRomFormatPart::instance());
    EXPECT_EQ(parts.resetTarget(), 23);
    // The check asked for the logo at once and is formatting the new SAVE.BIN.
    EXPECT_TRUE(parts.changePending());
    EXPECT_EQ(gmGetNextPartId(), 1);
    EXPECT_NE(part::BackupRomFormatPart::instance().formatSequence(), nullptr);
    EXPECT_FALSE(parts.checker().disabled());
    EXPECT_EQ(parts.debugMenuMonitor(), &debug::MorvoDebugMenuOpenMonitor::instance());
    EXPECT_EQ(ds::COverlayTable::instance().getCurrent(), 8);  // the backup check's slot
    EXPECT_NE(dgGetTopMenu(3), nullptr);
    EXPECT_STREQ(dgGetTopMenu(3)->name(), "CommonRomSaveData");

    EXPECT_EQ(achGetManager()->resource().count(), 1u);
    EXPECT_EQ(parts.frameService(), &achUpdateManager);  // the part system steps the manager
    // The menu's top page: the engine's pages under slot 0, the store's under slot 1.
    ASSERT_NE(dgGetTopMenu(0), nullptr);
    EXPECT_STREQ(dgGetTopMenu(0)->name(), "DS Library");
    ASSERT_NE(dgGetTopMenu(1), nullptr);
    EXPECT_STREQ(dgGetTopMenu(1)->name(), "iOS Library");
    EXPECT_EQ(common::AbilityData::instance().abilityCount(), 1u);
    EXPECT_EQ(common::AbilityData::instance().magicCount(), 1u);
    EXPECT_EQ(common::ConditionParameter::instance().count(), 39u);
    EXPECT_EQ(common::EfficacyData::instance().recordCount(), 1u);
    ASSERT_NE(mrGetList(), nullptr);
    EXPECT_EQ(mrGetList()->count, 2u);

    // The music load hook marks pieces as heard.
    evt::FlagManager::clear(0, 77);
    testing::internal::CaptureStdout();
    ds::snd::dssndLoadBgm(5, 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(evt::FlagManager::isOn(0, 77));
}

TEST_F(StartedGameTest, LaterFramesRunTheFirstPartsFrame)
{
    auto* format = static_cast<const backup::BROMFormatPlayText*>(part::BackupRomFormatPart::instance().formatSequence());
    ASSERT_NE(format, nullptr);
    const u8 before = format->stage();
    // A running colour-plane fade and brightness fade each take one step per frame.
    dgs::ScreenColorPlane& plane = dgs::ColorPlane(0);
    plane.init(0);
    plane.setEnable(true);
    plane.fadeAlpha(10, 30);
    DGSFadeReset();
    DGSFadeOut(true, false, true);
    char16_t* borrowed = dgs::GetScratchPool().pop();
    sysMainFrame();
    EXPECT_EQ(format->stage(), before + 1) << "one backup write per frame";
    EXPECT_EQ(plane.alphaCounter, 1u);
    EXPECT_EQ(dgs::FadeRecord(0).frameCounter, 1u);
    EXPECT_EQ(dgs::GetScratchPool().freeCount(), dgs::kScratchBufferCount - 1) << "no second message start-up";
    dgs::GetScratchPool().push(borrowed);
    DGSFadeReset();
    plane.init(0);
    EXPECT_EQ(gmGetCurrentPartId(), 23);
}

TEST_F(StartedGameTest, RegistryHoldsExactlyTheGamesThirtyTwoParts)
{
    const std::set<s32> ids = {0,  1,  2,  3,  4,  6,  7,  8,  9,  14, 15, 20, 21, 22, 23, 25,
                               27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40, 41, 42, 43};
    ASSERT_EQ(ids.size(), 32u);
    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    std::set<const void*> distinct;
    for (s32 id = 0; id < 48; ++id) {
        EXPECT_EQ(parts.partAt(id) != nullptr, ids.count(id) == 1) << id;
        if (parts.partAt(id)) distinct.insert(parts.partAt(id));
    }
    EXPECT_EQ(distinct.size(), 32u);
    EXPECT_EQ(parts.partAt(25), &part::ErrMessagePart::instance());
    EXPECT_EQ(gmGetFirstPartId(), 23);
}

// Each id holds the part class the game's registry names, read from the object's dynamic
// type (stand-ins and real parts alike).
TEST_F(StartedGameTest, EachIdHoldsItsPartClass)
{
    const struct {
        s32 id;
        const char* name;
    } table[] = {
        {0, "part::DebugMenuPart"},          {1, "part::CompanyLogoPart"},
        {2, "movie::MoviePart"},             {3, "part::TitlePart"},
        {4, "part::NewGameInitPart"},        {6, "part::WorldPart"},
        {7, "evt::ContEventPart"},           {8, "btl::BattlePart"},
        {9, "part::LoadDisplayPart"},        {14, "part::MonsterReferencePart"},
        {15, "part::EventTheaterPart"},      {20, "part::NameEntryPart"},
        {21, "part::OpeningDemoPart"},       {22, "part::MusicPlayerPart"},
        {27, "part::DifficultyPart"},        {28, "part::SamplePart"},
        {29, "part::TestPartB"},             {30, "debug::BuildInfoDummyPart"},
        {31, "debug::CellAnimationTestPart"}, {32, "part::SoundDebugPart"},
        {33, "part::SoundPlayerPart"},       {34, "part::MessageTestPart"},
        {35, "debug::TestPartA"},            {36, "debug::PartyStatusTestPart"},
        {37, "debug::DisplayTestPart"},      {39, "debug::DebugNagPart"},
        {40, "debug::EffectViewerPart"},     {41, "debug::CharaViewerPart"},
        {42, "view_chr::CharaViewerPart2"},  {43, "debug::MapViewerPart"},
    };
    sys::MorvoPartSystem& parts = sys::MorvoPartSystem::instance();
    for (const auto& row : table) {
        const sys::GamePart<sys::MorvoGamePartSystemPolicy>* part = parts.partAt(row.id);
        ASSERT_NE(part, nullptr) << row.id;
        int status = 0;
        char* name = abi::__cxa_demangle(typeid(*part).name(), nullptr, nullptr, &status);
        ASSERT_EQ(status, 0) << row.id;
        EXPECT_STREQ(name, row.name) << row.id;
        std::free(name);
    }
    // The two built parts.
    EXPECT_EQ(parts.partAt(23), &part::BackupRomFormatPart::instance());
    EXPECT_EQ(parts.partAt(25), &part::ErrMessagePart::instance());
}

TEST_F(StartedGameTest, BackupFailureTellsTheFirstPartUnlessTheDeviceIsMissing)
{
    auto& backup = part::BackupRomFormatPart::instance();
    ds::CCard& card = ds::CCard::instance();
    // The device answered, but the set-up failed: message 1, and part 23 is requested.
    ASSERT_FALSE(card.GetResult() == ds::CCard::kResultFailed);
    backup.setMessageState(0);
    gmOnBackupInit(false);
    EXPECT_EQ(backup.messageState(), 1u);
    EXPECT_EQ(gmGetNextPartId(), 23);
    EXPECT_TRUE(sys::MorvoPartSystem::instance().changePending());

    // Success tells nobody.
    backup.setMessageState(0);
    gmOnBackupInit(true);
    EXPECT_EQ(backup.messageState(), 0u);

    // No device: the backup manager fails with result 100 and the part is not told.
    ASSERT_TRUE(OS_SetSaveFilePath((Game().tree->root() + "/missing/SAVE.BIN").c_str()));
    EXPECT_FALSE(card.Init(3, 15808, 4, 1, nullptr));
    EXPECT_EQ(card.GetResult(), ds::CCard::kResultFailed);
    gmOnBackupInit(false);
    EXPECT_EQ(backup.messageState(), 0u);
    ASSERT_TRUE(OS_SetSaveFilePath((Game().tree->root() + "/SAVE.BIN").c_str()));
    card.Init(3, 15808, 4, 1, nullptr);
}

// A start-up without one of its files stops with a fatal check naming it.
TEST(StartupDataDeathTest, MissingFileStopsTheStartUpNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* files[] = {"music_player.bbd", "ability.bbd", "magic_parameter.bbd", "efficacy.beld.lz",
                           "item_parameter.pak.lz", "condition_parameter.bbd", "player.chaindata.lz",
                           "monster_refer.bbd.lz"};
    // The tree is made here, not in the child: a death test's child names its tree after this
    // process, and this process's tree removes them when it goes.
    usertest::DataTree tree;
    PutStartupData(tree);
    for (const char* missing : files) {
        EXPECT_EXIT(
            {
                tree.drop(missing);
                OS_SetSaveFilePath((tree.root() + "/SAVE.BIN").c_str());
                gmResetStarted();
                sysMainFrame();
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(1), missing)
            << missing;
    }
}

// With the backup device missing the whole start-up runs and part 23 hears nothing.
TEST(StartupBackupDeathTest, MissingBackupDeviceLeavesTheFirstPartUntold)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    usertest::DataTree tree;  // made here, so the child's tree is removed with it
    PutStartupData(tree);
    EXPECT_EXIT(
        {
            OS_SetSaveFilePath((tree.root() + "/missing/SAVE.BIN").c_str());
            gmResetStarted();
            sysMainFrame();
            // The check itself goes on to the logo without formatting.
            const auto& check = part::BackupRomFormatPart::instance();
            const bool told = check.messageState() != 0;
            const bool goesOn = check.isDecided() && check.formatSequence() == nullptr && gmGetNextPartId() == 1;
            std::_Exit(gmGetCurrentPartId() == 23 && !told && goesOn ? 7 : 8);
        },
        ::testing::ExitedWithCode(7), "");
}
