// The map and event jump records: their line input, and what a jump sends to the world part
// and does to the game state, on archives written by the tools' writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/nitro/math/vector.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/character/player/master_tables.h"
#include "tests/user/character/player/party_fixture.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/debugjump/debugjump_writer.h"
#include "tools/mass/mass_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/character/player/player_party.h"
#include "user/debug/jump/debug_jump.h"
#include "user/framework/part/part_api.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/world_debug_menus.h"

namespace {

using debug::IDGPad;
using world::DebugEventJumpRecord;
using world::DebugMapJumpRecord;

// Stands at the world part's id and keeps the messages it gets (texts and vectors copied at
// once, as the world part does).
struct Message {
    u32 number;
    // Kept signed so that a test can compare with -1 directly, as for a jump without a vehicle.
    intptr_t p1;
    intptr_t p2;
    std::string text;
    FixedVec3 vector = {};
};
// Takes the world part's place in the part registry, so a jump's effect on the world can be
// checked as a list of messages, with no world running.
class WorldRecorder : public sys::MorvoGamePart {
public:
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
    // Which parameter is a pointer depends on the message: p1 for the map name and the start
    // position, but p2 for a vehicle's position, where p1 is the vehicle id. The pointed-to data
    // is copied here because it need not outlive the call.
    u32 receiveMessage(u32 message, uintptr_t p1, uintptr_t p2) override
    {
        Message m{message, static_cast<intptr_t>(p1), static_cast<intptr_t>(p2), "", {}};
        if (message == world::kJumpMsgMapName) m.text = reinterpret_cast<const char*>(p1);
        if (message == world::kJumpMsgPosition) m.vector = *reinterpret_cast<const FixedVec3*>(p1);
        if (message == world::kJumpMsgVehiclePosition) m.vector = *reinterpret_cast<const FixedVec3*>(p2);
        messages.push_back(m);
        return 0;
    }
    // The numbers in the order of arrival, so one comparison checks which messages were sent, how
    // many and in what order.
    std::vector<u32> numbers() const
    {
        std::vector<u32> out;
        for (const Message& m : messages) out.push_back(m.number);
        return out;
    }
    // The oldest message with that number, or nullptr if none came. After a second jump without a
    // clear it still gives the first jump's message. The pointer goes into the vector, so it is
    // good only until the next message or clear.
    const Message* find(u32 number) const
    {
        for (const Message& m : messages) {
            if (m.number == number) return &m;
        }
        return nullptr;
    }
    std::vector<Message> messages;
};

// Flags, money, the part registry and the kept selection are global, so each test starts by
// setting the state that its checks read back.
class DebugJumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gmRegisterPart(world::kJumpWorldPartId, &world_);
        evt::FlagManager::clearAll();
        // A small marker amount: an accepted map jump replaces it with 1000000, and a refused one
        // must leave the 5.
        gpGetGameParameter()->setMurnel(5);
    }
    // The selection outlives the records that write it, so it is cleared here; otherwise one
    // test's room would be the next test's starting choice.
    void TearDown() override { world::wdmMapJumpSelection() = {}; }

    WorldRecorder world_;
    dgtest::ScriptPad pad_;
};

// One frame of input on a line with a button's repeat pulse.
template <typename Record>
void tap(Record& r, dgtest::ScriptPad& pad, s32 line, u32 button)
{
    // Released before and after, so this one button is all that the record sees and nothing stays
    // pressed for the next call.
    pad.release();
    pad.repeat(button);
    r.onLine(line, &pad);
    pad.release();
}

TEST_F(DebugJumpTest, MapJumpLinesWrapAtBothEnds)
{
    // The lines are 0 kind, 1 map, 2 room, 3 flag mode, 4 encounter and 5 vehicle. A new record is
    // ready and stands at the first choice of each, so one LEFT tests the lower end.
    DebugMapJumpRecord r;
    EXPECT_EQ(r.ready, 1);
    tap(r, pad_, 0, IDGPad::kButtonLeft);
    EXPECT_EQ(r.kind, 3);
    tap(r, pad_, 0, IDGPad::kButtonRight);
    EXPECT_EQ(r.kind, 0);

    r.map = 99;
    tap(r, pad_, 1, IDGPad::kButtonRight);
    EXPECT_EQ(r.map, 0);
    // 0 - 10 is below the range, so the map lands on 99 and not on 90.
    tap(r, pad_, 1, IDGPad::kButtonL);  // -10 below 0
    EXPECT_EQ(r.map, 99);
    r.room = 5;
    tap(r, pad_, 2, IDGPad::kButtonR);
    EXPECT_EQ(r.room, 15);

    // The modes form a ring: from the starting kAllOn, LEFT goes round to kSustain and RIGHT comes
    // back.
    tap(r, pad_, 3, IDGPad::kButtonLeft);
    EXPECT_EQ(r.flagMode, DebugMapJumpRecord::kSustain);
    tap(r, pad_, 3, IDGPad::kButtonRight);
    EXPECT_EQ(r.flagMode, DebugMapJumpRecord::kAllOn);
    tap(r, pad_, 4, IDGPad::kButtonLeft);
    EXPECT_EQ(r.encounter, 1);
    // Seven choices, 0 to 6, where 0 stands for no vehicle.
    tap(r, pad_, 5, IDGPad::kButtonLeft);
    EXPECT_EQ(r.vehicle, 6);
}

// One frame on a line with several buttons' repeat pulses at once.
template <typename Record>
void chord(Record& r, dgtest::ScriptPad& pad, s32 line, std::vector<u32> buttons)
{
    // The pulses are gathered first and given to a single onLine call; one call for each button
    // would be several frames and would hide which key wins.
    pad.release();
    for (const u32 b : buttons) pad.repeat(b);
    r.onLine(line, &pad);
    pad.release();
}

// The number lines take one step a frame: RIGHT before LEFT before R before L. A step past
// either end lands on the other end itself, not on the remainder.
TEST_F(DebugJumpTest, JumpNumberLinesTakeOneKeyAFrameAndLandOnTheOtherEnd)
{
    // The same keys are tried on ranges of different length. From 95, R gives 105, which is past
    // 99 and becomes 0 on the map line, but is a plain step for the event index. From 4, L gives
    // -6, so the map goes to 99 and the index to 999.
    struct Case {
        s32 start;
        std::vector<u32> buttons;
        s32 map, index;  // the map line (0-99) and the event index (0-999) from start
    } cases[] = {
        {50, {IDGPad::kButtonRight, IDGPad::kButtonR}, 51, 51},
        {50, {IDGPad::kButtonRight, IDGPad::kButtonLeft}, 51, 51},
        {50, {IDGPad::kButtonLeft, IDGPad::kButtonR}, 49, 49},
        {50, {IDGPad::kButtonLeft, IDGPad::kButtonL}, 49, 49},
        {50, {IDGPad::kButtonR, IDGPad::kButtonL}, 60, 60},
        {50, {IDGPad::kButtonL}, 40, 40},
        {95, {IDGPad::kButtonR}, 0, 105},
        {4, {IDGPad::kButtonL}, 99, 999},
        {0, {IDGPad::kButtonLeft}, 99, 999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "from " << c.start << " with " << c.buttons.size() << " keys, first "
                                          << c.buttons[0]);
        DebugMapJumpRecord r;
        r.map = c.start;
        r.room = c.start;
        chord(r, pad_, 1, c.buttons);
        EXPECT_EQ(r.map, c.map);
        EXPECT_EQ(r.room, c.start);
        chord(r, pad_, 2, c.buttons);
        EXPECT_EQ(r.room, c.map);
        DebugEventJumpRecord e;
        e.index = c.start;
        chord(e, pad_, 0, c.buttons);
        EXPECT_EQ(e.index, c.index);
    }
    DebugEventJumpRecord e;
    // 995 + 10 is 1005, past the last index 999, so it lands on 0 and not on 5.
    e.index = 995;
    chord(e, pad_, 0, {IDGPad::kButtonR});
    EXPECT_EQ(e.index, 0);

    // The kind line: RIGHT wins over LEFT; R and L do not move it.
    DebugMapJumpRecord r;
    r.kind = 1;
    chord(r, pad_, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(r.kind, 2);
    chord(r, pad_, 0, {IDGPad::kButtonR, IDGPad::kButtonL});
    EXPECT_EQ(r.kind, 2);
    // The vehicle line wraps from its last name to "-".
    r.vehicle = 6;
    chord(r, pad_, 5, {IDGPad::kButtonRight});
    EXPECT_EQ(r.vehicle, 0);
}

TEST_F(DebugJumpTest, MapJumpReadsItsEntryAndSetsTheStart)
{
    orvtest::ScratchDataTree tree("orv-debug-jump");
    // The two entries differ in the kind letter only, so a wrong kind would send "t05". The text
    // "f05b" differs from its entry's name, which shows that the target map comes from the entry's
    // contents and not from the selection.
    ASSERT_TRUE(tree.put("DEBUGJUMP.dat", orvtool::MapJumpArchive({{"t05_03.mj", "t05", 1, 2, 3},
                                                                    {"f05_03.mj", "f05b", -7, 8, 90}})));
    char name[16];
    // The kind picks the letter (2 is 'f') and both numbers take two digits. The longest name,
    // such as "x99_99.mj", needs 10 bytes with its terminator, so 16 are enough.
    DebugMapJumpRecord::entryName(2, 5, 3, name, sizeof name);
    EXPECT_STREQ(name, "f05_03.mj");

    DebugMapJumpRecord r;
    r.kind = 2;
    r.map = 5;
    r.room = 3;
    r.vehicle = 3;  // TESSIK, vehicle id 2
    r.encounter = 1;
    evt::FlagManager::set(1, 4);  // another bank is left alone
    ASSERT_TRUE(r.execute());

    // Map name (0), position (1), vehicle (9), then encounter (7). The vehicle message carries the
    // vehicle id and not the line's choice: choice 3 is sent as 2.
    EXPECT_EQ(world_.numbers(), (std::vector<u32>{0, 1, 9, 7}));
    EXPECT_EQ(world_.find(0)->text, "f05b");
    EXPECT_EQ(world_.find(1)->vector.x, -7 * 4096);
    EXPECT_EQ(world_.find(1)->vector.y, 8 * 4096);
    EXPECT_EQ(world_.find(1)->vector.z, 90 * 4096);
    EXPECT_EQ(world_.find(9)->p1, 2);
    // The parameter is the reverse of the field: encounter 1 is sent as 0, and 0 as 1.
    EXPECT_EQ(world_.find(7)->p1, 0);  // encounters on
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 1000000u);

    // "ALL ON": every flag of bank 0 but the listed ones.
    std::vector<s32> clear;
    // The flags that are off are gathered and compared as one list, so a listed flag turned on and
    // an unlisted one left off both show.
    for (s32 f = 0; f < 1000; ++f) {
        if (!evt::FlagManager::isOn(0, f)) clear.push_back(f);
    }
    EXPECT_EQ(clear, (std::vector<s32>{2, 4, 27, 143, 255, 404, 444, 445, 446, 447, 755, 907, 908, 915, 980, 981, 987,
                                       992, 998}));
    // Flag 4 is off in bank 0 and stays on here, while flag 5 is on in bank 0 and stays off here,
    // so the jump writes neither its clears nor its sets to bank 1.
    EXPECT_TRUE(evt::FlagManager::isOn(1, 4));
    EXPECT_FALSE(evt::FlagManager::isOn(1, 5));

    // The selection is kept for the next record.
    DebugMapJumpRecord next;
    // A new record takes over the kept selection only when it is asked to, by this call.
    next.loadSelection();
    EXPECT_EQ(next.kind, 2);
    EXPECT_EQ(next.map, 5);
    EXPECT_EQ(next.room, 3);
}

TEST_F(DebugJumpTest, MapJumpFlagModesAndNoVehicle)
{
    orvtest::ScratchDataTree tree("orv-debug-jump");
    ASSERT_TRUE(tree.put("DEBUGJUMP.dat", orvtool::MapJumpArchive({{"t00_00.mj", "t00_00", 0, 0, 0}})));
    evt::FlagManager::set(0, 17);
    // A new record's kind, map and room are all 0, which names "t00_00.mj", the one entry in the
    // archive.
    DebugMapJumpRecord r;
    r.flagMode = DebugMapJumpRecord::kSustain;
    ASSERT_TRUE(r.execute());
    // Sustain must do nothing to the flags in either direction: 17 was on and stays on, 18 was off
    // and stays off.
    EXPECT_TRUE(evt::FlagManager::isOn(0, 17));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 18));
    // The vehicle message is sent even when no vehicle is chosen, with -1 as its id.
    EXPECT_EQ(world_.find(9)->p1, -1);
    EXPECT_EQ(world_.find(7)->p1, 1);  // encounters off

    r.flagMode = DebugMapJumpRecord::kAllOff;
    // The last flag of the bank is set so that a clear which stops one short would be caught.
    evt::FlagManager::set(0, 999);
    ASSERT_TRUE(r.execute());
    for (s32 f = 0; f < 1000; ++f) ASSERT_FALSE(evt::FlagManager::isOn(0, f)) << f;
}

// A refused map jump changes nothing at all (no message, no flag, no money, no selection),
// drops `ready` so the lobby stays on its page, and leaves the page a line saying why.
TEST_F(DebugJumpTest, MapJumpRefusesMissingDamagedAndUnknownEntries)
{
    orvtest::ScratchDataTree tree("orv-debug-jump");
    DebugMapJumpRecord r;
    // A room other than 0, so that a refused jump which still kept its selection would show in the
    // check for room 0.
    r.room = 7;
    evt::FlagManager::set(0, 17);
    // Checks one refusal against the markers set beforehand: flag 17 on, flag 16 off, money 5 and
    // the selected room 0. The messages are cleared first, so the empty list speaks for this jump
    // alone.
    const auto expectRefused = [&](const char* line, const std::string& what) {
        world_.messages.clear();
        EXPECT_FALSE(r.execute()) << what;
        EXPECT_TRUE(world_.messages.empty()) << what;
        EXPECT_EQ(r.ready, 0) << what;
        EXPECT_STREQ(r.refusal, line) << what;
        EXPECT_TRUE(evt::FlagManager::isOn(0, 17)) << what;
        EXPECT_FALSE(evt::FlagManager::isOn(0, 16)) << what;
        EXPECT_EQ(gpGetGameParameter()->getMurnel(), 5u) << what;
        EXPECT_EQ(world::wdmMapJumpSelection().room, 0) << what;
    };
    expectRefused("! NO DEBUGJUMP.dat", "no archive");

    // Random bytes in place of the archive.
    ASSERT_TRUE(tree.put("DEBUGJUMP.dat", std::vector<u8>{'S', 'S', 'A', 'M', 0xFF, 0xFF, 0, 0, 1, 2, 3}));
    // A file that is there but cannot be read as an archive gets its own line, so the page tells
    // it from a missing file.
    expectRefused("! DAMAGED DEBUGJUMP.dat", "damaged archive");

    // Entries of 15 and 128 bytes; no entry for room 10.
    orvtool::MassWriter mass;
    // The archive name is left empty here because mass.add gives it. Cut to 15 bytes the entry is
    // one too short, and stretched to 128 it is one too long.
    std::vector<u8> entry = orvtool::MapJumpEntryBytes({"", "t00_00", 1, 1, 1});
    std::vector<u8> shortEntry(entry.begin(), entry.begin() + 15);
    std::vector<u8> longEntry = entry;
    longEntry.resize(128, 0);
    mass.add("t00_07.mj", shortEntry);
    mass.add("t00_08.mj", longEntry);
    // 127 bytes is the longest accepted entry. It is stretched only after the short and long
    // copies were made from the 16-byte form.
    entry.resize(127, 0);
    mass.add("t00_09.mj", entry);
    ASSERT_TRUE(tree.put("DEBUGJUMP.dat", mass.build()));
    // Kind and map are still 0, so these rooms name t00_07.mj and t00_08.mj. Both entries exist,
    // so the refusal comes from their size.
    for (const s32 room : {7, 8}) {
        r.room = room;
        expectRefused("! DAMAGED ENTRY", "room " + std::to_string(room));
    }
    r.room = 10;
    expectRefused("! NO ENTRY", "room 10");

    // A good entry after a refusal: applied, ready again, the line gone.
    r.room = 9;
    EXPECT_TRUE(r.execute());
    EXPECT_EQ(r.ready, 1);
    EXPECT_STREQ(r.refusal, "");
    // The selection is kept by the accepted jump only; the refusals before it left the room at 0.
    EXPECT_EQ(world::wdmMapJumpSelection().room, 9);
}

TEST_F(DebugJumpTest, EventJumpIndexWraps)
{
    DebugEventJumpRecord r;
    r.index = 5;
    tap(r, pad_, 0, IDGPad::kButtonL);
    EXPECT_EQ(r.index, 999);
    tap(r, pad_, 0, IDGPad::kButtonRight);
    EXPECT_EQ(r.index, 0);
    tap(r, pad_, 0, IDGPad::kButtonR);
    EXPECT_EQ(r.index, 10);
    tap(r, pad_, 1, IDGPad::kButtonRight);
    EXPECT_EQ(r.encounter, 1);
    tap(r, pad_, 1, IDGPad::kButtonRight);
    EXPECT_EQ(r.encounter, 0);
}

// A page that shows a record's lines, as the jump pages do.
template <typename Record>
struct RecordPage : debug::IDGSubMenu {
    // The record is held by reference, so a change made after the page is built shows at the next
    // draw. The record must outlive its page.
    explicit RecordPage(const Record& r) : record(r) {}
    const char* name() const override { return "JUMP"; }
    void draw(debug::DGMenuSystem&) override { record.draw(); }
    const Record& record;
};

TEST_F(DebugJumpTest, RecordsShowTheirChoicesByName)
{
    // Three sets of choices cover the first and last names of the kind and vehicle lines and all
    // three flag modes. Map and room are filled with zeros to two digits, so 5 shows as 05.
    DebugMapJumpRecord map;
    map.kind = 2;
    map.map = 5;
    map.room = 3;
    map.flagMode = DebugMapJumpRecord::kSustain;
    map.encounter = 1;
    map.vehicle = 6;
    RecordPage<DebugMapJumpRecord> mapPage(map);
    EXPECT_EQ(dgtest::drawPageLines(mapPage),
              (std::vector<std::string>{"printLine 0 2 WORLD    [ f ]", "printLine 1 2 MAP      [ 05 ]",
                                        "printLine 2 2 ROOM     [ 03 ]", "printLine 3 2 FLAG     [ SUSTAIN ]",
                                        "printLine 4 2 ENCOUNT  [ ON ]", "printLine 5 2 VEHICLE  [ BLACKWAYFOWL ]"}));
    map.kind = 3;
    map.map = 99;
    map.room = 0;
    map.flagMode = DebugMapJumpRecord::kAllOff;
    map.encounter = 0;
    map.vehicle = 1;
    EXPECT_EQ(dgtest::drawPageLines(mapPage),
              (std::vector<std::string>{"printLine 0 2 WORLD    [ x ]", "printLine 1 2 MAP      [ 99 ]",
                                        "printLine 2 2 ROOM     [ 00 ]", "printLine 3 2 FLAG     [ ALL OFF ]",
                                        "printLine 4 2 ENCOUNT  [ OFF ]", "printLine 5 2 VEHICLE  [ HOVER ]"}));
    map.kind = 0;
    map.flagMode = DebugMapJumpRecord::kAllOn;
    map.vehicle = 0;
    const std::vector<std::string> first = dgtest::drawPageLines(mapPage);
    EXPECT_EQ(first[0], "printLine 0 2 WORLD    [ t ]");
    EXPECT_EQ(first[3], "printLine 3 2 FLAG     [ ALL ON ]");
    EXPECT_EQ(first[5], "printLine 5 2 VEHICLE  [ - ]");

    DebugEventJumpRecord event;
    // Unlike the map number, the index is filled with spaces to three places: 7 shows as "[  7]"
    // and 999 fills the brackets.
    event.index = 7;
    event.encounter = 1;
    RecordPage<DebugEventJumpRecord> eventPage(event);
    EXPECT_EQ(dgtest::drawPageLines(eventPage),
              (std::vector<std::string>{"printLine 0 2 EVENT JUMP TO [  7]", "printLine 1 2 ENCOUNT : [ ON ]"}));
    event.index = 999;
    event.encounter = 0;
    EXPECT_EQ(dgtest::drawPageLines(eventPage),
              (std::vector<std::string>{"printLine 0 2 EVENT JUMP TO [999]", "printLine 1 2 ENCOUNT : [ OFF ]"}));
}

// An event jump also changes members, levels, equipment and the item bag, so these tests run on a
// real party with its master tables loaded from a scratch tree.
class EventJumpTest : public DebugJumpTest {
protected:
    void SetUp() override
    {
        DebugJumpTest::SetUp();
        // Abilities, magic and efficacy get one record each, since the tests check none of them;
        // the items are the standard set, which the bag test uses. All the files must be in the
        // tree before LoadMasterTables reads them.
        orvtool::AbilityDesc ability;
        ability.id = 1;
        orvtool::MagicDesc magic;
        magic.id = 1;
        orvtool::EfficacyTypeDesc efficacy;
        efficacy.records.push_back({});
        std::vector<orvtool::ItemDesc> items[4];
        partytest::StandardItems(items);
        ASSERT_TRUE(tree_.put("ability.bbd", orvtool::WriteAbilityTable({ability})));
        ASSERT_TRUE(tree_.put("magic_parameter.bbd", orvtool::WriteMagicTable({magic})));
        ASSERT_TRUE(tree_.put("efficacy.beld.lz", orvtool::WriteEfficacyFile({efficacy})));
        ASSERT_TRUE(tree_.put("item_parameter.pak.lz", orvtool::WriteItemFile(items)));
        ASSERT_TRUE(tree_.put("condition_parameter.bbd", orvtool::WriteFullConditionTable()));
        ASSERT_TRUE(tree_.put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain())));
        partytest::LoadMasterTables();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        ASSERT_TRUE(party.loadChainData());
        gpGetGameParameter()->initialize();
        // All fifteen characters start at level 1, so the level 12 that an entry gives is a
        // visible change.
        for (s32 c = 0; c < 15; ++c) gpGetGameParameter()->getCharacterRecord(c)->level = 1;
        party.initialize();
        // The five places are emptied before character 3 joins, so each test knows the old member
        // that a jump must remove or keep.
        for (u8 o = 0; o < 5; ++o) party.leave(party.getMember(o)->getCharacterId());
        party.join(3, -1);
    }
    void TearDown() override
    {
        // The tables go before the base class clears up. The tree is a member of the fixture, so
        // its files are still there at this point.
        partytest::UnloadAllTables();
        DebugJumpTest::TearDown();
    }
    // The ids in the order of the five places, with -1 for an empty one, so order and gaps are
    // compared too.
    std::vector<s32> members()
    {
        std::vector<s32> ids;
        pl::PlayerParty& party = pl::PlayerParty::instance();
        for (u8 o = 0; o < 5; ++o) ids.push_back(party.getMember(o)->getCharacterId());
        return ids;
    }
    orvtest::ScratchDataTree tree_{"orv-event-jump"};
};

TEST_F(EventJumpTest, MissingArchiveAndEmptyEntryAreRefusedWithThePartyKept)
{
    DebugEventJumpRecord r;
    // Read before the jump, as the later comparisons need the party as it was. The check that 3
    // stands first makes sure that an empty party is not being compared with itself.
    const std::vector<s32> before = members();
    r.execute();
    EXPECT_EQ(members(), before);
    EXPECT_EQ(before[0], 3);
    EXPECT_TRUE(world_.messages.empty());
    EXPECT_EQ(r.ready, 0);
    EXPECT_STREQ(r.refusal, "! NO EVENTJUMP.dat");

    // An archive with one entry of no bytes. It is reported as empty, although the entry reader
    // alone would call zero bytes truncated.
    ASSERT_TRUE(tree_.put("EVENTJUMP.dat", orvtool::EventJumpArchive({{}})));
    r.execute();
    EXPECT_EQ(r.ready, 0);
    EXPECT_STREQ(r.refusal, "! EMPTY ENTRY");
    EXPECT_EQ(members(), before);
    EXPECT_TRUE(world_.messages.empty());
}

TEST_F(EventJumpTest, EntrySetsTheWholeStartState)
{
    orvtool::EventJumpSpec s;
    s.mapFirst = "f01";
    s.mapSecond = "02";
    s.x = 3;
    s.y = 4;
    s.z = 5;
    // The amount is held between 0 and 9999999: this -5 becomes 0, and the 12345678 of the second
    // entry becomes 9999999.
    s.money = -5;
    // Level -1 leaves character 1 at the level it has, while character 2 is set to 12.
    s.members = {{1, -1, {-1, -1, -1, -1, -1}}, {2, 12, {-1, -1, -1, -1, -1}}};
    s.flags = {6, 987};
    s.vehicles = {{4, "f02_00", 10, 0, -10}};
    orvtool::EventJumpSpec rich = s;
    rich.money = 12345678;
    // Entry 0 is empty, so a jump that ignored the index would be refused instead of passing by
    // chance.
    ASSERT_TRUE(tree_.put("EVENTJUMP.dat", orvtool::EventJumpArchive({{}, orvtool::EventJumpEntryBytes(s),
                                                                        orvtool::EventJumpEntryBytes(rich)})));
    pl::PlayerParty& party = pl::PlayerParty::instance();
    const u8 keptLevel = party.getPlayer(1)->getLevel();

    DebugEventJumpRecord r;
    r.index = 1;
    r.encounter = 1;
    r.execute();
    EXPECT_EQ(r.ready, 1);
    EXPECT_EQ(members(), (std::vector<s32>{1, 2, -1, -1, -1}));  // 3 left
    EXPECT_EQ(party.getPlayer(1)->getLevel(), keptLevel);
    EXPECT_EQ(party.getPlayer(2)->getLevel(), 12);
    EXPECT_TRUE(evt::FlagManager::isOn(0, 6));
    EXPECT_TRUE(evt::FlagManager::isOn(0, 987));
    EXPECT_FALSE(evt::FlagManager::isOn(0, 7));
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 0u);

    // For the vehicle come its position (10) and its world (11), then the map name, the start
    // position and the encounter setting. The entry's vehicle id 4 is sent as it stands, and the 2
    // in message 11 is the world of "f02_00".
    EXPECT_EQ(world_.numbers(), (std::vector<u32>{10, 11, 0, 1, 7}));
    EXPECT_EQ(world_.find(10)->p1, 4);
    EXPECT_EQ(world_.find(10)->vector.x, 10 * 4096);
    EXPECT_EQ(world_.find(10)->vector.z, -10 * 4096);
    EXPECT_EQ(world_.find(11)->p1, 4);
    EXPECT_EQ(world_.find(11)->p2, 2);
    EXPECT_EQ(world_.find(0)->text, "f01_02");
    EXPECT_EQ(world_.find(1)->vector.y, 4 * 4096);
    EXPECT_EQ(world_.find(7)->p1, 0);

    // The same record jumps again with the party that the first jump left, so members 1 and 2 are
    // both old and new this time.
    r.index = 2;
    r.execute();
    EXPECT_EQ(gpGetGameParameter()->getMurnel(), 9999999u);
}

// A damaged archive, an index past its entries and an entry that fails its checks are refused
// before the party is touched: the page stays (not ready) and says why.
// Every old member leaves, the first and the last of the fifteen characters too; each listed
// item comes 50 times; each member's equipment is added to the bag once and then worn from the
// bag (not from a reservation).
TEST_F(EventJumpTest, ItemsAndEquipmentGoThroughTheBag)
{
    using namespace partytest;
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // With 3 already in, the party now holds the lowest and the highest character id, so a loop
    // that removes old members but misses either end leaves one behind.
    party.join(0, -1);
    party.join(14, -1);
    ASSERT_TRUE(party.isMember(0));
    ASSERT_TRUE(party.isMember(14));
    orvtool::EventJumpSpec s;
    s.mapFirst = "t01";
    s.mapSecond = "00";
    s.items = {kPotion, kRing};
    // Slot 3 is left at -1, so the jump has no armour to add or to put on.
    s.members = {{2, -1, {kSword, kShield, kHelmet, -1, kGauntlets}}};
    ASSERT_TRUE(tree_.put("EVENTJUMP.dat", orvtool::EventJumpArchive({orvtool::EventJumpEntryBytes(s)})));
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    // An item that is not in the bag has no entry, so a null result counts as 0.
    const auto count = [bag](s16 id) {
        const ItemBagEntry* e = bag->find(static_cast<u16>(id));
        return e ? static_cast<s32>(e->count) : 0;
    };
    ASSERT_EQ(count(kPotion), 0);

    DebugEventJumpRecord r;
    r.execute();
    ASSERT_EQ(r.ready, 1);
    EXPECT_FALSE(party.isMember(0));
    EXPECT_FALSE(party.isMember(3));
    EXPECT_FALSE(party.isMember(14));
    EXPECT_EQ(members(), (std::vector<s32>{2, -1, -1, -1, -1}));
    EXPECT_EQ(count(kPotion), 50);
    EXPECT_EQ(count(kRing), 50);
    const pl::Equipment& worn = party.getPlayer(2)->getEquipment();
    const s16 want[5] = {kSword, kShield, kHelmet, 0, kGauntlets};
    // Slot 3 is passed over because the entry names nothing for it, and the 0 in the table only
    // fills the place. The check after the loop asks just that no armour was put on.
    for (u32 slot : {0u, 1u, 2u, 4u}) EXPECT_EQ(worn.get(slot), want[slot]) << slot;
    EXPECT_NE(worn.get(3), kArmour);
    // One piece is added and the same piece is worn, so 1 - 1 leaves 0. A count of 1 would mean
    // that the equipment was worn without being taken from the bag. The ring is listed as an item
    // and not worn, so all 50 stay.
    for (s16 id : {kSword, kShield, kHelmet, kGauntlets}) EXPECT_EQ(count(id), 0) << id;
    EXPECT_EQ(count(kArmour), 0);
}

TEST_F(EventJumpTest, DamagedEntriesAreRefusedBeforeThePartyIsTouched)
{
    orvtool::EventJumpSpec good;
    good.mapFirst = "f01";
    good.mapSecond = "02";
    good.members = {{1, -1, {-1, -1, -1, -1, -1}}};
    orvtool::EventJumpSpec tooMany = good;
    // One more than the 128 items that an entry may hold; everything else in it is good.
    tooMany.items.assign(129, 1);
    std::vector<u8> cut = orvtool::EventJumpEntryBytes(good);
    // The last three bytes are missing, so the entry is good until the reader reaches its end.
    cut.resize(cut.size() - 3);
    ASSERT_TRUE(tree_.put("EVENTJUMP.dat", orvtool::EventJumpArchive({orvtool::EventJumpEntryBytes(tooMany), cut,
                                                                       orvtool::EventJumpEntryBytes(good)})));
    const std::vector<s32> before = members();
    struct Row {
        s32 index;
        const char* line;
    };
    DebugEventJumpRecord r;
    // The archive holds entries 0 to 2, so 3 is the first index past them. It is reported as
    // missing, while the two entries that fail their checks are reported as damaged.
    for (const Row& row : {Row{0, "! DAMAGED ENTRY"}, Row{1, "! DAMAGED ENTRY"}, Row{3, "! NO ENTRY"}}) {
        r.index = row.index;
        r.execute();
        EXPECT_EQ(r.ready, 0) << row.index;
        EXPECT_STREQ(r.refusal, row.line) << row.index;
        EXPECT_EQ(members(), before) << row.index;
        EXPECT_TRUE(world_.messages.empty()) << row.index;
    }
    // The record that was just refused three times jumps with a good entry: it becomes ready
    // again, its line is cleared and the old member is replaced.
    r.index = 2;
    r.execute();
    EXPECT_EQ(r.ready, 1);
    EXPECT_STREQ(r.refusal, "");
    EXPECT_EQ(members(), (std::vector<s32>{1, -1, -1, -1, -1}));

    // The archive is replaced after a jump that worked. The next jump must see the new bytes, and
    // ready must fall from 1 back to 0.
    ASSERT_TRUE(tree_.put("EVENTJUMP.dat", std::vector<u8>(64, 0x5A)));
    r.execute();
    EXPECT_EQ(r.ready, 0);
    EXPECT_STREQ(r.refusal, "! DAMAGED EVENTJUMP.dat");
}

// The field names each map it builds: a name starting with a kind letter becomes the page's
// starting selection; any other name leaves the last one.
TEST_F(DebugJumpTest, ABuiltMapsNameIsTheNextStartingSelection)
{
    struct Case {
        const char* name;
        s32 kind, map, room;
    };
    // The order of the rows matters: "q07_08" has no kind letter, so it must still show the values
    // of "x12_34" before it. "f01" has no room part and gives room 0, not the 34 left from before.
    const Case cases[] = {{"d05_02", 1, 5, 2}, {"x12_34", 3, 12, 34}, {"q07_08", 3, 12, 34}, {"f01", 2, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world::debugJumpSelectFromMapName(c.name);
        // A new record for each name, so the values can come only from the kept selection and not
        // from an earlier row's record.
        DebugMapJumpRecord r;
        r.loadSelection();
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.map, c.map);
        EXPECT_EQ(r.room, c.room);
    }
}

}  // namespace
