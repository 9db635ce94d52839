// The world part's messages (sent before it starts or while it runs) and the part objects'
// registration.
#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "tests/user/framework/part/part_fixture.h"
#include "user/main/game_main.h"
#include "user/main/part_objects.h"
#include "user/part/main/world_part.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/world/map_jump/map_jump_history.h"
#include "user/world/state/field_state_store.h"

namespace {

using part::WorldPart;

// Both parameters default to zero, so a call with just a message number delivers null pointers,
// which NullPointersAreFatal relies on. The receiver is the one shared WorldPart instance, so what
// a message sets is still there for later sends.
u32 send(u32 message, uintptr_t p1 = 0, uintptr_t p2 = 0) { return WorldPart::instance().receiveMessage(message, p1, p2); }
uintptr_t ptr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Each message is sent once and read back from the node that holds its value. The parameters
// differ in meaning: some carry a pointer, some a plain number, and the vehicle position takes an
// index first and the pointer second.
TEST(WorldPartMessages, SetTheFieldToEnter)
{
    WorldPart& w = WorldPart::instance();
    // Positions are fixed point with 4096 as one unit, so these print as 1.000000, -2.000000 and
    // 0.500000 in the text expected below.
    const FixedVec3 position = {4096, -8192, 2048};
    const s32 direction[3] = {0x4000, 5, 6};
    int argument = 0;
    const FixedVec3 vehicle = {11, 12, 13};
    // The capture spans just the map name and the position. The exact comparison below therefore
    // also shows that setting the map name prints nothing.
    testing::internal::CaptureStdout();
    EXPECT_EQ(send(WorldPart::kMsgMapName, ptr("t00_00")), 0u);
    EXPECT_EQ(send(WorldPart::kMsgPlayerPosition, ptr(&position)), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(send(WorldPart::kMsgPlayerDirection, ptr(direction)), 0u);
    EXPECT_EQ(send(WorldPart::kMsgEntryArgument, ptr(&argument)), 0u);
    EXPECT_EQ(send(WorldPart::kMsgEncounterMode, 3), 0u);
    EXPECT_EQ(send(WorldPart::kMsgVehicleType, 4), 0u);
    EXPECT_EQ(send(WorldPart::kMsgVehiclePosition, 2, ptr(&vehicle)), 0u);
    EXPECT_EQ(send(WorldPart::kMsgVehicleMap, 5, 2), 0u);

    EXPECT_STREQ(w.root().mapName, "t00_00");
    EXPECT_EQ(out, "set player position [ 1.000000, -2.000000, 0.500000 ].\n");
    EXPECT_EQ(w.root().position.y, -8192);
    EXPECT_EQ(w.root().direction[0], 0x4000);
    EXPECT_EQ(w.root().direction[2], 6);
    EXPECT_EQ(w.root().entryArgument, &argument);
    EXPECT_EQ(w.debugNode().encounterMode, 3);
    EXPECT_EQ(w.vehicleNode().wscGetVehicleType(), 4);
    EXPECT_EQ(w.vehicleNode().wscGetVehiclePosition(2).z, 13);
    EXPECT_EQ(w.vehicleNode().wscVehicleStayingMap(5), 2);
    EXPECT_NE(WorldPart::wpGetSoundContext(), nullptr);

    // The cut-scene part hands the return direction back as message 2.
    const s32 back[3] = {7, 0x8000, 9};
    // This overwrites the direction sent earlier: the middle value goes from 5 to 0x8000 and the
    // last from 6 to 9.
    EXPECT_EQ(send(WorldPart::kMsgCutsceneDirection, ptr(back)), 0u);
    EXPECT_EQ(w.root().direction[1], 0x8000);
    EXPECT_EQ(w.root().direction[2], 9);
}

TEST(WorldPartMessages, IgnoredNumbersChangeNothing)
{
    WorldPart& w = WorldPart::instance();
    send(WorldPart::kMsgMapName, ptr("d01_02"));
    // The pointer names a different map, so a number wrongly handled as the map name would show in
    // the next check.
    for (u32 message : {8u, 12u, 0x7FFFFFFFu}) EXPECT_EQ(send(message, ptr("t99_99"), 1), 0u);
    EXPECT_STREQ(w.root().mapName, "d01_02");
    EXPECT_EQ(send(WorldPart::kMsgFinishState), 0u);  // no state has started: nothing to finish
}

TEST(WorldPartMessages, DebugMenuOpenShowsBg3AndCloseRestores)
{
    GxResetAllState();
    // BG3 starts hidden, so opening has a visible effect; BG0 and OBJ start shown and must survive
    // both messages.
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG0 | GX_PLANEMASK_OBJ);
    send(WorldPart::kMsgDebugMenuOpened);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG0 | GX_PLANEMASK_BG3 | GX_PLANEMASK_OBJ);
    send(WorldPart::kMsgDebugMenuClosed);
    EXPECT_EQ(GX_GetMainVisiblePlanes(), GX_PLANEMASK_BG0 | GX_PLANEMASK_OBJ);
}

TEST(WorldPartMessages, NullPointersAreFatal)
{
    struct Case {
        u32 message;
        const char* text;
    };
    // The texts are regular expressions, hence the escaped parentheses. Every message here gets
    // zero for both parameters; message 10 is the one that complains about its second. Each exit
    // happens in a death test's child process, so the loop can go on.
    for (const Case& c : {Case{0, "\\(map_name\\)"}, Case{1, "\\(player_pos\\)"},
                          Case{2, "\\(\\(void\\*\\) param1\\)"}, Case{3, "\\(\\(void\\*\\) param1\\)"},
                          Case{4, "\\(\\(void\\*\\) param1\\)"}, Case{5, "\\(\\(void\\*\\) param1\\)"},
                          Case{10, "\\(\\(void\\*\\) param2\\)"}})
        EXPECT_EXIT(send(c.message), ::testing::ExitedWithCode(1), std::string("Pointer must not be NULL ") + c.text) << c.message;
    // The pair 5 and 2 was accepted in the first test, while 1 and 3 must stop the program.
    EXPECT_EXIT(send(WorldPart::kMsgVehicleMap, 1, 3), ::testing::ExitedWithCode(1), "Failed assertion");
    // The expected text is about the vehicle type, so 9 must be refused for its number and not for
    // the zero that follows it.
    EXPECT_EXIT(send(WorldPart::kMsgVehicleType + 2, 9, 0), ::testing::ExitedWithCode(1), "invalid vtype");
}

class PartObjectsTest : public parttest::PartSystemTest {};

TEST_F(PartObjectsTest, ThirtyTwoPartsUnderTheirIdsAndNoOthers)
{
    system().reset();
    gmRegisterAllParts();
    u32 registered = 0;
    // The sweep checks both directions: a listed id must have a part and an unlisted one must give
    // null.
    for (s32 id = 0; id < 48; ++id) {
        bool listed = false;
        for (s32 want : part::kRegistrationOrder) listed = listed || want == id;
        EXPECT_EQ(system().partAt(id) != nullptr, listed) << id;
        // Counting occupied ids catches what the comparison above can't: an id listed twice would
        // still match, but the total would fall below 32.
        registered += system().partAt(id) ? 1 : 0;
        EXPECT_NE(system().partAt(id), &part::PreproInitPart::instance()) << id;
    }
    EXPECT_EQ(registered, 32u);
    EXPECT_EQ(system().partAt(6), &WorldPart::instance());
    EXPECT_EXIT(gmRequestPart(5), ::testing::ExitedWithCode(1), "part 5 is not registered");
    EXPECT_EXIT(gmRequestPart(38), ::testing::ExitedWithCode(1), "part 38 is not registered");
    system().reset();
}

TEST_F(PartObjectsTest, RestoringALoadedGameFillsTheNodesThePartyAndTheHistoryThenAsksForTheField)
{
    system().reset();
    gmRegisterAllParts();
    GameParameter& gp = *gpGetGameParameter();
    gp.initialize();
    gp.setMapName("f01_22");
    gp.setPartyPosition(FixedVec3{1, 2, 3});
    gp.setVehiclePosition(1, FixedVec3{7, 8, 9});
    gp.setVehicleField(1, 2);
    gp.setFieldStored();
    const u16 angles[3] = {10, 20, 30};
    // Record 0 carries the name that marks an empty record, so the restore must skip it. Record 1
    // then becomes entry 0 of the history.
    gp.setHiddenItemName(0, world::kEmptyJumpRecordName);
    gp.setHiddenItemName(1, "t03_00");
    gp.setHiddenItemPosition(1, FixedVec3{40, 50, 60});
    gp.setHiddenItemDirection(1, angles);
    PartyInfo& info = gp.image().partyInfo;
    // Clearing first leaves slot 1 empty, so the party has a gap between slots 0 and 2.
    info = PartyInfo{};
    info.members[0] = {3, 1, 1, 0, 0, 0, 0, 0, {}};
    info.members[2] = {7, 1, 1, 0, 0, 0, 0, 0, {}};
    info.members[3] = {9, 1, 0, 0, 0, 0, 0, 0, {}};  // not present
    world::MapJumpHistory& history = world::MapJumpHistory::instance();
    // The history is a shared instance, so it must be emptied for the count of one below to hold.
    history.reset();

    part::wpRestoreFieldState();
    WorldPart& w = WorldPart::instance();
    EXPECT_STREQ(w.root().mapName, "f01_22");
    EXPECT_EQ(w.root().position.z, 3);
    EXPECT_EQ(w.vehicleNode().wscGetVehiclePosition(1).y, 8);
    EXPECT_EQ(w.vehicleNode().wscVehicleStayingMap(1), 2);
    ASSERT_EQ(history.count(), 1u);
    EXPECT_STREQ(history.at(0).mapName, "t03_00");
    EXPECT_EQ(history.at(0).position.y, 50);
    EXPECT_EQ(history.at(0).direction[2], 30);
    pl::PlayerParty& party = pl::PlayerParty::instance();
    EXPECT_EQ(party.getMemberCount(), 2u);
    EXPECT_EQ(party.getMember(0)->getCharacterId(), 3);
    // Members keep their slot numbers: the second of the two present is still found at 2, not
    // moved down to 1.
    EXPECT_EQ(party.getMember(2)->getCharacterId(), 7);
    EXPECT_EQ(gmGetNextPartId(), WorldPart::kPartId);

    // Without the stored mark the records stay out of the history.
    gp.image().fieldStored = 0;
    part::wpRestoreFieldState();
    // The history was not reset before this second restore, so a count of one means the restore
    // neither added the record again nor removed the earlier one.
    EXPECT_EQ(history.count(), 1u);
    system().reset();
}

}  // namespace
