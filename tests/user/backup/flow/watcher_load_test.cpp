// Loads through the watcher: a saved game comes back whole; damaged slots are refused and
// leave the game in progress as it was.
#include <gmock/gmock.h>

#include <cstring>

#include "platform/frame/view.h"
#include "sound/bridge/snd_bridge.h"
#include "tests/user/backup/save_fixture.h"
#include "user/backup/flow/loaded_game.h"

using gameparamtool::PutU32;

using WatcherLoadTest = SaveTest;

namespace {

// Runs loads through the GameParameterWatcher singleton and compares the game state around them.
// The helper starts a load, then alternates tick and update until update returns false; its result
// counts frames, so success is read from lastError, 0 or 100. After an accepted load,
// gpApplyLoadedData carries the settings on to the sound and the screen. For refused loads the
// tests put a marker amount of money in the running game first and check that it survives.
int runLoad(u8 slot)
{
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startLoad(slot);
    int frames = 0;
    for (; frames < 100; ++frames) {
        watcher.tick();
        if (!watcher.update()) break;
    }
    // Ending on the second update leaves the index at 1 and returns 2; a load that never ends
    // returns 101.
    return frames + 1;
}

}  // namespace

TEST_F(WatcherLoadTest, ASavedGameLoadsBackWithFlagsSettingsAndMap)
{
    PlaceMember(0, 2);
    gp().getCharacterRecord(2)->level = 33;
    gp().setMurnel(98765);
    // 0x20 leaves bit 3 clear, and that bit set means no flip.
    gp().setSetting(1, 0x20);  // screen flip on
    gp().setSetting(3, 55);
    gp().setMapName("cave_b2");
    gp().setPlaySeconds(4000);
    evt::FlagManager::set(0, 12);
    evt::FlagManager::set(1, 999);
    for (u32 i = 0; i < gp::kNaviMapBytes; i += 97) gp().naviMap()[i] = static_cast<u8>(i);
    // A separate copy is needed, as the load writes into the same map buffer.
    const std::vector<u8> map(gp().naviMap(), gp().naviMap() + gp::kNaviMapBytes);
    GameParameterWatcher& watcher = GameParameterWatcher::instance();
    watcher.startSave(2);
    runWatcher();
    ASSERT_EQ(watcher.lastError(), 0);

    gp().initialize();
    evt::FlagManager::clearAll();
    // Flag 500 is set only after the save, so it would stay on if the load merged flags instead of
    // replacing them.
    evt::FlagManager::set(0, 500);
    gpSetCurrentSlot(0);
    EXPECT_EQ(runLoad(2), 2);  // the load, then the step that returns false
    ASSERT_EQ(watcher.lastError(), 0);
    EXPECT_EQ(gpGetCurrentSlot(), 2);
    gpApplyLoadedData();

    EXPECT_EQ(gp().getCharacterRecord(2)->level, 33);
    EXPECT_EQ(gp().getMurnel(), 98765u);
    EXPECT_EQ(gp().getSetting(3), 55);
    EXPECT_STREQ(gp().getMapName(), "cave_b2");
    EXPECT_EQ(gp().getPlaySeconds(), 4000u);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 12));
    EXPECT_TRUE(evt::FlagManager::isOn(1, 999));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 500));
    EXPECT_EQ(std::vector<u8>(gp().naviMap(), gp().naviMap() + gp::kNaviMapBytes), map);
    EXPECT_TRUE(OS_GetScreenFlip());
    EXPECT_EQ(SndBridgeGetPlayerVolume(1), 55u);
}

TEST_F(WatcherLoadTest, DamagedSlotsAreRefusedWithError100)
{
    struct Case {
        const char* name;
        void (*damage)(std::vector<u8>& block);
        // When true, the slot gets the case's payload size and the checksum 0x1234 as they are.
        // When false, the header matches the block, so the damage has to be caught by the checks
        // on the contents.
        bool keepHeaderSums;
        savetool::Header header;
    };
    const auto payloadSize = [](u32 size) {
        savetool::Header h;
        h.payloadSize = size;
        return h;
    };
    // The right payload size is 15772, the 15808-byte slot less its 36-byte header, so 15776 is
    // four bytes too many. The checksum case keeps the right size so that only the sum is wrong.
    const Case cases[] = {
        {"payload size one word over", nullptr, true, payloadSize(15776)},
        {"payload size far past the slot", nullptr, true, payloadSize(0xFFFFFFF0u)},
        {"payload size short", nullptr, true, payloadSize(100)},
        {"bad checksum", nullptr, true, payloadSize(15772)},
        {"map claims more than the map holds",
         [](std::vector<u8>& b) {
             b[10442 + 1] = 0x20;  // 0x4E2000 bytes
             b[10442 + 3] = 0x4E;
         },
         false, {}},
        {"map stream reaches before its output",
         [](std::vector<u8>& b) {
             std::vector<u8> stream(5352, 0xFF);  // every item a reference 4,096 bytes back
             // The first four bytes are the stream header: 0x10, then the output size low byte
             // first, 0x003840 or 14400. The first reference already points before the output,
             // where nothing has been written.
             stream[0] = 0x10;
             stream[1] = 0x40;
             stream[2] = 0x38;
             stream[3] = 0;
             gameparamtool::PutNaviRaw(b, stream, 1);
         },
         false, {}},
        {"unknown map type", [](std::vector<u8>& b) { PutU32(b, 10132, 7); }, false, {}},
        {"character level 0", [](std::vector<u8>& b) { gameparamtool::PutLevel(b, 5, 0); }, false, {}},
        {"character level 100", [](std::vector<u8>& b) { gameparamtool::PutLevel(b, 13, 100); }, false, {}},
    };
    for (const Case& c : cases) {
        std::vector<u8> image = savetool::EmptyImage();
        std::vector<u8> block = gameparamtool::NewGameBlock();
        gameparamtool::PutMember(block, 0, {});
        // The slot holds 777 and the running game 5, so a load that copied before it finished
        // checking would show in the money.
        PutU32(block, 8960, 777);
        if (c.damage) c.damage(block);
        savetool::Header header = c.header;
        header.checkSum = 0x1234;  // used only where the header goes in as given
        ASSERT_TRUE(gameparamtool::PutSlot(image, 1, block, userId(), 1, c.keepHeaderSums, header)) << c.name;
        writeImage(image);

        gp().initialize();
        gp().setMurnel(5);
        runLoad(1);
        EXPECT_EQ(GameParameterWatcher::instance().lastError(), 100) << c.name;
        EXPECT_EQ(gp().getMurnel(), 5u) << c.name;  // the game in progress is untouched
    }
}

TEST_F(WatcherLoadTest, UnterminatedTextsAreCutAtTheirFields)
{
    std::vector<u8> image = savetool::EmptyImage();
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {});
    // The three fields are filled to their last byte, leaving no terminator in the save.
    std::memset(&block[9024], 'M', 16);    // map name
    std::memset(&block[9216], 'J', 16);    // map-jump node
    std::memset(&block[8970], 0x41, 34);   // special name
    ASSERT_TRUE(gameparamtool::PutSlot(image, 0, block, userId()));
    writeImage(image);
    runLoad(0);
    ASSERT_EQ(GameParameterWatcher::instance().lastError(), 0);
    // A 16-byte field keeps 15 characters, its last byte becoming the terminator. The special name
    // is 34 bytes, or 17 UTF-16 units, so its terminator is at index 16.
    EXPECT_EQ(std::string(gp().getMapName()), std::string(15, 'M'));
    EXPECT_EQ(std::string(gp().getJumpNodeName()), std::string(15, 'J'));
    EXPECT_EQ(gp().getSpecialName()[16], u'\0');
}

TEST_F(WatcherLoadTest, AnUnreadableBackupReportsError100)
{
    breakSavePath();
    runLoad(0);
    EXPECT_EQ(GameParameterWatcher::instance().lastError(), 100);
}

TEST_F(WatcherLoadTest, LoadingTheSuspendSaveKeepsTheCurrentSlotByte)
{
    std::vector<u8> image = savetool::EmptyImage();
    std::vector<u8> block = gameparamtool::NewGameBlock();
    gameparamtool::PutMember(block, 0, {});
    ASSERT_TRUE(gameparamtool::PutSlot(image, 3, block, userId()));
    writeImage(image);
    // Slot 3 is the suspend save; loading it must leave the current slot at 1, whereas loading
    // slot 2 above makes 2 current.
    gpSetCurrentSlot(1);
    runLoad(3);
    EXPECT_EQ(GameParameterWatcher::instance().lastError(), 0);
    EXPECT_EQ(gpGetCurrentSlot(), 1);
}

// A save whose map the data does not hold is refused when it is read, with a line naming
// the slot and the map; the game in progress stays as it was. A known map loads.
TEST_F(WatcherLoadTest, ASaveNamingAMapTheDataDoesNotHoldIsRefusedAndNamed)
{
    GameParameterWatcher::setMapCheck([](const char* name) { return std::strcmp(name, "t01_00") == 0; });
    // The check is static, so the destructor removes it even when an ASSERT leaves the test early;
    // otherwise it would refuse the maps of later tests.
    struct Uninstall {
        ~Uninstall() { GameParameterWatcher::setMapCheck(nullptr); }
    } uninstall;
    struct Case {
        const char* map;
        u8 slot;
        s32 error;
        const char* line;
    };
    // An empty name is refused like an unknown one, and the suspend slot is checked too. The
    // escape byte is printed as a question mark, so a name from the file cannot send control codes
    // to the console.
    const Case cases[] = {
        {"t01_00", 0, 0, ""},
        {"t77_00", 2, 100, "SAVE.BIN slot 2: the saved map \"t77_00\" is not in the data; the save is not loaded\n"},
        {"", 3, 100, "SAVE.BIN slot 3: the saved map \"\" is not in the data; the save is not loaded\n"},
        {"t0\x1b[2J", 1, 100, "SAVE.BIN slot 1: the saved map \"t0?[2J\" is not in the data; the save is not loaded\n"},
    };
    for (const Case& c : cases) {
        std::vector<u8> image = savetool::EmptyImage();
        std::vector<u8> block = gameparamtool::NewGameBlock();
        gameparamtool::PutMember(block, 0, {});
        // The field is cleared first because the copy below brings no terminator; without this,
        // the rest of a longer name could follow the short one.
        std::memset(&block[gameparamtool::kMapNameOffset], 0, 16);
        std::memcpy(&block[gameparamtool::kMapNameOffset], c.map, std::strlen(c.map));
        PutU32(block, gameparamtool::kMoneyOffset, 777);
        ASSERT_TRUE(gameparamtool::PutSlot(image, c.slot, block, userId())) << c.map;
        writeImage(image);

        gp().initialize();
        gp().setMurnel(5);
        testing::internal::CaptureStderr();
        runLoad(c.slot);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.line) << c.map;
        EXPECT_EQ(GameParameterWatcher::instance().lastError(), c.error) << c.map;
        EXPECT_EQ(gp().getMurnel(), c.error == 0 ? 777u : 5u) << c.map;
    }
}
