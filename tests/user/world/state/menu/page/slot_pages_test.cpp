// The save, load and suspend pages over a temporary SAVE.BIN, driven through the widget ids a
// touch or the pad confirms: the questions asked, the saves and loads they run frame by frame,
// what a failed save or load leaves behind, and the slot summary's bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/port/user_file.h"
#include "sound/bridge/snd_bridge.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/user/backup/save_fixture.h"
#include "tests/user/framework/part/test_part.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "tests/user/menu/log_entries.h"
#include "tests/user/world/state/menu/fake_menu_host.h"
#include "tests/user/world/state/menu/menu_text_layer.h"
#include "tests/user/world/state/menu/sound_slots.h"
#include "tests/user/world/state/menu/page_camera_check.h"
#include "tests/user/world/state/menu/text_items.h"
#include "tests/user/world/state/menu/touch_frames.h"
#include "user/backup/flow/card_utility.h"
#include "user/framework/sound/sound_context.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"
#include "tools/msd/msd_writer.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/user/menu/menu_page_services.h"
#include "user/world/state/user/menu/mss_sprite_pool.h"
#include "user/world/state/user/menu/page/load/mss_load.h"
#include "user/world/state/user/menu/page/save/mss_save.h"
#include "user/world/state/user/menu/page/slot/mss_slot_pages.h"
#include "user/world/state/user/menu/page/slot/slot_summary.h"
#include "user/world/state/user/menu/page/status/mss_status.h"
#include "user/world/state/user/menu/page/suspend/mss_suspend.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/object/map_object.h"
#include "user/world/state/world_state_scheduler.h"

namespace {

using gameparamtool::GetU16;
using gameparamtool::GetU32;
using world::MSSLoad;
using world::MSSSave;
using world::MSSSuspend;
using world::SlotSummary;

using Sound = std::pair<u32, u32>;
std::vector<Sound> g_sounds;
void recordSound(u32 archive, u32 index) { g_sounds.emplace_back(archive, index); }

constexpr s32 kRow0 = world::kSlotWidgetRow;
constexpr u32 kLevelLabel = 50401;  // the menus' level label

using menutest::musicStopFade;
using menutest::soundEffectVolume;
using menutest::startMusic;

// ---- the summary record

TEST(SlotSummary, ReadsAndWritesEveryFieldAtItsOffset)
{
    std::vector<u8> bytes(SlotSummary::kSize);
    for (u32 i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<u8>(i * 7 + 3);
    const SlotSummary s = SlotSummary::FromBytes(bytes.data());
    EXPECT_EQ(s.header.version, GetU16(bytes, 20));
    EXPECT_EQ(s.header.payloadSize, GetU32(bytes, 32));
    EXPECT_EQ(s.header.date.bytes[0], bytes[14]);
    EXPECT_EQ(s.members[2].characterId, bytes[36 + 40]);
    EXPECT_EQ(s.members[2].level, bytes[36 + 41]);
    EXPECT_EQ(s.members[2].present, bytes[36 + 42]);
    EXPECT_EQ(s.members[4].hp, GetU16(bytes, 36 + 80 + 4));
    EXPECT_EQ(s.members[4].mpMax, GetU16(bytes, 36 + 80 + 10));
    EXPECT_EQ(s.members[1].conditions, u64{GetU32(bytes, 36 + 20 + 12)} | (u64{GetU32(bytes, 36 + 20 + 16)} << 32));
    EXPECT_EQ(s.money, GetU32(bytes, 136));
    EXPECT_EQ(s.hours, bytes[140]);
    EXPECT_EQ(s.minutes, bytes[141]);
    EXPECT_EQ(s.formation, bytes[142]);
    EXPECT_EQ(s.completion, bytes[143]);
    EXPECT_EQ(s.location, GetU32(bytes, 144));
    std::vector<u8> back(SlotSummary::kSize, 0xEE);
    s.ToBytes(back.data());
    EXPECT_EQ(back, bytes);
}

TEST(SlotSummary, BlankHasPayload112AndNoParty)
{
    SlotSummary s;
    s.members[3].present = 1;
    s.clear();
    EXPECT_EQ(s.header.GetPayloadSize(), 112u);
    EXPECT_FALSE(s.hasParty());
    s.members[4].present = 2;
    EXPECT_TRUE(s.hasParty());
}

// ---- the newest slot

TEST(NewestSlot, CurrentSlotFirstThenTheNewestValidDateThenTheFirstOfEqualDates)
{
    SlotSummary s[3];
    auto date = [](SlotSummary& x, u8 year, u8 day) {
        x.header.date.bytes[0] = year;
        x.header.date.bytes[2] = day;
    };
    date(s[0], 20, 5);
    date(s[1], 21, 1);
    date(s[2], 20, 30);
    struct Case {
        bool valid[3];
        u8 current;
        s32 newest;
    };
    for (const Case& c : {Case{{true, true, true}, 2, 2}, Case{{true, true, true}, 255, 1},
                          Case{{true, false, true}, 255, 2}, Case{{false, false, false}, 255, -1},
                          Case{{false, false, false}, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << int(c.current) << " " << c.valid[0] << c.valid[1] << c.valid[2]);
        EXPECT_EQ(world::mssFindNewestSlot(s, c.valid, 3, c.current), c.newest);
    }
    date(s[2], 21, 1);  // equal to slot 1: the first one wins
    const bool all[3] = {true, true, true};
    EXPECT_EQ(world::mssFindNewestSlot(s, all, 3, 255), 1);
}

// ---- the pages over SAVE.BIN

class SlotPageTest : public SaveTest {
protected:
    void SetUp() override
    {
        SaveTest::SetUp();
        CTouchWidgetMng::instance().clear();
        screensLit();
        g_sounds.clear();
        menuSetSoundHook(&recordSound);
        PlaceMember(0, 0);
        PlaceMember(1, 2);
        gp().setMurnel(1234);
    }
    void TearDown() override
    {
        OS_SetAtomicWriteFault(nullptr);
        menuSetSoundHook(nullptr);
        evt::FlagManager::clearAll();
        SaveTest::TearDown();
    }

    // One frame of the page with the widget id confirmed in it (0: none).
    static void frame(world::MenuSubState& page, s32 confirmed = 0)
    {
        CTouchWidgetMng::instance().decidedId = confirmed;
        page.mssUpdate();
        CTouchWidgetMng::instance().decidedId = 0;
    }
    // Neither screen fading yet.
    static void screensLit()
    {
        dgs::FadeRecord(0) = {};
        dgs::FadeRecord(1) = {};
        dgs::FadeRecord(0).white = dgs::FadeRecord(1).white = 7;
    }
    // Both screens faded out at once.
    static void fadedOut()
    {
        dgs::FadeRecord(0).current = 16;
        dgs::FadeRecord(1).current = 16;
    }
    // A slot image of SAVE.BIN holding a party of character `id` with `money`.
    std::vector<u8> imageWithSlot(u32 slot, s32 id, u32 money, std::vector<u8> image = savetool::EmptyImage())
    {
        std::vector<u8> block = gameparamtool::NewGameBlock();
        gameparamtool::PutMember(block, 0, {.characterId = static_cast<u8>(id), .level = 9});
        gameparamtool::PutU32(block, gameparamtool::kMoneyOffset, money);
        gameparamtool::PutU32(block, gameparamtool::kPartyInfoOffset + 100, money);
        EXPECT_TRUE(gameparamtool::PutSlot(image, slot, block, userId()));
        return image;
    }
    // Runs the save or load of the page until it leaves phase `working`; the frames taken.
    template <class Page>
    static int runWhile(Page& page, s32 working)
    {
        int frames = 0;
        while (page.phase() == working && frames < 50) {
            frame(page);
            ++frames;
        }
        return frames;
    }

    menutest::FakeMenuHost host_;
};

class SavePageTest : public SlotPageTest {
protected:
    void SetUp() override
    {
        SlotPageTest::SetUp();
        save_.setMenu(&host_);
    }
    void TearDown() override
    {
        save_.mssTerminate();
        SlotPageTest::TearDown();
    }
    void open()
    {
        save_.mssInitialize();
        frame(save_);  // the list
        ASSERT_EQ(save_.phase(), MSSSave::kChoose);
    }
    // Confirms the selected row (selecting it first when another is selected).
    void confirmRow(u32 row)
    {
        if (save_.selectedRow() != row) frame(save_, kRow0 + static_cast<s32>(row));
        frame(save_, kRow0 + static_cast<s32>(row));
    }

    MSSSave save_;
};

TEST_F(SavePageTest, AnEmptySlotAsksOnceAnOccupiedSlotTwiceAndTheSaveRunsOverFrames)
{
    open();
    EXPECT_EQ(save_.selectedRow(), 0u);  // no save yet: the current slot byte (0)
    confirmRow(1);
    EXPECT_EQ(save_.selectedRow(), 1u);
    EXPECT_EQ(save_.phase(), MSSSave::kAskSave);
    frame(save_, world::kSlotWidgetYes);
    EXPECT_EQ(save_.phase(), MSSSave::kSaving) << "an empty slot is not asked again";
    const int frames = runWhile(save_, MSSSave::kSaving);
    EXPECT_GT(frames, 1) << "the save spreads over frames";
    ASSERT_EQ(save_.phase(), MSSSave::kReport);
    EXPECT_EQ(save_.saveOutcome(), 1);
    EXPECT_EQ(save_.lastJingle(), static_cast<s32>(world::kJingleSaved));
    EXPECT_EQ(cuGetSlotStatus(1), SLOT_VALID);
    EXPECT_EQ(save_.summary(1).money, 1234u);
    EXPECT_TRUE(save_.summary(1).hasParty());
    const std::vector<u8> image = readImage();
    ASSERT_GE(image.size(), 2u * 15808) << "slot 1 is in the file";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[15808 + 7])), "MORvo");
    EXPECT_EQ(GetU16(image, 15808 + 20), 32);
    EXPECT_EQ(GetU32(image, 15808 + 32), 15772u);
    EXPECT_EQ(GetU32(image, 15808 + 136), 1234u);
    EXPECT_EQ(image[15808 + 36 + 2], 1);   // member 0 present
    EXPECT_EQ(image[15808 + 36 + 20], 2);  // member 1 is character 2

    // The message stays 30 frames, then the list again.
    for (int i = 0; i < 29; ++i) frame(save_);
    EXPECT_EQ(save_.phase(), MSSSave::kReport);
    frame(save_);
    EXPECT_EQ(save_.phase(), MSSSave::kBuild);
    frame(save_);

    // Now the slot holds a party: saving again asks whether to overwrite.
    confirmRow(1);
    EXPECT_EQ(save_.phase(), MSSSave::kAskSave);
    frame(save_, world::kSlotWidgetYes);
    EXPECT_EQ(save_.phase(), MSSSave::kAskOverwrite);
    frame(save_, world::kSlotWidgetNo);
    EXPECT_EQ(save_.phase(), MSSSave::kBuild);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 2));
}

// The jingles after a save and a suspend reach the sound layer at volume 100.
TEST_F(SlotPageTest, TheSaveAndSuspendJinglesPlayAtVolume100)
{
    SndBridgeInitialize();
    MSSSave save;
    save.setMenu(&host_);
    save.mssInitialize();
    frame(save);
    frame(save, kRow0);
    frame(save, world::kSlotWidgetYes);
    runWhile(save, MSSSave::kSaving);
    ASSERT_EQ(save.lastJingle(), static_cast<s32>(world::kJingleSaved));
    EXPECT_EQ(soundEffectVolume(1, world::kJingleSaved), 100);
    save.mssTerminate();
    SndBridgeTerminate();

    SndBridgeInitialize();
    MSSSuspend suspend;
    suspend.setMenu(&host_);
    suspend.mssInitialize();
    frame(suspend);
    frame(suspend, world::kSlotWidgetYes);
    runWhile(suspend, MSSSuspend::kSaving);
    ASSERT_EQ(suspend.lastJingle(), static_cast<s32>(world::kJingleSuspended));
    EXPECT_EQ(soundEffectVolume(1, world::kJingleSuspended), 100);
    suspend.mssTerminate();
    SndBridgeTerminate();
}

TEST_F(SavePageTest, ThePageShowsPresetOneAndGivesTheFieldCameraBack)
{
    menutest::placeFieldCamera(host_);
    open();
    menutest::expectPresetView(1);
    save_.mssTerminate();
    menutest::expectFieldCameraBack(host_, false);
    save_.mssInitialize();  // the fixture ends the page again
}

TEST_F(SavePageTest, RowsSoundAndCancelReturnsToTheRootPage)
{
    open();
    frame(save_, kRow0 + 2);
    EXPECT_EQ(save_.selectedRow(), 2u);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 3));
    frame(save_, kRow0 + 2);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 1));
    frame(save_, world::kSlotWidgetCancel);
    EXPECT_EQ(save_.phase(), MSSSave::kBuild);
    frame(save_);
    frame(save_, world::kSlotWidgetCancel);
    EXPECT_EQ(host_.from, &save_);
    EXPECT_EQ(host_.action, 0);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 2));
}

TEST_F(SavePageTest, TheNewestSlotBySaveDateIsSelected)
{
    std::vector<u8> image = imageWithSlot(0, 0, 10);
    image = imageWithSlot(2, 0, 30, image);
    image[0 + 14] = 20;          // slot 0: year 20
    image[2 * 15808 + 14] = 22;  // slot 2: year 22
    writeImage(image);
    gpSetCurrentSlot(kSuspendSlotByte);
    open();
    EXPECT_EQ(save_.selectedRow(), 2u);
    EXPECT_EQ(save_.summary(2).money, 30u);
}

// The preview of a slot on the real text layer: the member's name, under it the level label
// and the level 40 points to the right of the label, as the status plane draws them.
class SlotPreviewTextTest : public SavePageTest {
protected:
    void SetUp() override
    {
        SavePageTest::SetUp();
        texts_.emplace(std::vector<msdtool::Message>{{kLevelLabel, {u"Lv"}},
                                                     {world::kMsgCurrency, {u"G"}},
                                                     {world::kMsgCompletionMark, {u"*"}},
                                                     {world::kMsgSaveHere, {u"Save here?"}},
                                                     {world::kMsgSaved, {u"Saved."}}});
    }
    void TearDown() override
    {
        SavePageTest::TearDown();
        texts_.reset();
    }
    std::optional<menutest::MenuTextLayer> texts_;
};

TEST_F(SlotPreviewTextTest, TheMembersLevelStandsAfterItsLabel)
{
    writeImage(imageWithSlot(0, 2, 10));  // character 2 at level 9
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    const auto label = menutest::findTextRun("Lv");
    const auto level = menutest::findTextRun("9");
    ASSERT_TRUE(label) << "no level label";
    ASSERT_TRUE(level);
    // The first member's row starts at y 2; name at (58, 10), the level line 16 below.
    EXPECT_EQ(label->x, 58);
    EXPECT_EQ(level->x, 58 + 40);
    EXPECT_EQ(level->y, label->y);
}

// A member's HP and MP in the preview from (162, row top + 8): each value ending at 226 and its
// maximum from 238, the MP 16 lower; rows 48 apart from y 2. The location from (22, 246).
TEST_F(SlotPreviewTextTest, TheMembersHpAndMpAndTheLocationStandAtTheirPlaces)
{
    const std::vector<u8> names = msdtool::WriteMsd({{57003, {u"Dunes"}}});
    DGSMsd* places = DGSMsdLoadFromMemory(names.data(), static_cast<u32>(names.size()), "place.msd");
    ASSERT_NE(places, nullptr);
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {.characterId = 2, .level = 9, .hp = 123, .hpMax = 456, .mp = 78, .mpMax = 90});
    gameparamtool::PutMember(block, 2, {.characterId = 3, .level = 5, .hp = 31, .hpMax = 64, .mp = 12, .mpMax = 17});
    gameparamtool::PutU32(block, gameparamtool::kPartyInfoOffset + 108, 57003);
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    const struct {
        const char* text;
        s32 edge;
        bool right;
        s32 top;
    } cases[] = {{"123", 226, true, 10}, {"456", 238, false, 10}, {"78", 226, true, 26},  {"90", 238, false, 26},
                 {"31", 226, true, 106}, {"64", 238, false, 106}, {"12", 226, true, 122}, {"17", 238, false, 122}};
    for (const auto& c : cases) {
        bool found = false;
        for (const menutest::TextRun& r : menutest::findTextRuns(c.text))
            found |= (c.right ? r.x + r.width : r.x) == c.edge && r.y == c.top;
        EXPECT_TRUE(found) << c.text << " at " << c.edge << "," << c.top;
    }
    const auto place = menutest::findTextRun("Dunes");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->x, 22);
    EXPECT_EQ(place->y, 246);
    DGSMsdRelease(places);
}

// The slot's scan status overrides its summary: status 1 shows the damaged-slot message and
// status 2 the empty-slot one, though the summary holds a party.
TEST_F(SlotPreviewTextTest, TheScanStatusDecidesADamagedOrEmptyPreview)
{
    const std::vector<u8> file =
        msdtool::WriteMsd({{world::kMsgSlotBroken, {u"Damaged"}}, {world::kMsgSlotEmpty, {u"Empty"}}});
    DGSMsd* notes = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "notes.msd");
    ASSERT_NE(notes, nullptr);
    writeImage(imageWithSlot(0, 2, 10));
    const struct {
        u8 status;
        const char* shown;
        const char* notShown;
    } cases[] = {{SLOT_INVALID_HEADER, "Damaged", "Empty"}, {SLOT_NO_DATA, "Empty", "Damaged"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        cuSetSlotStatus(0, c.status);
        open();
        ASSERT_EQ(save_.selectedRow(), 0u);
        EXPECT_TRUE(menutest::findTextRun(c.shown));
        EXPECT_FALSE(menutest::findTextRun(c.notShown));
        EXPECT_FALSE(menutest::findTextRun("Lv")) << "no member rows";
        save_.mssTerminate();
    }
    cuSetSlotStatus(0, SLOT_VALID);
    DGSMsdRelease(notes);
}

// Confirming a slot row puts that slot's name (message 50800 + row) into word 30, the word the
// question names the slot with; the fourth row leaves it empty.
TEST_F(SlotPreviewTextTest, AConfirmedRowsNameIsTheQuestionsWord30)
{
    const std::vector<u8> file = msdtool::WriteMsd({{50800, {u"First"}}, {50801, {u"Second"}}, {50802, {u"Third"}}});
    DGSMsd* names = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "names.msd");
    ASSERT_NE(names, nullptr);
    open();
    confirmRow(1);
    ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
    const char16_t* word = DGSGetWord(30);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(std::u16string(word), u"Second");
    frame(save_, world::kSlotWidgetNo);
    frame(save_);
    confirmRow(3);
    ASSERT_EQ(save_.phase(), MSSSave::kAskReturn);
    word = DGSGetWord(30);
    EXPECT_TRUE(word == nullptr || *word == 0);
    DGSMsdRelease(names);
}

// The preview's footer: the time played as "%d : %02d" right-aligned at (146, 266), the money
// right-aligned at (250, 266) with the currency label from there, one completion mark per
// completion from (22, 266), 12 points apart.
TEST_F(SlotPreviewTextTest, TheFooterShowsTimeMoneyAndCompletionMarksAtTheirPlaces)
{
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {.characterId = 2, .level = 9});
    gameparamtool::PutU32(block, gameparamtool::kPartyInfoOffset + 100, 4321);
    block[gameparamtool::kPartyInfoOffset + 104] = 3;  // hours
    block[gameparamtool::kPartyInfoOffset + 105] = 7;  // minutes
    block[gameparamtool::kPartyInfoOffset + 107] = 2;  // completions
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    const auto time = menutest::findTextRun("3 : 07");
    ASSERT_TRUE(time);
    EXPECT_EQ(time->x + time->width, 146);
    EXPECT_EQ(time->y, 266);
    const auto money = menutest::findTextRun("4321");
    ASSERT_TRUE(money);
    EXPECT_EQ(money->x + money->width, 250);
    EXPECT_EQ(money->y, 266);
    const auto currency = menutest::findTextRun("G");
    ASSERT_TRUE(currency);
    EXPECT_EQ(currency->x, 250);
    std::vector<s32> marks;
    for (const menutest::TextRun& r : menutest::findTextRuns("*"))
        if (r.y == 266) marks.push_back(r.x);
    EXPECT_EQ(marks, (std::vector<s32>{22, 34}));
}

// The question sits centred on (240, 128) above its buttons, with the cursor on No; the
// answer without buttons lower, centred on (240, 160).
TEST_F(SlotPreviewTextTest, TheQuestionIsCentredAboveItsButtonsAndTheAnswerLower)
{
    open();
    confirmRow(0);
    ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
    const auto ask = menutest::findTextRun("Save here?");
    ASSERT_TRUE(ask);
    EXPECT_LE(std::abs(ask->x + ask->width / 2 - 240), 1);
    EXPECT_EQ(ask->y + ask->height / 2, 128);
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), world::kSlotWidgetNo) << "the cursor starts on No";
    frame(save_, world::kSlotWidgetYes);
    for (int i = 0; i < 50 && !menutest::findTextRun("Saved."); ++i) frame(save_);
    const auto saved = menutest::findTextRun("Saved.");
    ASSERT_TRUE(saved);
    EXPECT_LE(std::abs(saved->x + saved->width / 2 - 240), 1);
    EXPECT_EQ(saved->y + saved->height / 2, 160);
}

// Up and down on the slot list choose the row under the cursor at once: the list's cursor
// sound (the save page's list has one), then the page's own for the new row.
TEST_F(SavePageTest, ThePadChoosesTheRowUnderTheCursorAtOnce)
{
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    frame(save_);  // the list's pad hook is in place from the next frame
    g_sounds.clear();
    for (u32 row : {1u, 2u}) {
        menutest::touchInput(false, 0, 0, ds::kPadDown);
        save_.mssUpdate();
        menutest::touchInput(false, 0, 0);
        save_.mssUpdate();
        EXPECT_EQ(save_.selectedRow(), row);
    }
    // Each move: the list's cursor sound, then the page's for the newly chosen row.
    EXPECT_EQ(g_sounds, (std::vector<Sound>(4, Sound(0, 3))));
    menutest::resetTouchInput();
}

// The preview shows each present member's picture on its row (rows at y 2 + 48 k, the picture
// 4 lower), in the column x 6 or x 14: the columns alternate by row, and the second formation
// starts in the other one; behind the frames (BG priority 3). Slots 0 and 1 hold the same
// party at places 0, 1 and 3, slot 0 in formation 0 and slot 1 in formation 1; the pad moves
// the cursor from slot 0 to slot 1.
TEST_F(SavePageTest, ThePreviewsPicturesAlternateTheirColumnByRowAndFormation)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    std::vector<u8> image = savetool::EmptyImage();
    for (u8 slot : {0, 1}) {
        std::vector<u8> block = gameparamtool::NewGameBlock();
        gameparamtool::PutMember(block, 0, {.characterId = 0});
        gameparamtool::PutMember(block, 1, {.characterId = 3});
        gameparamtool::PutMember(block, 3, {.characterId = 5});
        block[gameparamtool::kPartyInfoOffset + 106] = slot;  // the formation
        ASSERT_TRUE(gameparamtool::PutSlot(image, slot, block, userId()));
    }
    writeImage(image);
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    const auto expectPictures = [&](s32 formation) {
        const struct {
            u32 character;
            s32 place;
        } members[] = {{0, 0}, {3, 1}, {5, 3}};
        for (const auto& m : members) {
            SCOPED_TRACE(testing::Message() << "formation " << formation << ", place " << m.place);
            const sys2d::Sprite3d& sprite = pool[m.character];
            EXPECT_EQ(sprite.position[0], (6 + 8 * ((formation + m.place) & 1)) << 12);
            EXPECT_EQ(sprite.position[1], (2 + 48 * m.place + 4) << 12);
            EXPECT_EQ(sprite.bgPriority, 3);
            EXPECT_EQ(sprite.flags & sys2d::SPRITE_HIDDEN, 0u);
        }
    };
    expectPictures(0);
    frame(save_);  // the list's pad hook is in place from the next frame
    menutest::touchInput(false, 0, 0, ds::kPadDown);
    save_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    save_.mssUpdate();
    menutest::resetTouchInput();
    ASSERT_EQ(save_.selectedRow(), 1u);
    expectPictures(1);
    world::mssForgetSpritePool(pool);
}

// The status sheet shows its member's picture flipped; the save page's preview, opened after
// it, shows every picture upright, the sheet's member's too. The sheet is opened on the running
// party's order 0 (character 3) and left with the pad's cancel key.
TEST_F(SavePageTest, ThePreviewShowsThePicturesUprightAfterTheStatusSheet)
{
    sys2d::Sprite3d pool[world::kMssPoolSprites] = {};
    world::mssSetupSpritePool(pool);
    std::vector<u8> image = savetool::EmptyImage();
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {.characterId = 3});
    gameparamtool::PutMember(block, 2, {.characterId = 5});
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    PlaceMember(0, 3);
    {
        world::MSSStatus status;
        host_.member = 0x20000;  // the root page's member row of order 0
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
    menutest::resetTouchInput();
    open();
    ASSERT_EQ(save_.selectedRow(), 0u);
    for (u32 character : {3u, 5u}) {
        EXPECT_EQ(pool[character].flipV, 0) << character;
        EXPECT_EQ(pool[character].flags & sys2d::SPRITE_HIDDEN, 0u) << character;
    }
    pl::PlayerParty::instance().placeAt(static_cast<u32>(-1), 0);
    pl::PlayerParty::instance().getPlayer(3)->setActive(false);
    world::mssForgetSpritePool(pool);
}

TEST_F(SavePageTest, TheFourthRowAsksThenFadesAndEndsTheFieldThroughGotoTitle)
{
    world::WorldStateScheduler scheduler;
    world::WorldState walking, title;
    scheduler.wssRegisterState("world move", &walking);
    scheduler.wssRegisterState("goto_title", &title);
    scheduler.wssAddSchedule("world move");
    host_.root.scheduler = &scheduler;
    open();
    confirmRow(3);
    EXPECT_EQ(save_.phase(), MSSSave::kAskReturn);
    frame(save_, world::kSlotWidgetYes);
    EXPECT_EQ(save_.phase(), MSSSave::kLeaveToTitle);
    EXPECT_EQ(dgs::FadeRecord(0).white, 0u) << "a black fade";
    frame(save_);
    EXPECT_TRUE(host_.calls.empty() || host_.calls.back() != "finish");
    dgs::FadeRecord(0).current = 16;  // the main screen is dark, the sub screen not yet
    frame(save_);
    EXPECT_TRUE(host_.calls.empty() || host_.calls.back() != "finish") << "both screens are waited for";
    fadedOut();
    frame(save_);
    ASSERT_FALSE(host_.calls.empty());
    EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
    ASSERT_EQ(scheduler.scheduledCount(), 1u);
    EXPECT_EQ(scheduler.scheduledAt(0), &title);
    host_.root.scheduler = nullptr;
}

// Leaving for the title fades the field's music out over 15 frames on every one of its four
// handles, once both screens are dark and not before. Each handle in turn holds the music.
TEST_F(SavePageTest, LeavingForTheTitleFadesTheMusicOfEachHandleOutOver15Frames)
{
    for (u32 k = 0; k < sys::SoundContext::kHandleCount; ++k) {
        SCOPED_TRACE(k);
        menutest::restartSoundLayer(sys::gmSoundContext());
        ds::snd::BgmHandle& music = sys::gmSoundContext().bgm[k];
        ASSERT_TRUE(startMusic(music, 30 + k));
        screensLit();
        open();
        confirmRow(3);
        frame(save_, world::kSlotWidgetYes);
        ASSERT_EQ(save_.phase(), MSSSave::kLeaveToTitle);
        dgs::FadeRecord(0).current = 16;  // the sub screen still lit
        frame(save_);
        EXPECT_EQ(musicStopFade(music), -1) << "the music plays on until both screens are dark";
        fadedOut();
        frame(save_);
        EXPECT_EQ(musicStopFade(music), 15);
        save_.mssTerminate();
        SndBridgeTerminate();
    }
    save_.mssInitialize();  // the fixture ends the page again
}

TEST_F(SavePageTest, AfterTheCompletedGameCancelIsRefusedTheSaveCountsAndLeadsToTheTitle)
{
    sys::MorvoPartSystem::instance().reset();
    std::vector<std::string> log;
    parttest::TestPart title(3, &log);
    gmRegisterPart(3, &title);
    evt::FlagManager::set(0, 987);
    const u8 before = gp().image().partyInfo.saveCounter;
    open();
    frame(save_, world::kSlotWidgetCancel);
    EXPECT_EQ(save_.phase(), MSSSave::kChoose);
    EXPECT_EQ(host_.from, nullptr);
    confirmRow(0);
    frame(save_, world::kSlotWidgetYes);
    runWhile(save_, MSSSave::kSaving);
    ASSERT_EQ(save_.saveOutcome(), 1);
    EXPECT_EQ(menutest::EntryAt(readImage(), 143), before + 1) << "the completion counter in the slot";
    for (int i = 0; i < 30; ++i) frame(save_);
    EXPECT_EQ(save_.phase(), MSSSave::kFadeToTitle);
    EXPECT_NE(dgs::FadeRecord(0).white, 0u) << "a white fade";
    fadedOut();
    frame(save_);
    EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
    EXPECT_EQ(gmGetNextPartId(), 3);
    save_.mssTerminate();
    EXPECT_FALSE(evt::FlagManager::isOn(0, 987)) << "leaving the page clears the flag";
}

int fullDisk(AtomicWriteStep step) { return step == AtomicWriteStep::kChunkWritten ? ENOSPC : 0; }

TEST_F(SavePageTest, AFailedSaveIsReportedAndTheOldSaveStaysWhole)
{
    writeImage(imageWithSlot(0, 2, 777));
    const std::vector<u8> before = readImage();
    cuSetSlotStatus(0, SLOT_VALID);
    OS_SetAtomicWriteFault(&fullDisk);
    open();
    confirmRow(0);
    frame(save_, world::kSlotWidgetYes);
    frame(save_, world::kSlotWidgetYes);  // overwrite
    runWhile(save_, MSSSave::kSaving);
    ASSERT_EQ(save_.phase(), MSSSave::kReport);
    EXPECT_EQ(save_.saveOutcome(), 2);
    EXPECT_EQ(save_.lastJingle(), -1) << "no jingle for a failure";
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 0));
    EXPECT_EQ(save_.summary(0).money, 777u) << "the summary shows the save that stays";
    OS_SetAtomicWriteFault(nullptr);
    EXPECT_EQ(readImage(), before);
    for (int i = 0; i < 30; ++i) frame(save_);
    EXPECT_EQ(save_.phase(), MSSSave::kBuild) << "back to the list, the game goes on";
}

// ---- load

class LoadPageTest : public SlotPageTest {
protected:
    void SetUp() override
    {
        SlotPageTest::SetUp();
        load_.setMenu(&host_);
        handed_ = 0;
        world::mssSetLoadedGameHandler([] { ++handed_; });
    }
    void TearDown() override
    {
        load_.mssTerminate();
        world::mssSetLoadedGameHandler(nullptr);
        SlotPageTest::TearDown();
    }
    MSSLoad load_;
    static inline int handed_ = 0;
};

TEST_F(LoadPageTest, ModeTwoResumesTheSuspendSaveAtOnceWithAWhiteFade)
{
    writeImage(imageWithSlot(3, 2, 4321));
    gp().setMurnel(1);
    load_.loadMode = MSSLoad::kModeResume;
    load_.mssInitialize();
    EXPECT_EQ(load_.phase(), MSSLoad::kLoading);
    EXPECT_EQ(load_.selectedRow(), 3u);
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_NE(dgs::FadeRecord(0).white, 0u);
    EXPECT_EQ(gp().getMurnel(), 4321u);
    EXPECT_EQ(load_.result, MSSLoad::kResultNone);
    dgs::FadeRecord(1).current = 16;  // the sub screen alone is white: not yet
    frame(load_);
    frame(load_);
    EXPECT_EQ(load_.result, MSSLoad::kResultNone);
    fadedOut();
    frame(load_);
    frame(load_);
    EXPECT_EQ(load_.result, MSSLoad::kResultLoaded);
    EXPECT_EQ(handed_, 1) << "the loaded game is handed over once";
    EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
}

TEST_F(LoadPageTest, ADamagedSuspendSaveIsNotAppliedAndLeadsBackToTheTitle)
{
    std::vector<u8> image = imageWithSlot(3, 2, 4321);
    image[3 * 15808 + 36 + 50] ^= 0xFF;  // the checksum no longer matches
    writeImage(image);
    gp().setMurnel(55);
    load_.loadMode = MSSLoad::kModeResume;
    load_.mssInitialize();
    runWhile(load_, MSSLoad::kLoading);
    EXPECT_EQ(load_.phase(), MSSLoad::kFailed);
    EXPECT_EQ(gp().getMurnel(), 55u);
    for (int i = 0; i < 30; ++i) frame(load_);
    EXPECT_EQ(load_.result, MSSLoad::kResultTitle);
    EXPECT_EQ(handed_, 0);
}

// Choosing a slot shows preset 1 and gives the field camera back; resuming takes no camera.
TEST_F(LoadPageTest, ChoosingShowsPresetOneAndResumingLeavesTheCameraAlone)
{
    menutest::placeFieldCamera(host_);
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    menutest::expectPresetView(1);
    load_.mssTerminate();
    menutest::expectFieldCameraBack(host_, false);
    load_.loadMode = MSSLoad::kModeResume;
    load_.mssInitialize();
    EXPECT_FALSE(world::MSSParameterCamera::exists());
}

TEST_F(LoadPageTest, ModeOneAsksForAPartySlotRefusesAnEmptyOneAndShowsTheLoadedMessage)
{
    writeImage(imageWithSlot(1, 0, 99));
    gpSetCurrentSlot(kSuspendSlotByte);
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    EXPECT_EQ(load_.selectedRow(), 1u) << "the only valid slot";
    frame(load_);
    frame(load_, kRow0);  // select the empty slot 0 (cursor sound)
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 3));
    frame(load_, kRow0);  // confirm it: refused
    EXPECT_EQ(load_.phase(), MSSLoad::kChoose);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 0));
    frame(load_, kRow0 + 1);
    frame(load_, kRow0 + 1);
    EXPECT_EQ(load_.phase(), MSSLoad::kAsk);
    frame(load_, world::kSlotWidgetYes);
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kReport);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(1, 4));
    EXPECT_EQ(gp().getMurnel(), 99u);
    for (int i = 0; i < 29; ++i) frame(load_);
    EXPECT_EQ(load_.phase(), MSSLoad::kReport);
    frame(load_);
    EXPECT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_EQ(dgs::FadeRecord(0).white, 0u) << "black while the game is not completed";
}

// After the loaded message the field's music fades out over 14 frames with the black fade;
// the message's 30 frames come first.
TEST_F(LoadPageTest, TheMusicFadesOutOver14FramesWhenTheLoadedMessageEnds)
{
    menutest::restartSoundLayer(sys::gmSoundContext());
    ds::snd::BgmHandle& music = sys::gmSoundContext().bgm[0];
    ASSERT_TRUE(startMusic(music, 12));
    writeImage(imageWithSlot(2, 0, 99));
    gpSetCurrentSlot(2);
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    frame(load_);
    frame(load_, kRow0 + 2);
    frame(load_, world::kSlotWidgetYes);
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kReport);
    EXPECT_EQ(musicStopFade(music), -1);
    for (int i = 0; i < 29; ++i) frame(load_);
    EXPECT_EQ(musicStopFade(music), -1) << "the music plays through the loaded message";
    frame(load_);
    ASSERT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_EQ(musicStopFade(music), 14);
    SndBridgeTerminate();
}

// A loaded game that has been completed (event flag 987 in the slot) fades out to white after
// the loaded message's 30 frames, and the field's music is left playing.
TEST_F(LoadPageTest, ALoadedCompletedGameFadesToWhiteAndTheMusicPlaysOn)
{
    menutest::restartSoundLayer(sys::gmSoundContext());
    ds::snd::BgmHandle& music = sys::gmSoundContext().bgm[0];
    ASSERT_TRUE(startMusic(music, 12));
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {.characterId = 0, .level = 9});
    gameparamtool::PutEventFlag(block, 0, 987);
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    gpSetCurrentSlot(kSuspendSlotByte);
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    frame(load_);
    frame(load_, kRow0);
    ASSERT_EQ(load_.phase(), MSSLoad::kAsk);
    frame(load_, world::kSlotWidgetYes);
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kReport);
    ASSERT_TRUE(evt::FlagManager::isOn(0, 987));
    for (int i = 0; i < 30; ++i) frame(load_);
    ASSERT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_NE(dgs::FadeRecord(0).white, 0u);
    EXPECT_EQ(musicStopFade(music), -1);
    EXPECT_TRUE(ds::snd::dssndIsPlayingBgm(&music));
    evt::FlagManager::clear(0, 987);
    SndBridgeTerminate();
}

TEST_F(LoadPageTest, TheFourthRowLeavesLikeCancel)
{
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    frame(load_);
    frame(load_, kRow0 + 3);
    EXPECT_EQ(load_.result, MSSLoad::kResultNone);
    frame(load_, kRow0 + 3);
    EXPECT_EQ(load_.result, MSSLoad::kResultTitle);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 2));
    EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
}

// A touch on (x, y): held for one frame and let go on the next, when the widget under it is
// confirmed.
void tap(world::MenuSubState& page, s16 x, s16 y)
{
    menutest::touchInput(true, x, y);
    page.mssUpdate();
    menutest::touchInput(false, 0, 0);
    page.mssUpdate();
}
// Pad keys held for one frame and let go on the next.
void press(world::MenuSubState& page, u32 keys)
{
    menutest::touchInput(false, 0, 0, keys);
    page.mssUpdate();
    menutest::touchInput(false, 0, 0);
    page.mssUpdate();
}
u32 decideKey() { return CTouchWidgetMng::instance().decideKeyMask; }
u32 cancelKey() { return CTouchWidgetMng::instance().cancelKeyMask; }

// The load page's slot rows (x 290 to 477, 40 high from y 2) with the real touch layer: a
// touch one point inside a row's edge picks that row, one point outside picks nothing; the
// pad moves the cursor with the page's own cursor sound only (the load list has none of its
// own), once per move.
TEST_F(LoadPageTest, TouchPicksARowUpToItsEdgesAndThePadMovesWithOneCursorSound)
{
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    frame(load_);
    ASSERT_EQ(load_.selectedRow(), 0u);
    const struct {
        s16 x, y;
        u32 selected;
    } touches[] = {{290, 42, 1}, {477, 81, 1}, {290, 82, 2}, {477, 121, 2}, {289, 42, 2}, {478, 50, 2}, {300, 41, 0}};
    for (const auto& t : touches) {
        tap(load_, t.x, t.y);
        EXPECT_EQ(load_.selectedRow(), t.selected) << t.x << "," << t.y;
        EXPECT_EQ(load_.phase(), MSSLoad::kChoose);
        const CTouchWidgetMng& w = CTouchWidgetMng::instance();
        EXPECT_EQ(w.cursorTarget[0], kRow0 + static_cast<s32>(t.selected));
        EXPECT_EQ(w.findWidget(world::kSlotWidgetCursor)->flags & 0x400u, 0u) << "the cursor in its plain form";
    }
    ASSERT_EQ(load_.selectedRow(), 0u);
    g_sounds.clear();
    for (u32 row : {1u, 2u, 3u}) {
        press(load_, ds::kPadDown);
        EXPECT_EQ(load_.selectedRow(), row);
    }
    EXPECT_EQ(g_sounds, (std::vector<Sound>(3, Sound(0, 3))));
    menutest::resetTouchInput();
}

// The loaded game is handed over only once both screens are faded out; either one alone is not
// enough. The resumed game starts with no map jump to go back to.
TEST_F(LoadPageTest, TheLoadedGameWaitsForBothScreensAndStartsWithNoMapJumps)
{
    world::MapJumpHistory& history = world::MapJumpHistory::instance();
    history.reset();
    const s32 direction[3] = {0, 0, 0};
    history.push(world::MapJumpRecord("d01_02", FixedVec3{}, direction, 0, -1, nullptr, -1, -1));
    history.push(world::MapJumpRecord("d01_03", FixedVec3{}, direction, 0, -1, nullptr, -1, -1));
    ASSERT_EQ(history.count(), 2u);
    writeImage(imageWithSlot(3, 2, 4321));
    load_.loadMode = MSSLoad::kModeResume;
    load_.mssInitialize();
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_EQ(history.count(), 0u);
    for (u32 screen : {0u, 1u}) {
        SCOPED_TRACE(screen);
        screensLit();
        dgs::FadeRecord(screen).current = 16;
        frame(load_);
        frame(load_);
        EXPECT_EQ(load_.result, MSSLoad::kResultNone);
        EXPECT_EQ(handed_, 0);
    }
    fadedOut();
    frame(load_);
    EXPECT_EQ(load_.result, MSSLoad::kResultLoaded);
    EXPECT_EQ(handed_, 1);
}

// A slot row is loadable only when its image has a party and a sound header: a slot written
// without a party and a slot whose checksum no longer matches are both refused with sound
// (0, 0) and the list stays; neither counts when the page looks for the newest slot, and the
// page says so on standard output. Rows chosen by touch.
TEST_F(LoadPageTest, ASlotWithoutAPartyOrWithADamagedImageIsRefusedAndNeverTheNewest)
{
    std::vector<u8> image = savetool::EmptyImage();
    ASSERT_TRUE(gameparamtool::PutSlot(image, 1, gameparamtool::NewGameBlock(), userId()));  // no party
    image = imageWithSlot(2, 0, 99, image);
    image[2 * 15808 + 36 + 50] ^= 0xFF;  // the checksum no longer matches
    writeImage(image);
    gpSetCurrentSlot(kSuspendSlotByte);
    load_.loadMode = MSSLoad::kModeChoose;
    testing::internal::CaptureStdout();
    load_.mssInitialize();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n有効データなし\n");
    EXPECT_EQ(load_.selectedRow(), 0u);
    frame(load_);
    for (u32 row : {1u, 2u}) {
        SCOPED_TRACE(row);
        const s16 y = static_cast<s16>(2 + 40 * row + 20);
        tap(load_, 300, y);
        ASSERT_EQ(load_.selectedRow(), row);
        g_sounds.clear();
        tap(load_, 300, y);
        EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 0}}));
        EXPECT_EQ(load_.phase(), MSSLoad::kChoose);
    }
    menutest::resetTouchInput();
}

// With no current slot the page writes the newest valid slot found to standard output; with a
// current slot it takes that one and writes nothing.
TEST_F(LoadPageTest, TheNewestSlotIsReportedOnlyWhenNoCurrentSlotIsSet)
{
    writeImage(imageWithSlot(2, 0, 77));
    const struct {
        u8 current;
        u32 selected;
        const char* report;
    } cases[] = {{kSuspendSlotByte, 2, "\n有効データ:2\n"}, {2, 2, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.current));
        gpSetCurrentSlot(c.current);
        load_.loadMode = MSSLoad::kModeChoose;
        testing::internal::CaptureStdout();
        load_.mssInitialize();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
        EXPECT_EQ(load_.selectedRow(), c.selected);
        load_.mssTerminate();
    }
}

// A mode other than 1 and 2 offers the slots as mode 1 does, but once loaded it fades to white
// at once without the loaded message or its jingle. Choosing a slot shows the page's background
// until the page ends; resuming shows none.
TEST_F(LoadPageTest, AnyOtherModeChoosesLikeModeOneAndFadesWhiteOnceLoaded)
{
    const menutest::MenuTextLayer texts({{world::kMsgLoaded, {u"Loaded."}}});
    writeImage(imageWithSlot(1, 0, 99));
    gpSetCurrentSlot(kSuspendSlotByte);
    load_.loadMode = 3;
    load_.mssInitialize();
    EXPECT_TRUE(host_.pageBgVisible);
    EXPECT_EQ(load_.selectedRow(), 1u);
    frame(load_);
    ASSERT_EQ(load_.phase(), MSSLoad::kChoose);
    tap(load_, 300, 62);  // row 1, selected: the question
    ASSERT_EQ(load_.phase(), MSSLoad::kAsk);
    g_sounds.clear();
    tap(load_, 160, 194);  // Yes
    runWhile(load_, MSSLoad::kLoading);
    EXPECT_EQ(load_.phase(), MSSLoad::kFadeOut);
    EXPECT_NE(dgs::FadeRecord(0).white, 0u);
    EXPECT_FALSE(menutest::findTextRun("Loaded."));
    EXPECT_TRUE(g_sounds.empty());
    EXPECT_EQ(gp().getMurnel(), 99u);
    load_.mssTerminate();
    EXPECT_FALSE(host_.pageBgVisible);
    load_.loadMode = MSSLoad::kModeResume;
    load_.mssInitialize();
    EXPECT_FALSE(host_.pageBgVisible);
    menutest::resetTouchInput();
}

// The load page's preview follows the slot's scan status: status 1 shows the damaged-slot
// message and status 2 the empty-slot one though the image holds a party; the fourth row shows
// its own message.
TEST_F(LoadPageTest, ThePreviewFollowsTheScanStatusAndTheFourthRowHasItsOwnMessage)
{
    const menutest::MenuTextLayer texts({{world::kMsgSlotBroken, {u"Damaged"}},
                                         {world::kMsgSlotEmpty, {u"Empty"}},
                                         {world::kMsgReturnPreview, {u"To the title"}},
                                         {kLevelLabel, {u"Lv"}}});
    writeImage(imageWithSlot(0, 2, 10));
    gpSetCurrentSlot(kSuspendSlotByte);
    const struct {
        u8 status;
        const char* shown;
    } cases[] = {{SLOT_INVALID_HEADER, "Damaged"}, {SLOT_NO_DATA, "Empty"}, {SLOT_VALID, "Lv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.status));
        cuSetSlotStatus(0, c.status);
        load_.loadMode = MSSLoad::kModeChoose;
        load_.mssInitialize();
        frame(load_);
        ASSERT_EQ(load_.selectedRow(), 0u);
        for (const char* text : {"Damaged", "Empty", "Lv"})
            EXPECT_EQ(menutest::findTextRun(text).has_value(), std::string(text) == c.shown) << text;
        tap(load_, 300, 142);  // the fourth row
        ASSERT_EQ(load_.selectedRow(), 3u);
        EXPECT_TRUE(menutest::findTextRun("To the title"));
        EXPECT_FALSE(menutest::findTextRun(c.shown));
        load_.mssTerminate();
    }
    cuSetSlotStatus(0, SLOT_VALID);
    menutest::resetTouchInput();
}

// With no valid slot and no current slot the first row is selected; otherwise the newest
// one. The list is built touchable with cursor 1 on the selected row in its plain form.
TEST_F(LoadPageTest, TheListOpensTouchableWithThePlainCursorOnTheSelectedRow)
{
    const struct {
        bool withSave;
        u32 selected;
    } cases[] = {{false, 0}, {true, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withSave);
        if (c.withSave) writeImage(imageWithSlot(2, 0, 77));
        gpSetCurrentSlot(kSuspendSlotByte);
        load_.loadMode = MSSLoad::kModeChoose;
        load_.mssInitialize();
        frame(load_);
        EXPECT_EQ(load_.selectedRow(), c.selected);
        const CTouchWidgetMng& w = CTouchWidgetMng::instance();
        EXPECT_EQ(w.cursorTarget[0], kRow0 + static_cast<s32>(c.selected));
        const CTouchWidget* cursor = w.findWidget(world::kSlotWidgetCursor);
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(cursor->flags & 0x400u, 0u) << "not the marking form";
        for (s32 k = 0; k < 4; ++k) {
            const CTouchWidget* row = w.findWidget(kRow0 + k);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->flags & 0x1000u, 0u) << "row " << k << " takes touches";
        }
        load_.mssTerminate();
    }
}

// The load page's question and answer on the real text layer; confirming a party slot greys
// the list, names the slot in word 30 and asks with the confirm sound; No and
// cancel each bring the touchable list back with the back sound; Yes loads and the answer
// stands without buttons, centred lower.
class LoadTextTest : public LoadPageTest {
protected:
    void SetUp() override
    {
        LoadPageTest::SetUp();
        texts_.emplace(std::vector<msdtool::Message>{{world::kMsgLoadHere, {u"Load this?"}},
                                                     {world::kMsgLoaded, {u"Loaded."}},
                                                     {50800, {u"First"}},
                                                     {50801, {u"Second"}},
                                                     {50802, {u"Third"}}});
    }
    void TearDown() override
    {
        LoadPageTest::TearDown();
        texts_.reset();
    }
    std::optional<menutest::MenuTextLayer> texts_;
};

TEST_F(LoadTextTest, ConfirmingAPartySlotAsksOverTheGreyedListAndNoOrCancelBringTheListBack)
{
    writeImage(imageWithSlot(1, 0, 99));
    gpSetCurrentSlot(kSuspendSlotByte);
    load_.loadMode = MSSLoad::kModeChoose;
    load_.mssInitialize();
    frame(load_);
    ASSERT_EQ(load_.selectedRow(), 1u);
    const CTouchWidgetMng& w = CTouchWidgetMng::instance();
    for (u32 back : {decideKey(), cancelKey()}) {
        SCOPED_TRACE(back);
        g_sounds.clear();
        tap(load_, 300, 50);  // row 1, already selected: the question
        ASSERT_EQ(load_.phase(), MSSLoad::kAsk);
        EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 1}}));
        const auto ask = menutest::findTextRun("Load this?");
        ASSERT_TRUE(ask);
        EXPECT_EQ(ask->engine, 1);
        EXPECT_LE(std::abs(ask->x + ask->width / 2 - 240), 1);
        EXPECT_EQ(ask->y + ask->height / 2, 128);
        const char16_t* word = DGSGetWord(30);
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(std::u16string(word), u"Second");
        for (s32 k = 0; k < 4; ++k) EXPECT_NE(w.findWidget(kRow0 + k)->flags & 0x1000u, 0u) << "row " << k << " greyed";
        EXPECT_EQ(w.getFocusedId(), world::kSlotWidgetNo) << "the question's cursor starts on No";

        g_sounds.clear();
        press(load_, back);  // No (decided) or cancel
        EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 2}}));
        frame(load_);
        EXPECT_EQ(load_.phase(), MSSLoad::kChoose);
        EXPECT_FALSE(menutest::findTextRun("Load this?"));
        for (s32 k = 0; k < 4; ++k) EXPECT_EQ(w.findWidget(kRow0 + k)->flags & 0x1000u, 0u);
        EXPECT_EQ(w.findWidget(world::kSlotWidgetCursor)->flags & 0x400u, 0u);
    }
    tap(load_, 300, 50);
    tap(load_, 160, 194);  // Yes
    runWhile(load_, MSSLoad::kLoading);
    ASSERT_EQ(load_.phase(), MSSLoad::kReport);
    const auto loaded = menutest::findTextRun("Loaded.");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->engine, 1) << "on the lower screen, where the question was";
    EXPECT_LE(std::abs(loaded->x + loaded->width / 2 - 240), 1);
    EXPECT_EQ(loaded->y + loaded->height / 2, 160);
    EXPECT_EQ(w.findWidget(world::kSlotWidgetYes), nullptr);
    EXPECT_EQ(w.findWidget(world::kSlotWidgetNo), nullptr);
    menutest::resetTouchInput();
}

// ---- suspend

class SuspendPageTest : public SlotPageTest {
protected:
    void SetUp() override
    {
        SlotPageTest::SetUp();
        suspend_.setMenu(&host_);
        suspend_.mssInitialize();
    }
    void TearDown() override
    {
        suspend_.mssTerminate();
        SlotPageTest::TearDown();
    }
    MSSSuspend suspend_;
};

TEST_F(SuspendPageTest, YesWritesSlotThreeThenWaitsForAConfirmBeforeTheFade)
{
    frame(suspend_);
    frame(suspend_, world::kSlotWidgetYes);
    runWhile(suspend_, MSSSuspend::kSaving);
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
    EXPECT_EQ(suspend_.lastJingle(), static_cast<s32>(world::kJingleSuspended));
    EXPECT_TRUE(cuCheckSuspendData());
    EXPECT_EQ(gpGetCurrentSlot(), kSuspendSlotByte);
    for (int i = 0; i < 5; ++i) frame(suspend_);
    EXPECT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
}

// After the suspend save a tap starts the black fade; once both screens are dark the field's
// music fades out over 15 frames on every one of its four handles. Each handle in turn holds
// the music.
TEST_F(SuspendPageTest, TheTapLeadsToTheFadeAndThenTheMusicOfEachHandleFadesOver15Frames)
{
    for (u32 k = 0; k < sys::SoundContext::kHandleCount; ++k) {
        SCOPED_TRACE(k);
        menutest::restartSoundLayer(sys::gmSoundContext());
        ds::snd::BgmHandle& music = sys::gmSoundContext().bgm[k];
        ASSERT_TRUE(startMusic(music, 40 + k));
        screensLit();
        frame(suspend_);
        frame(suspend_, world::kSlotWidgetYes);
        runWhile(suspend_, MSSSuspend::kSaving);
        ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
        menutest::touchInput(true, 200, 150);
        frame(suspend_);
        menutest::touchInput(false, 0, 0);
        menutest::resetTouchInput();
        ASSERT_EQ(suspend_.phase(), MSSSuspend::kLeave);
        EXPECT_EQ(dgs::FadeRecord(0).white, 0u) << "a black fade";
        frame(suspend_);
        EXPECT_EQ(musicStopFade(music), -1) << "the music plays on until both screens are dark";
        fadedOut();
        frame(suspend_);
        EXPECT_EQ(musicStopFade(music), 15);
        EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
        suspend_.mssTerminate();
        SndBridgeTerminate();
        suspend_.mssInitialize();
    }
}

TEST_F(SuspendPageTest, NoGoesBackToTheRootPageAtOnce)
{
    frame(suspend_);
    frame(suspend_, world::kSlotWidgetNo);
    EXPECT_EQ(host_.current, &host_.pages[0]);
    EXPECT_EQ(menutest::LastOf(g_sounds), Sound(0, 2));
}

TEST_F(SuspendPageTest, AFailedSuspendIsReportedAndLeavesNoSuspendSave)
{
    OS_SetAtomicWriteFault(&fullDisk);
    frame(suspend_);
    frame(suspend_, world::kSlotWidgetYes);
    runWhile(suspend_, MSSSuspend::kSaving);
    EXPECT_EQ(suspend_.phase(), MSSSuspend::kFailed);
    EXPECT_EQ(suspend_.lastJingle(), -1);
    OS_SetAtomicWriteFault(nullptr);
    EXPECT_FALSE(cuCheckSuspendData());
}


// The suspend question and its answer stand in the box on the upper screen's text plane:
// the question centred on (240, 128) above Yes and No, the answer on (240, 160).
TEST_F(SuspendPageTest, TheQuestionAndTheAnswerStandInTheUpperScreensBox)
{
    const menutest::MenuTextLayer texts({{world::kMsgSuspendAsk, {u"Suspend?"}}, {world::kMsgSuspended, {u"Suspended."}}});
    frame(suspend_);
    const auto ask = menutest::findTextRun("Suspend?");
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->engine, 0);
    EXPECT_LE(std::abs(ask->x + ask->width / 2 - 240), 1);
    EXPECT_EQ(ask->y + ask->height / 2, 128);
    EXPECT_FALSE(menutest::findTextRun("Suspended."));
    tap(suspend_, 100, 176);  // Yes, at its top-left corner
    runWhile(suspend_, MSSSuspend::kSaving);
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
    const auto done = menutest::findTextRun("Suspended.");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->engine, 0);
    EXPECT_LE(std::abs(done->x + done->width / 2 - 240), 1);
    EXPECT_EQ(done->y + done->height / 2, 160);
    EXPECT_FALSE(menutest::findTextRun("Suspend?"));
    menutest::resetTouchInput();
}

TEST_F(SuspendPageTest, CancelGoesBackToTheRootPageLikeNo)
{
    frame(suspend_);
    menutest::touchInput(false, 0, 0, cancelKey());
    suspend_.mssUpdate();
    EXPECT_EQ(host_.current, &host_.pages[0]);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 2}}));
    menutest::resetTouchInput();
}

// After the save the decide key leads on as a tap does: the back sound, the box's text and
// every widget gone, the black fade; once both screens are dark the field's schedule loses
// "world move" and gets "goto_title".
TEST_F(SuspendPageTest, TheDecideKeyLeadsOnAndTheFieldEndsThroughGotoTitle)
{
    world::WorldStateScheduler scheduler;
    world::WorldState walking, title;
    scheduler.wssRegisterState("world move", &walking);
    scheduler.wssRegisterState("goto_title", &title);
    scheduler.wssAddSchedule("world move");
    host_.root.scheduler = &scheduler;
    const menutest::MenuTextLayer texts({{world::kMsgSuspended, {u"Suspended."}}});
    frame(suspend_);
    frame(suspend_, world::kSlotWidgetYes);
    runWhile(suspend_, MSSSuspend::kSaving);
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
    ASSERT_TRUE(menutest::findTextRun("Suspended."));
    g_sounds.clear();
    menutest::touchInput(false, 0, 0, decideKey());
    suspend_.mssUpdate();
    EXPECT_EQ(suspend_.phase(), MSSSuspend::kLeave);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{{0, 2}}));
    EXPECT_FALSE(menutest::findTextRun("Suspended."));
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kSlotWidgetBox), nullptr);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(world::kSlotWidgetBlocker), nullptr);
    EXPECT_EQ(dgs::FadeRecord(0).white, 0u);
    menutest::touchInput(false, 0, 0);
    suspend_.mssUpdate();
    ASSERT_EQ(scheduler.scheduledCount(), 1u) << "nothing changes before the screens are dark";
    EXPECT_EQ(scheduler.scheduledAt(0), &walking);
    fadedOut();
    suspend_.mssUpdate();
    ASSERT_EQ(scheduler.scheduledCount(), 1u);
    EXPECT_EQ(scheduler.scheduledAt(0), &title);
    host_.root.scheduler = nullptr;
    menutest::resetTouchInput();
}

// After the suspend save, a touch or the decide key already held when the answer appeared does
// not lead on: only a new touch or a new press does.
TEST_F(SuspendPageTest, OnlyANewTouchOrPressLeadsOnFromTheAnswer)
{
    const struct {
        bool touch;
        u32 key;
    } inputs[] = {{true, 0}, {false, decideKey()}};
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.touch ? "touch" : "key");
        frame(suspend_);
        frame(suspend_, world::kSlotWidgetYes);
        ASSERT_EQ(suspend_.phase(), MSSSuspend::kSaving);
        for (int i = 0; i < 50 && suspend_.phase() == MSSSuspend::kSaving; ++i) {
            menutest::touchInput(in.touch, 200, 150, in.key);  // held through the save
            suspend_.mssUpdate();
        }
        ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
        for (int i = 0; i < 3; ++i) {
            menutest::touchInput(in.touch, 200, 150, in.key);
            suspend_.mssUpdate();
        }
        EXPECT_EQ(suspend_.phase(), MSSSuspend::kWaitTap) << "still held";
        menutest::touchInput(false, 0, 0);
        suspend_.mssUpdate();
        EXPECT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
        menutest::touchInput(in.touch, 200, 150, in.key);
        suspend_.mssUpdate();
        EXPECT_EQ(suspend_.phase(), MSSSuspend::kLeave) << "a new one";
        menutest::touchInput(false, 0, 0);
        menutest::resetTouchInput();
        suspend_.mssTerminate();
        screensLit();
        suspend_.mssInitialize();
    }
}

// Leaving for the title waits for both screens: with either one alone faded out the field goes
// on and the host state is not finished.
TEST_F(SuspendPageTest, TheFieldEndsOnlyOnceBothScreensAreDark)
{
    world::WorldStateScheduler scheduler;
    world::WorldState walking, title;
    scheduler.wssRegisterState("world move", &walking);
    scheduler.wssRegisterState("goto_title", &title);
    scheduler.wssAddSchedule("world move");
    host_.root.scheduler = &scheduler;
    frame(suspend_);
    frame(suspend_, world::kSlotWidgetYes);
    runWhile(suspend_, MSSSuspend::kSaving);
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
    menutest::touchInput(false, 0, 0, decideKey());
    suspend_.mssUpdate();
    menutest::touchInput(false, 0, 0);
    menutest::resetTouchInput();
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kLeave);
    for (u32 screen : {0u, 1u}) {
        SCOPED_TRACE(screen);
        screensLit();
        dgs::FadeRecord(screen).current = 16;
        frame(suspend_);
        EXPECT_TRUE(host_.calls.empty() || menutest::LastOf(host_.calls) != "finish");
        ASSERT_EQ(scheduler.scheduledCount(), 1u);
        EXPECT_EQ(scheduler.scheduledAt(0), &walking);
    }
    fadedOut();
    frame(suspend_);
    EXPECT_EQ(menutest::LastOf(host_.calls), "finish");
    EXPECT_EQ(scheduler.scheduledAt(0), &title);
    host_.root.scheduler = nullptr;
}

// The field's objects go on moving behind the suspend box: every frame of the page updates
// each map object once, in every phase.
TEST_F(SuspendPageTest, EveryFrameUpdatesTheFieldsObjects)
{
    struct Walker : object::MapObject {
        Walker() : object::MapObject("walker", 7) {}
        void moUpdate() override { ++updates; }
        int updates = 0;
    };
    auto* walker = new Walker;
    int frames = 0;
    const auto step = [&](s32 confirmed = 0) {
        frame(suspend_, confirmed);
        ++frames;
        EXPECT_EQ(walker->updates, frames) << "phase " << suspend_.phase();
    };
    step();                          // the question
    step();                          // choosing
    step(world::kSlotWidgetYes);     // Yes
    while (suspend_.phase() == MSSSuspend::kSaving && frames < 50) step();
    ASSERT_EQ(suspend_.phase(), MSSSuspend::kWaitTap);
    step();
    object::deleteAllMapObjects();
}

// Confirming a slot row greys the whole list and puts the cursor on the row in its marking
// form, two points right and two down. On the first question Yes (from (100, 176), 120 x 36)
// asks whether to overwrite a slot holding a party, with the confirm sound; the cancel key
// there brings the touchable list back with the back sound. The fourth row's question is
// left the same way; its Yes (touched at its lower right corner, (219, 211)) fades out with
// the confirm sound. Driven by touch and the pad.
TEST_F(SavePageTest, AConfirmedRowGreysTheListAndEachQuestionTakesYesAndTheCancelKey)
{
    writeImage(imageWithSlot(1, 2, 55));
    open();
    CTouchWidgetMng& w = CTouchWidgetMng::instance();
    const auto rowsGreyed = [&w](bool greyed) {
        for (s32 k = 0; k < 4; ++k) {
            const CTouchWidget* row = w.findWidget(kRow0 + k);
            ASSERT_NE(row, nullptr) << k;
            EXPECT_EQ((row->flags & 0x1000u) != 0, greyed) << "row " << k;
        }
    };
    tap(save_, 300, 60);
    ASSERT_EQ(save_.selectedRow(), 1u);
    const CTouchWidget* cursor = w.findWidget(world::kSlotWidgetCursor);
    ASSERT_NE(cursor, nullptr);
    const s32 plainX = cursor->x, plainY = cursor->y;
    g_sounds.clear();
    tap(save_, 300, 60);
    ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 1)}));
    rowsGreyed(true);
    cursor = w.findWidget(world::kSlotWidgetCursor);
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->x, plainX + 2);
    EXPECT_EQ(cursor->y, plainY + 2);
    EXPECT_NE(cursor->flags & 0x400u, 0u) << "the marking form";

    g_sounds.clear();
    tap(save_, 100, 176);
    ASSERT_EQ(save_.phase(), MSSSave::kAskOverwrite);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 1)}));
    g_sounds.clear();
    press(save_, cancelKey());
    EXPECT_EQ(save_.phase(), MSSSave::kChoose) << "the list again";
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 2)}));
    rowsGreyed(false);

    tap(save_, 300, 140);
    tap(save_, 300, 140);
    ASSERT_EQ(save_.phase(), MSSSave::kAskReturn);
    g_sounds.clear();
    press(save_, cancelKey());
    EXPECT_EQ(save_.phase(), MSSSave::kChoose);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 2)}));
    tap(save_, 300, 140);
    ASSERT_EQ(save_.phase(), MSSSave::kAskReturn);
    g_sounds.clear();
    tap(save_, 219, 211);
    EXPECT_EQ(save_.phase(), MSSSave::kLeaveToTitle);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 1)}));
    menutest::resetTouchInput();
}

// Cancel on the list leaves the page with the back sound (0, 2) alone. While a question
// stands, a touch on the list outside its box does nothing; its No plays the back sound and
// brings the list back.
TEST_F(SavePageTest, CancelSoundsBackAndTheQuestionBlocksTouchesOutsideItsBox)
{
    open();
    g_sounds.clear();
    press(save_, cancelKey());
    EXPECT_EQ(host_.from, &save_);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 2)}));
    host_.from = nullptr;

    save_.mssTerminate();
    open();
    ASSERT_EQ(save_.selectedRow(), 0u) << "no slot holds a save";
    tap(save_, 300, 20);
    ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
    g_sounds.clear();
    tap(save_, 300, 100);  // the third row, outside the box
    EXPECT_EQ(save_.phase(), MSSSave::kAskSave);
    EXPECT_EQ(save_.selectedRow(), 0u);
    EXPECT_EQ(g_sounds, (std::vector<Sound>{}));
    tap(save_, 300, 190);  // No
    EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 2)}));
    frame(save_);
    EXPECT_EQ(save_.phase(), MSSSave::kChoose);
    menutest::resetTouchInput();
}

// The fourth row's preview: its message centred on the middle of the preview, (144, 142); a
// slot never written (no valid header) shows its message at the same point. Rows chosen by
// touch.
TEST_F(SlotPreviewTextTest, TheFourthRowsAndAnEmptySlotsMessagesStandCentredInThePreview)
{
    const std::vector<u8> file =
        msdtool::WriteMsd({{world::kMsgReturnPreview, {u"To the title"}}, {world::kMsgSlotBroken, {u"Damaged"}}});
    DGSMsd* notes = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "notes.msd");
    ASSERT_NE(notes, nullptr);
    open();
    const struct {
        s16 y;
        const char* shown;
    } rows[] = {{140, "To the title"}, {60, "Damaged"}};
    for (const auto& r : rows) {
        tap(save_, 300, r.y);
        const auto run = menutest::findTextRun(r.shown);
        ASSERT_TRUE(run) << r.shown;
        EXPECT_LE(std::abs(run->x + run->width / 2 - 144), 1) << r.shown;
        EXPECT_EQ(run->y + run->height / 2, 142) << r.shown;
    }
    menutest::resetTouchInput();
    DGSMsdRelease(notes);
}

}  // namespace

// The question's No button covers x 260 to 379 and y 176 to 211: a touch one point inside
// its corners answers No (the back sound, the list again), one point outside them, between
// the buttons or under them, answers nothing.
TEST_F(SavePageTest, TheNoButtonAnswersUpToItsEdgesAndNotBesideThem)
{
    const struct {
        s16 x, y;
        bool no;
    } touches[] = {{260, 176, true}, {379, 211, true}, {259, 190, false}, {380, 190, false}, {300, 212, false}};
    for (const auto& t : touches) {
        open();
        tap(save_, 300, 20);  // the selected row: the question
        ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
        g_sounds.clear();
        tap(save_, t.x, t.y);
        if (t.no) {
            EXPECT_EQ(g_sounds, (std::vector<Sound>{Sound(0, 2)})) << t.x << "," << t.y;
            frame(save_);
            EXPECT_EQ(save_.phase(), MSSSave::kChoose) << t.x << "," << t.y;
        } else {
            EXPECT_EQ(g_sounds, (std::vector<Sound>{})) << t.x << "," << t.y;
            EXPECT_EQ(save_.phase(), MSSSave::kAskSave) << t.x << "," << t.y;
        }
        save_.mssTerminate();
    }
    menutest::resetTouchInput();
    open();
}

// Each question on the real text layer: a slot asks 50804 and, when it holds a party, 50832
// next; the fourth row asks 50830 alone.
TEST_F(SlotPreviewTextTest, EachRowAsksItsOwnQuestion)
{
    texts_.reset();
    texts_.emplace(std::vector<msdtool::Message>{{50804, {u"Save here?"}},
                                                 {50830, {u"Back to the title?"}},
                                                 {50832, {u"Overwrite?"}}});
    evt::FlagManager::clearAll();
    writeImage(imageWithSlot(1, 2, 55));
    open();
    tap(save_, 300, 142);  // the fourth row: chosen
    ASSERT_EQ(save_.selectedRow(), 3u);
    tap(save_, 300, 142);  // and confirmed
    ASSERT_EQ(save_.phase(), MSSSave::kAskReturn);
    EXPECT_TRUE(menutest::findTextRun("Back to the title?"));
    EXPECT_FALSE(menutest::findTextRun("Save here?"));
    tap(save_, 300, 190);  // No
    frame(save_);
    ASSERT_EQ(save_.phase(), MSSSave::kChoose);
    tap(save_, 300, 60);  // the second slot: chosen
    tap(save_, 300, 60);  // and confirmed
    ASSERT_EQ(save_.phase(), MSSSave::kAskSave);
    EXPECT_TRUE(menutest::findTextRun("Save here?"));
    EXPECT_FALSE(menutest::findTextRun("Back to the title?"));
    tap(save_, 160, 194);  // Yes: the second slot holds a party
    ASSERT_EQ(save_.phase(), MSSSave::kAskOverwrite);
    EXPECT_TRUE(menutest::findTextRun("Overwrite?"));
    EXPECT_FALSE(menutest::findTextRun("Save here?"));
    menutest::resetTouchInput();
}
