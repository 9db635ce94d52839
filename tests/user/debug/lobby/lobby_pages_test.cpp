// The lobby's settings pages: what each writes for the part it starts, the test-part lines
// whose parts do not exist, the map viewer's map names and the battle test's steps.
#include <gtest/gtest.h>

#include "tests/support/scratch_data_tree.h"
#include "tools/debugjump/debugjump_writer.h"
#include "user/world/state/user/vehicle/camp_states.h"

#include <cstdint>
#include <string>
#include <vector>

#include "tests/system/debug/dg_test_doubles.h"
#include "user/debug/lobby/lobby_pages.h"
#include "user/debug/lobby/lobby_system.h"
#include "user/debug/test_parts/map_viewer_camera.h"
#include "user/event/main/cont_event_request.h"
#include "user/framework/part/part_api.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/state/flags/flag_manager.h"

namespace {

using debug::IDGPad;

struct Received {
    s32 part;
    u32 message;
    uintptr_t p1;
};
std::vector<Received> g_received;

class MessageRecorder : public sys::MorvoGamePart {
public:
    explicit MessageRecorder(s32 id) : id_(id) {}
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t) override
    {
        g_received.push_back({id_, message, p1});
        return 0;
    }

private:
    s32 id_;
};

class LobbyPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_received.clear();
        gmRegisterPart(6, &world_);
        gmRegisterPart(9, &load_);
        evt::FlagManager::clearAll();
    }
    // One line input with the given buttons pressed (press and repeat pulse).
    void line(debug::DGLobbyChildMenu& page, s32 n, std::vector<u32> buttons = {}, std::vector<u32> held = {})
    {
        pad_.release();
        for (const u32 b : buttons) pad_.press(b);
        for (const u32 b : held) pad_.repeat(b);
        page.input(n, &pad_);
        pad_.release();
    }
    MessageRecorder world_{6};
    MessageRecorder load_{9};
    dgtest::ScriptPad pad_;
};

TEST_F(LobbyPagesTest, TestPartLinesOfMissingPartsStartNothing)
{
    struct Case {
        s32 line;
        s32 part;
    } cases[] = {{0, 29}, {1, 30}, {2, 31}, {3, 32}, {4, 39},  {5, 15},  {6, 14},
                 {7, -1}, {8, 21}, {9, 22}, {10, -1}, {11, -1}, {12, 33}, {13, 34}};
    for (const Case& c : cases) EXPECT_EQ(debug::LBMTestParts::partOfLine(c.line), c.part) << c.line;
    EXPECT_STREQ(debug::LBMTestParts::labelOfLine(7), "CUSTOM SUMMON");

    // Through the lobby: deciding "CUSTOM SUMMON" (13) or "STAFF_ROLL" (24) leaves the lobby
    // undecided, so nothing is requested; "SOUND_PLAYER" starts 33.
    for (const s32 missing : {7, 10, 11}) {
        debug::LBMTestParts page;
        kgs::dg::DGLobbySystemImp lobby;
        dgtest::RecordingDrawObject drawer;
        lobby.initialize("T", &pad_, &drawer);
        lobby.registerEntry(28, "TEST PARTS", &page);
        pad_.release();
        lobby.update(kgs::dg::DGLobbySystemImp::kPadDecide);
        for (s32 i = 0; i < missing; ++i) {
            pad_.release();
            pad_.press(IDGPad::kButtonDown);
            lobby.update(0);
        }
        pad_.release();
        pad_.press(IDGPad::kButtonDecide);
        lobby.update(0);
        EXPECT_FALSE(lobby.isDecided()) << missing;
        EXPECT_EQ(lobby.chosenPart(), -1) << missing;
        EXPECT_FALSE(page.isDecided()) << missing;
        // Up one line from 11 (or down to 12 from 10/7 is another line): choose 12.
        for (s32 i = missing; i < 12; ++i) {
            pad_.release();
            pad_.press(IDGPad::kButtonDown);
            lobby.update(0);
        }
        pad_.release();
        pad_.press(IDGPad::kButtonDecide);
        lobby.update(0);
        EXPECT_TRUE(lobby.isDecided()) << missing;
        EXPECT_EQ(lobby.chosenPart(), 33) << missing;
    }
}

// A map jump the record refuses (no archive, then an archive of random bytes, then a map
// with no entry) keeps the lobby on the page, undecided, with the reason on the line under
// the page's six; an entry that is there then starts the world part.
TEST_F(LobbyPagesTest, RefusedMapJumpStaysOnThePageAndSaysWhy)
{
    orvtest::ScratchDataTree tree("orv-lobby-jump");
    debug::LBMapJump page;
    page.record = {};
    kgs::dg::DGLobbySystemImp lobby;
    dgtest::RecordingDrawObject drawer;
    lobby.initialize("T", &pad_, &drawer);
    lobby.registerEntry(6, "MAP JUMP", &page);
    pad_.release();
    lobby.update(kgs::dg::DGLobbySystemImp::kPadDecide);
    ASSERT_EQ(lobby.mode(), kgs::dg::DGLobbySystemImp::kModePage);
    const auto decide = [&] {
        pad_.release();
        pad_.press(IDGPad::kButtonDecide);
        lobby.update(0);
        pad_.release();
        drawer.texts.clear();
        lobby.drawPage();
        const dgtest::DrawnText* shown = drawer.find(4, static_cast<s32>(lobby.menu().lineBase()) + 6);
        return shown ? shown->text : std::string();
    };
    struct Row {
        const char* what;
        std::vector<u8> archive;  // empty: none
        const char* line;
    };
    const Row rows[] = {
        {"no archive", {}, ":! NO DEBUGJUMP.dat"},
        {"random bytes", std::vector<u8>(40, 0xA7), ":! DAMAGED DEBUGJUMP.dat"},
        {"no entry t00_00.mj", orvtool::MapJumpArchive({{"t01_00.mj", "t01", 1, 2, 3}}), ":! NO ENTRY"},
    };
    for (const Row& row : rows) {
        if (!row.archive.empty()) {
            ASSERT_TRUE(tree.put("DEBUGJUMP.dat", row.archive));
        }
        g_received.clear();
        EXPECT_EQ(decide(), row.line) << row.what;
        EXPECT_FALSE(lobby.isDecided()) << row.what;
        EXPECT_EQ(lobby.chosenPart(), -1) << row.what;
        EXPECT_EQ(lobby.mode(), kgs::dg::DGLobbySystemImp::kModePage) << row.what;
        EXPECT_TRUE(g_received.empty()) << row.what;
    }
    ASSERT_TRUE(tree.put("DEBUGJUMP.dat", orvtool::MapJumpArchive({{"t00_00.mj", "t00", 1, 2, 3}})));
    g_received.clear();
    EXPECT_EQ(decide(), "");
    EXPECT_TRUE(lobby.isDecided());
    EXPECT_EQ(lobby.chosenPart(), 6);
    std::vector<u32> messages;
    for (const Received& r : g_received) messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<u32>{0, 1, 9, 7}));
}

// Without its archive the event jump refuses: the lobby stays on the page, which says why.
TEST_F(LobbyPagesTest, RefusedEventJumpStaysOnThePageAndSaysWhy)
{
    orvtest::ScratchDataTree tree("orv-lobby-event-jump");
    debug::LBEventJump page;
    kgs::dg::DGLobbySystemImp lobby;
    dgtest::RecordingDrawObject drawer;
    lobby.initialize("T", &pad_, &drawer);
    lobby.registerEntry(6, "EVENT JUMP", &page);
    pad_.release();
    lobby.update(kgs::dg::DGLobbySystemImp::kPadDecide);
    ASSERT_EQ(lobby.mode(), kgs::dg::DGLobbySystemImp::kModePage);
    pad_.press(IDGPad::kButtonDecide);
    lobby.update(0);
    pad_.release();
    EXPECT_FALSE(page.isReady());
    EXPECT_FALSE(lobby.isDecided());
    EXPECT_EQ(lobby.chosenPart(), -1);
    EXPECT_EQ(lobby.mode(), kgs::dg::DGLobbySystemImp::kModePage);
    drawer.texts.clear();
    lobby.drawPage();
    const dgtest::DrawnText* shown = drawer.find(4, static_cast<s32>(lobby.menu().lineBase()) + 2);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, ":! NO EVENTJUMP.dat");
}

// "Player" hands the name entry the game's player-name buffer, the one the field's naming
// state edits, not a buffer of its own.
TEST_F(LobbyPagesTest, NameEntryPlayerModeUsesThePlayerNameBuffer)
{
    MessageRecorder nameEntry{20};
    gmRegisterPart(20, &nameEntry);
    debug::LBNameEntry page;
    line(page, 0, {IDGPad::kButtonLeft});
    line(page, 0, {IDGPad::kButtonLeft});
    ASSERT_EQ(page.mode, debug::LBNameEntry::kPlayer);
    page.apply();
    ASSERT_EQ(g_received.size(), 3u);
    EXPECT_EQ(g_received[0].p1, 5u);
    EXPECT_EQ(g_received[1].p1, reinterpret_cast<uintptr_t>(world::WSPlayerScribWell::nameBuffer()));
    EXPECT_EQ(g_received[2].p1, 2u);
}

TEST_F(LobbyPagesTest, LoadDisplayModesAndAfterSaveFlag)
{
    debug::LBLoadDisplay page;
    line(page, 0, {IDGPad::kButtonRight});  // down from 0 stays 0
    EXPECT_EQ(page.mode, 0);
    line(page, 0, {IDGPad::kButtonLeft});
    line(page, 0, {IDGPad::kButtonLeft});
    line(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.mode, debug::LBLoadDisplay::kAfterSave);
    page.apply();
    EXPECT_TRUE(evt::FlagManager::isOn(0, 987));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].part, 9);
    EXPECT_EQ(g_received[0].message, 3u);

    evt::FlagManager::clearAll();
    g_received.clear();
    page.mode = debug::LBLoadDisplay::kSuspend;
    page.apply();
    EXPECT_FALSE(evt::FlagManager::isOn(0, 987));
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, 2u);
}

TEST_F(LobbyPagesTest, GameStartSendsTheEncounterSetting)
{
    debug::LBMGameStart page;
    page.apply();  // encounters on at construction
    line(page, 0, {IDGPad::kButtonRight});
    page.apply();
    ASSERT_EQ(g_received.size(), 2u);
    EXPECT_EQ(g_received[0].part, 6);
    EXPECT_EQ(g_received[0].message, 7u);
    EXPECT_EQ(g_received[0].p1, 0u);
    EXPECT_EQ(g_received[1].p1, 1u);
}

TEST_F(LobbyPagesTest, MapViewerNames)
{
    struct Case {
        s32 kind, first, second;
        const char* name;
    } cases[] = {{debug::LBMMapParameter::kTown, 3, 12, "t03_12"},  {debug::LBMMapParameter::kField, 5, 7, "f05"},
                 {debug::LBMMapParameter::kEvent, 4, 9, "e04_00"},  {debug::LBMMapParameter::kDungeon, 10, 2, "d10_02"},
                 {debug::LBMMapParameter::kBattle, 24, 1, "b24"}};
    for (const Case& c : cases) {
        char name[debug::kMapViewerNameBytes];
        debug::LBMMapParameter::mapName(c.kind, c.first, c.second, name, sizeof name);
        EXPECT_STREQ(name, c.name);
    }

    // Through the page: town line, first number 3, switch with R, second number 12.
    debug::LBMMapParameter page;
    for (int i = 0; i < 3; ++i) line(page, 1, {IDGPad::kButtonRight});
    line(page, 1, {IDGPad::kButtonR});
    for (int i = 0; i < 12; ++i) line(page, 1, {IDGPad::kButtonRight});
    line(page, 1, {IDGPad::kButtonLeft}, {});
    line(page, 1, {IDGPad::kButtonRight});
    page.apply();
    EXPECT_STREQ(debug::mapViewerMapName(), "t03_12");
    EXPECT_EQ(page.getPartId(), 43);
    // The numbers stay for the next page (the lobby keeps them), and stop at 0 and 99.
    debug::LBMMapParameter again;
    for (int i = 0; i < 100; ++i) line(again, 1, {IDGPad::kButtonRight});
    again.apply();
    EXPECT_STREQ(debug::mapViewerMapName(), "t03_99");
    debug::LBMMapParameter::number(debug::LBMMapParameter::kTown, 1) = 0;
}

TEST_F(LobbyPagesTest, ViewerChoosesItsLineOrTheMapViewer)
{
    debug::LBMViewer page;
    EXPECT_FALSE(page.isDecided());
    line(page, 2, {IDGPad::kButtonDecide});
    ASSERT_TRUE(page.isDecided());
    page.apply();
    EXPECT_EQ(page.getPartId(), 40);

    debug::LBMViewer viewer;
    line(viewer.mapPage(), 4, {IDGPad::kButtonDecide});
    ASSERT_TRUE(viewer.isDecided());
    viewer.apply();
    EXPECT_EQ(viewer.getPartId(), 43);
    EXPECT_STREQ(debug::mapViewerMapName(), "e00_00");
}

// Both the page and its MAP VIEWER sub-page decided: the sub-page is asked first.
TEST_F(LobbyPagesTest, ViewerAsksItsMapPageBeforeItsOwnLines)
{
    debug::LBMViewer viewer;
    line(viewer, 1, {IDGPad::kButtonDecide});
    line(viewer.mapPage(), 0, {IDGPad::kButtonDecide});
    ASSERT_TRUE(viewer.isDecided());
    viewer.apply();
    EXPECT_EQ(viewer.getPartId(), 43);
    EXPECT_STREQ(debug::mapViewerMapName(), "f00");
}

TEST_F(LobbyPagesTest, BattleTestStepsAndWraps)
{
    debug::LBMBattleTest page;
    page.monsterParty = 999;
    line(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(page.monsterParty, 0);
    // L held with its pulse: step 100 on any line.
    line(page, 11, {IDGPad::kButtonL, IDGPad::kButtonRight});
    EXPECT_EQ(page.step, 100);
    EXPECT_EQ(page.equipItem, 6100);
    line(page, 7, {IDGPad::kButtonR});
    EXPECT_EQ(page.step, 10);
    line(page, 7, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.step, 1);
    EXPECT_EQ(page.encounterKind, 3);
    // The encounter kind steps by 1 whatever L or R say; the equip item wraps at both ends.
    line(page, 7, {IDGPad::kButtonR, IDGPad::kButtonRight});
    EXPECT_EQ(page.step, 10);
    EXPECT_EQ(page.encounterKind, 0);
    line(page, 7, {IDGPad::kButtonL, IDGPad::kButtonLeft});
    EXPECT_EQ(page.encounterKind, 3);
    page.equipItem = 6000;
    line(page, 11, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.equipItem, 8999);
    line(page, 11, {IDGPad::kButtonRight});
    EXPECT_EQ(page.equipItem, 6000);

    // Leaving the page writes background, party and encounter kind to the battle entry.
    page.background = 4;
    page.monsterParty = 321;
    page.onActivate(false);
    const btl::BattleOutsideData& entry = btl::BattleOutsideData::instance();
    EXPECT_EQ(entry.battleMap, 4u);
    EXPECT_EQ(entry.encounterId, 321);
    EXPECT_EQ(entry.openingKind, 3u);
    // ...and entering reads them back.
    debug::LBMBattleTest fresh;
    fresh.onActivate(true);
    EXPECT_EQ(fresh.background, 4);
    EXPECT_EQ(fresh.monsterParty, 321);
    EXPECT_EQ(fresh.encounterKind, 3);
    btl::BattleOutsideData::reset();
}

TEST_F(LobbyPagesTest, ContEventNumbersGoToTheCutScene)
{
    evt::ContEventRequest& request = evt::ContEventRequest::instance();
    request.group = 12;
    request.number = 3;
    debug::LBMContEvent page;
    page.onActivate(true);
    line(page, 0, {IDGPad::kButtonRight});  // first number 13
    line(page, 0, {IDGPad::kButtonR});      // select the second
    line(page, 0, {IDGPad::kButtonLeft});   // 2
    line(page, 0, {IDGPad::kButtonLeft});   // 1
    line(page, 0, {IDGPad::kButtonLeft});   // 0
    line(page, 0, {IDGPad::kButtonLeft});   // stays 0
    EXPECT_EQ(request.group, 12);  // not before apply
    page.apply();
    EXPECT_EQ(request.group, 13);
    EXPECT_EQ(request.number, 0);
    EXPECT_EQ(request.returnToDebugLobby, 1);
    request.returnToDebugLobby = 0;
}

// The battle test's step: L's pulse wins over R's; the monster party line goes by X and Y
// held, not by the step, X giving 10 and Y 100.
TEST_F(LobbyPagesTest, BattleTestStepPrecedenceAndMonsterPartyAmounts)
{
    debug::LBMBattleTest page;
    line(page, 0, {IDGPad::kButtonRight}, {IDGPad::kButtonR, IDGPad::kButtonL});
    EXPECT_EQ(page.step, 100);
    EXPECT_EQ(page.background, 100 % 31);  // 0 + 100 over the 31 backgrounds

    struct Case {
        s32 from;
        std::vector<u32> pressed, held;
        s32 to;
    } cases[] = {
        {500, {IDGPad::kButtonRight}, {IDGPad::kButtonL}, 501},
        {500, {IDGPad::kButtonRight}, {IDGPad::kButtonX}, 510},
        {500, {IDGPad::kButtonLeft}, {IDGPad::kButtonY}, 400},
        {995, {IDGPad::kButtonRight}, {IDGPad::kButtonX}, 5},
        {3, {IDGPad::kButtonLeft}, {IDGPad::kButtonY}, 903},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        page.monsterParty = c.from;
        line(page, 1, c.pressed, c.held);
        EXPECT_EQ(page.monsterParty, c.to);
    }
}

// CONTE EVENT: L switches the number as R does, X held steps by 10, both numbers stop at 0
// and 99; the wave rate wraps over its two values and the voice type stops at its ends.
TEST_F(LobbyPagesTest, ContEventNumbersStopAtTheirEndsAndTheVoiceTypeDoesNotWrap)
{
    evt::ContEventRequest& request = evt::ContEventRequest::instance();
    request.group = 95;
    request.number = 4;
    debug::LBMContEvent page;
    page.onActivate(true);
    // Drawn as a menu shows the page, which enters it again: leave it first so that it
    // reads back what it holds.
    const auto shown = [](debug::LBMContEvent& p) {
        p.onActivate(false);
        return dgtest::drawPageLines(p);
    };
    // The selected number is kept across pages: start on the first.
    if (shown(page).at(0).find(">") > std::string("printLine 0 0 Event   : ").size())
        line(page, 0, {IDGPad::kButtonR});
    line(page, 0, {IDGPad::kButtonRight}, {IDGPad::kButtonX});  // 95 + 10 stops at 99
    line(page, 0, {IDGPad::kButtonL});                          // the second number
    line(page, 0, {IDGPad::kButtonLeft}, {IDGPad::kButtonX});   // 4 - 10 stops at 0
    std::vector<std::string> lines = shown(page);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "printLine 0 0 Event   :  99 >00");
    line(page, 0, {IDGPad::kButtonR});  // back to the first
    line(page, 0, {IDGPad::kButtonLeft});
    lines = shown(page);
    EXPECT_EQ(lines[0], "printLine 0 0 Event   : >98  00");

    EXPECT_EQ(lines[1], "printLine 1 0 VOICE SOURCE WAVE RATE : 16K");
    line(page, 1, {IDGPad::kButtonLeft});  // 0 wraps to 1
    EXPECT_EQ(shown(page)[1], "printLine 1 0 VOICE SOURCE WAVE RATE : 32K");
    line(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(shown(page)[1], "printLine 1 0 VOICE SOURCE WAVE RATE : 16K");

    EXPECT_EQ(shown(page)[3], "printLine 3 0  -VFS2 24KHz for woman-");
    line(page, 2, {IDGPad::kButtonLeft});  // stays on the first type
    EXPECT_EQ(shown(page)[3], "printLine 3 0  -VFS2 24KHz for woman-");
    for (int i = 0; i < 10; ++i) line(page, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(shown(page)[3], "printLine 3 0  -VGC9  8KHz for guide-");
    line(page, 2, {IDGPad::kButtonLeft});
    EXPECT_EQ(shown(page)[3], "printLine 3 0  -VGB8  8KHz for guide-");

    page.apply();
    EXPECT_EQ(request.group, 98);
    EXPECT_EQ(request.number, 0);
    // Back to what the other tests expect.
    for (int i = 0; i < 10; ++i) line(page, 2, {IDGPad::kButtonLeft});
    request.returnToDebugLobby = 0;
}

// NAME ENTRY: LEFT steps up to "Blank" and stops there, RIGHT steps down to "Custom".
TEST_F(LobbyPagesTest, NameEntryModeStopsAtBlankAndCustom)
{
    debug::LBNameEntry page;
    const char* shown[] = {"Ability", "Player", "CstmComment", "Blank", "Blank"};
    for (const char* want : shown) {
        line(page, 0, {IDGPad::kButtonLeft});
        EXPECT_EQ(dgtest::drawPageLines(page)[0], std::string("printLine 0 0 Go NameEntry. MODE: ") + want);
    }
    for (int i = 0; i < 4; ++i) line(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(page.mode, debug::LBNameEntry::kCustom);
    line(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 Go NameEntry. MODE: Custom");
}

}  // namespace
