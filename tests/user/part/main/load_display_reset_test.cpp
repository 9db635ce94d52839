// The reset before the completed game is saved: every record it names is given its own value
// first, so a record cleared in another's place, or one left out, shows.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "tests/user/character/player/party_fixture.h"
#include "user/part/main/load_display_part.h"

namespace {

constexpr s32 kFlagGameCleared = 987;

class NewJourneyResetTest : public partytest::PartyTest {
protected:
    // Character 3 learns one white and one black spell at level 1.
    void customise() override { chain.learn[3] = {{1, 4001}, {1, 4502}}; }
    void TearDown() override
    {
        evt::FlagManager::clear(0, kFlagGameCleared);
        partytest::PartyTest::TearDown();
    }
};

struct Range {
    u32 from, to;  // [from, to)
};

// The bytes the reset writes 0 to, between the moon ship's offset and the battle block.
constexpr Range kCleared[] = {
    {9024, 9040},  // location name
    {9040, 9052},  // location position
    {9052, 9058},  // location direction
    {9060, 9156},  // vehicle positions, slots 0-7
    {9156, 9204},  // vehicle directions, slots 0-7
    {9208, 9214},  // vehicle flags 0-5 (flag 2 is set below)
    {9216, 9232},  // return name
    {9232, 9244},  // return position
    {9244, 9250},  // return direction
    {9250, 9251},  // record byte
    {9251, 9283},  // pair names
    {9284, 9308},  // pair positions
    {9308, 9320},  // pair directions
    {9320, 9332},  // record word
};
constexpr u32 kVehicleFlagTwo = 9210;
constexpr u32 kCheckedFrom = 9004, kCheckedTo = 9340;

bool cleared(u32 at)
{
    for (const Range& r : kCleared)
        if (at >= r.from && at < r.to) return true;
    return false;
}

TEST_F(NewJourneyResetTest, ClearsTheWorldRecordsByteForByteAndSetsVehicleFlagTwo)
{
    GameParameter& gp = *gpGetGameParameter();
    u8* block = gp.bytes();
    // Every byte gets a value of its own, never 0 and never 1; the tags stay.
    for (u32 at = kCheckedFrom; at < kCheckedTo; ++at) block[at] = static_cast<u8>(at % 250 + 2);
    std::memcpy(block + 9020, "WRLD", 4);
    std::memcpy(block + 9204, "VSTY", 4);
    std::memcpy(block + 9332, "BTTL", 4);
    const std::vector<u8> before(block, block + gp::kBlockSize);

    evt::FlagManager::set(0, kFlagGameCleared);
    part::ldpResetForNewJourney();

    for (u32 at = kCheckedFrom; at < kCheckedTo; ++at) {
        SCOPED_TRACE(at);
        if (at == kVehicleFlagTwo)
            EXPECT_EQ(block[at], 1);
        else if (cleared(at))
            EXPECT_EQ(block[at], 0);
        else
            EXPECT_EQ(block[at], before[at]);  // tags, unused bytes, moon ship, battle block
    }
}

TEST_F(NewJourneyResetTest, LeaderCharactersAndCreatureGoBackToANewJourney)
{
    GameParameter& gp = *gpGetGameParameter();
    gp.setLeaderId(4);
    pl::Player* p = player(3);
    p->setLevel(30);
    for (s32 id : {4001, 4010, 4502, 4520, 4805, 1502}) {
        p->learnMagic(id);
        ASSERT_TRUE(p->getAbilityFlags().test(id)) << id;
    }
    p->getConditions().set(5);
    p->getConditions().set(33);
    player(7)->setLevel(12);
    player(7)->getConditions().set(6);

    CustomCreatureRecord& creature = *gp.getCustomCreature();
    std::memcpy(creature.name, u"Rexley", 12);
    creature.value26 = 11;
    creature.value30 = 12;
    std::memset(creature.block32, 13, sizeof creature.block32);
    creature.value40 = 14;
    creature.value84 = 15;
    creature.value144 = 16;
    std::memcpy(creature.comment, u"brave", 10);

    evt::FlagManager::set(0, kFlagGameCleared);
    part::ldpResetForNewJourney();

    EXPECT_EQ(gp.getLeaderId(), 0u);
    for (u32 c = 0; c < 15; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(player(c)->getLevel(), 1);
        EXPECT_EQ(player(c)->getConditions(), common::ConditionSet());
    }
    // Only the spells character 3's learning table names stay; summons 1501-1504 are kept.
    const std::pair<s32, bool> spells[] = {{4001, true}, {4010, false}, {4502, true},
                                           {4520, false}, {4805, false}, {1502, true}};
    for (auto [id, kept] : spells) EXPECT_EQ(p->getAbilityFlags().test(id), kept) << id;

    EXPECT_EQ(std::u16string(creature.name, 4), u"Pico");
    EXPECT_EQ(creature.name[4], 0);
    EXPECT_EQ(u32{creature.value26}, 0u);
    EXPECT_EQ(u8{creature.value30}, 0);
    for (u8 b : creature.block32) EXPECT_EQ(b, 0);
    EXPECT_EQ(u32{creature.value40}, 0u);
    EXPECT_EQ(u32{creature.value84}, 0u);
    EXPECT_EQ(u8{creature.value144}, 0);
    EXPECT_EQ(creature.comment[0], 0);
}

}  // namespace
