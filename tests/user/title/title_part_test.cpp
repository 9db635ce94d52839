// The title part, new game and difficulty parts run frame by frame in the part system:
// the menu answers after its countdown, New game fades to white and goes to the new-game
// part, which names the field's start point and asks for the difficulty.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "platform/port/data_folder.h"
#include "system/ds/device/card/ds_card.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/msd/msd_writer.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "user/egs/message/msg_setup.h"
#include "tests/user/framework/part/test_part.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/character/player/player_party.h"
#include "user/state/param/game_parameter.h"
#include "user/state/flags/flag_manager.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/new_game_init_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/title/title_part.h"
#include "user/world/map_jump/map_jump_history.h"

namespace {

std::vector<u32> g_sounds;
void RecordSound(u32 archive, u32 index) { g_sounds.push_back(archive * 100 + index); }

class TitleFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        // An empty data tree and no save file: no saves, no suspend save.
        tree_ = std::make_unique<orvtest::ScratchDataTree>("orv-title");
        ASSERT_TRUE(OS_SetSaveFilePath((tree_->root() + "/SAVE.BIN").c_str()));
        ds::CCard::instance().Reset();
        ds::CCard::instance().Init(3, 15808, 4, 1, nullptr);
        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        DGSFadeReset();
        g_sounds.clear();
        menuSetSoundHook(&RecordSound);
        for (int id : kIds) parts_.push_back(std::make_unique<parttest::TestPart>(id, &log_));
        registerTestParts();
    }
    static constexpr int kIds[] = {3, 4, 6, 9, 27};
    void registerTestParts()
    {
        for (size_t i = 0; i < parts_.size(); ++i) gmRegisterPart(kIds[i], parts_[i].get());
    }
    void TearDown() override
    {
        frame::OS_SetPresentedPadWord(0);
        system().reset();
        ds::CCard::instance().Reset();
        menuSetSoundHook(nullptr);
    }
    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    static void frame(u16 pad = 0)
    {
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
    }
    // Runs frames until part `id` is current; false after `limit`.
    static bool runUntil(s32 id, int limit)
    {
        for (int i = 0; i < limit && gmGetCurrentPartId() != id; ++i) frame();
        return gmGetCurrentPartId() == id;
    }

    std::unique_ptr<orvtest::ScratchDataTree> tree_;
    std::vector<std::string> log_;
    std::vector<std::unique_ptr<parttest::TestPart>> parts_;
};

TEST_F(TitleFlowTest, NewGameFadesToWhiteOver30FramesAndRequestsPart4)
{
    part::TitlePart& titlePart = part::TitlePart::instance();
    gmRegisterPart(3, &titlePart);
    system().start(3);
    for (int i = 0; i < 20; ++i) frame();
    title::TitleRecord* record = titlePart.record();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->state(), title::TitleRecord::kMenu);
    // No saves in this process: New game has the cursor, Continue's row stays blank.
    EXPECT_EQ(record->contents()->entryMask(), 0x0Au);
    EXPECT_EQ(record->contents()->selected(), title::kEntryNewGame);
    EXPECT_EQ(record->contents()->rowOffset(title::kEntryNewGame), 40);
    EXPECT_EQ(record->contents()->rowOffset(title::kEntryQuit), 80);

    // DOWN moves to Quit, UP wraps back over the absent entries to New game.
    frame(0x80);
    frame();
    EXPECT_EQ(record->contents()->selected(), title::kEntryQuit);
    frame(0x40);
    frame();
    EXPECT_EQ(record->contents()->selected(), title::kEntryNewGame);

    EXPECT_EQ(g_sounds, (std::vector<u32>{3, 3}));  // the cursor sound for each move
    frame(0x0002);
    frame();  // released: decided
    EXPECT_EQ(gmGetNextPartId(), 4);
    EXPECT_EQ(g_sounds.back(), 1u);
    EXPECT_EQ(title::getTitleBgm()->seqNo, -1) << "the title music fades out";
    EXPECT_EQ(record->state(), title::TitleRecord::kLeaving);
    for (u32 screen = 0; screen < 2; ++screen) {
        EXPECT_EQ(dgs::FadeRecord(screen).white, 1u);
        EXPECT_EQ(dgs::FadeRecord(screen).frameCount, title::TitleRecord::kWhiteFadeFrames);
    }
    int frames = 0;
    while (gmGetCurrentPartId() == 3 && frames < 60) {
        frame();
        ++frames;
    }
    EXPECT_EQ(gmGetCurrentPartId(), 4);
    EXPECT_GE(frames, 29);
    EXPECT_EQ(titlePart.record(), nullptr);
}

TEST_F(TitleFlowTest, PalettePulseHoldsAtTheEndsAndTurns)
{
    title::TitleRecord record;
    std::vector<u8> levels;
    for (int i = 0; i < 12 + 14 * 2 + 24 + 2; ++i) {
        record.pulse();
        levels.push_back(record.pulseLevel());
    }
    EXPECT_EQ(levels[10], 0);
    EXPECT_EQ(levels[11], 1);           // 12 frames at 0
    EXPECT_EQ(levels[11 + 14 * 2], 15);  // then 2 frames per step up to 15
    // At 15 the next step would leave the range: it is clamped (another 12 frames at 15)
    // and the direction turns.
    EXPECT_EQ(levels[11 + 14 * 2 + 23], 15);
    EXPECT_EQ(levels[11 + 14 * 2 + 24], 14);
}

// The player tables the new game's party reset reads, from the sample tree.
void LoadPlayerTables(const std::string& root)
{
    ASSERT_TRUE(orvtest::UseSampleTree(root));
    ASSERT_TRUE(pl::PlayerParty::instance().loadChainData());
}

TEST_F(TitleFlowTest, NewGameSendsTheStartPointAndRequestsTheDifficulty)
{
    LoadPlayerTables(tree_->root());
    part::registerWorldPart();
    evt::FlagManager::clearAll();
    evt::FlagManager::set(1, 700);
    const s32 arrival[3] = {};
    world::MapJumpHistory::instance().push(world::MapJumpRecord("f01_00", FixedVec3{1, 2, 3}, arrival, 0, -1, nullptr, -1, -1));
    part::SetNewGameMarker(true);
    // The party as a played game leaves it: other commands, levels and HP.
    pl::PlayerParty& party = pl::PlayerParty::instance();
    for (u32 c : {0u, 1u}) {
        pl::CharacterRecord* r = party.getPlayer(c)->getRecord();
        for (u32& id : r->currentAbilities) id = 7;
        r->level = 33;
        r->hp.current = 1;
    }
    part::NewGameInitPart& p = part::NewGameInitPart::instance();
    p.update();
    EXPECT_TRUE(p.isFinished());
    // The party is the start-up's: default commands, the start levels, HP full.
    const struct {
        u32 character;
        u32 commands[7];
        u8 level;
    } members[] = {{0, {1, 32, 4, 0, 0, 3, 46}, 10}, {1, {1, 10, 6, 4, 0, 3, 46}, 1}};
    for (const auto& m : members) {
        const pl::Player* player = party.getPlayer(m.character);
        const pl::CharacterRecord* r = player->getRecord();
        for (u32 i = 0; i < 7; ++i) EXPECT_EQ(r->currentAbilities[i], m.commands[i]) << m.character << ":" << i;
        EXPECT_EQ(r->level, m.level) << m.character;
        EXPECT_GT(r->hp.maximum, 0) << m.character;
        EXPECT_EQ(r->hp.current, r->hp.maximum) << m.character;
    }
    EXPECT_EQ(gmGetNextPartId(), 27);
    part::WorldPart& w = part::WorldPart::instance();
    EXPECT_STREQ(w.root().mapName, "t00_00");
    EXPECT_EQ(w.root().position.x, 0);
    EXPECT_EQ(w.root().position.y, 0);
    EXPECT_EQ(w.root().position.z, 0);
    EXPECT_EQ(w.root().direction[1], 0);
    // A fresh game: the flags are cleared but for the marker's flag 6.
    EXPECT_FALSE(evt::FlagManager::isOn(1, 700));
    EXPECT_TRUE(evt::FlagManager::isOn(0, 6));
    EXPECT_FALSE(part::NewGameMarker());
    EXPECT_EQ(world::MapJumpHistory::instance().count(), 0u);
}

TEST_F(TitleFlowTest, CarriedOverGameKeepsTheListedFlags)
{
    LoadPlayerTables(tree_->root());
    part::registerWorldPart();
    evt::FlagManager::clearAll();
    const struct {
        u32 bank;
        s32 index;
        bool kept;
    } flags[] = {
        {1, 700, true}, {1, 614, false}, {0, 600, true},  {0, 752, true},  {0, 998, true}, {0, 500, true},
        {0, 970, true}, {0, 745, false}, {0, 800, false}, {0, 990, false}, {0, 499, false}, {2, 10, false},
    };
    for (const auto& f : flags) evt::FlagManager::set(f.bank, f.index);
    evt::FlagManager::set(0, 987);
    part::NewGameInitPart::instance().update();
    for (const auto& f : flags) EXPECT_EQ(evt::FlagManager::isOn(f.bank, f.index), f.kept) << f.bank << ":" << f.index;
    EXPECT_FALSE(evt::FlagManager::isOn(0, 987));
}

class DifficultyTest : public TitleFlowTest {
protected:
    // Runs the part until it waits for a choice.
    void startChoosing()
    {
        gmRegisterPart(27, &part::DifficultyPart::instance());
        system().start(27);
        for (int i = 0; i < 60 && part::DifficultyPart::instance().step() != part::DifficultyPart::kChoosing; ++i)
            frame();
        ASSERT_EQ(part::DifficultyPart::instance().step(), part::DifficultyPart::kChoosing);
    }
};

TEST_F(DifficultyTest, CancelReturnsToTheTitleWithTheBitUntouched)
{
    GameParameter& gp = *gpGetGameParameter();
    for (u8 before : {u8{0x10}, u8{0x05}}) {
        gp.setSetting(1, before);
        startChoosing();
        g_sounds.clear();
        frame(0x0001);
        EXPECT_EQ(part::DifficultyPart::instance().step(), part::DifficultyPart::kToTitle);
        EXPECT_EQ(g_sounds, std::vector<u32>{2});
        EXPECT_EQ(dgs::FadeRecord(0).frameCount, 15u);
        ASSERT_TRUE(runUntil(3, 40));
        EXPECT_EQ(gp.getSetting(1), before);
        system().reset();
        registerTestParts();
        DGSFadeReset();
    }
}

TEST_F(DifficultyTest, TheSecondButtonSetsTheBitAndGoesToTheField)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setSetting(1, 0x05);
    startChoosing();
    CTouchWidgetMng::instance().setCursor(1, part::DifficultyPart::kHardButton, 0, 0);
    frame(0x0002);
    frame();
    EXPECT_EQ(part::DifficultyPart::instance().step(), part::DifficultyPart::kToField);
    EXPECT_EQ(g_sounds.back(), 1u);
    EXPECT_EQ(gp.getSetting(1), 0x15);
    EXPECT_EQ(dgs::FadeRecord(0).frameCount, 30u);
    EXPECT_EQ(dgs::FadeRecord(0).white, 1u);
    ASSERT_TRUE(runUntil(6, 60));
}

// The question and the hint stand centred above and below the buttons; Right moves the
// cursor with the highlight to the second button.
TEST_F(DifficultyTest, TheQuestionAndTheHintAreDrawnAndRightMovesTheCursor)
{
    tree_->put("morvo_menu.msd", msdtool::WriteMsd({{50765, {u"How hard?"}}, {50768, {u"Pick one."}}}));
    msgLoadFonts();
    Emu2dFreeAllTextItems();
    startChoosing();
    std::vector<std::string> texts;
    std::vector<std::pair<int, int>> places;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) texts.push_back(it->text);
    std::string all;
    for (const std::string& t : texts) all += t;
    EXPECT_NE(all.find("How hard?"), std::string::npos) << all;
    EXPECT_NE(all.find("Pick one."), std::string::npos) << all;
    EXPECT_LT(all.find("How hard?"), all.find("Pick one.")) << "the question first, then the hint";

    ASSERT_EQ(CTouchWidgetMng::instance().getFocusedId(), part::DifficultyPart::kNormalButton);
    frame(0x0010);  // RIGHT
    frame();
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), part::DifficultyPart::kHardButton);
    frame(0x0002);
    frame();
    EXPECT_EQ(gpGetGameParameter()->getSetting(1) & 0x10, 0x10) << "decide takes the button under the cursor";
    ASSERT_TRUE(runUntil(6, 60));
    Emu2dFreeAllTextItems();
}

}  // namespace
