// Event flags of banks 0 and 1 between the flag manager and the block's packed area.
#include <gmock/gmock.h>

#include <random>
#include <set>

#include "tests/user/backup/save_fixture.h"

namespace {

// Sets flags in the flag manager, packs them into the game block and compares the packed area with
// expected bits or with the separate block writer. Only banks 0 and 1 reach the block; bank 2
// lives in the manager alone. Packing has to run before the block is read, and unpacking replaces
// the two saved banks while leaving bank 2 as it was.
constexpr std::size_t kArea = 9344;
constexpr std::size_t kAreaEnd = 9608;  // the tail byte 9606 and the unused 9607 included

// Every (offset, bit) that is set in the packed area.
std::set<std::pair<std::size_t, int>> setBits(const GameParameter& p)
{
    std::set<std::pair<std::size_t, int>> bits;
    for (std::size_t at = kArea; at < kAreaEnd; ++at)
        for (int bit = 0; bit < 8; ++bit)
            if (p.bytes()[at] & (1 << bit)) bits.insert({at, bit});
    return bits;
}

}  // namespace

using EventFlagPackingTest = SaveTest;

TEST_F(EventFlagPackingTest, EachFlagLandsOnItsByteAndBit)
{
    struct Case {
        u32 bank;
        s32 index;
        std::size_t offset;
        int bit;
    };
    // Flag i goes to bit i % 8 of byte i / 8 + i % 8, with bank 1 starting 131 bytes later. Flag
    // 999 is 124 * 8 + 7, so it lands on byte 131, bit 7; flag 0 of bank 1 shares that byte at bit
    // 0 without a clash.
    const Case cases[] = {
        {0, 0, kArea, 0},           {0, 1, kArea + 1, 1},       {0, 8, kArea + 1, 0},
        {0, 7, kArea + 7, 7},       {0, 999, kArea + 131, 7},   {1, 0, kArea + 131, 0},
        {1, 1, kArea + 132, 1},     {1, 998, kArea + 261, 6},   {1, 999, 9606, 7},
    };
    for (const Case& c : cases) {
        evt::FlagManager::clearAll();
        evt::FlagManager::set(c.bank, c.index);
        gpGetGameParameter()->packEventFlags();
        const std::set<std::pair<std::size_t, int>> expected = {{c.offset, c.bit}};
        // Compares the whole set, so a stray bit elsewhere in the area fails as well as a missing
        // one.
        EXPECT_EQ(setBits(*gpGetGameParameter()), expected) << "bank " << c.bank << " flag " << c.index;
    }
}

TEST_F(EventFlagPackingTest, PackingClearsStaleBitsAndIgnoresBank2)
{
    GameParameterImage& image = gpGetGameParameter()->image();
    for (std::size_t i = 0; i < sizeof image.eventFlags; ++i) image.eventFlags[i] = 0xFF;
    // The tail is a separate field and holds just one flag, 999 of bank 1 (131 + 124 + 7 = 262,
    // offset 9606), so it needs its own stale value.
    image.eventFlagsTail = 0xFF;
    evt::FlagManager::set(2, 5);
    gpGetGameParameter()->packEventFlags();
    EXPECT_TRUE(setBits(*gpGetGameParameter()).empty());
}

TEST_F(EventFlagPackingTest, RandomFlagSetsRoundTripThroughTheBlockAndTheWriter)
{
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(12345);
    for (int round = 0; round < 4; ++round) {
        evt::FlagManager::clearAll();
        std::vector<u8> written = gameparamtool::NewGameBlock();
        std::set<std::pair<u32, s32>> flags;
        // Duplicate draws merge in the set, so a round may hold fewer than 300 flags.
        for (int n = 0; n < 300; ++n) flags.insert({rng() % 2, static_cast<s32>(rng() % 1000)});
        // Makes sure that the tail byte is used in every round.
        flags.insert({1, 999});
        for (auto [bank, index] : flags) {
            evt::FlagManager::set(bank, index);
            gameparamtool::PutEventFlag(written, bank, static_cast<u32>(index));
        }
        evt::FlagManager::set(2, 17);
        gpGetGameParameter()->packEventFlags();
        const u8* packed = gpGetGameParameter()->bytes();
        for (std::size_t at = kArea; at < kAreaEnd; ++at) ASSERT_EQ(packed[at], written[at]) << at;

        // The manager is emptied first, so the flags found afterwards can only come from the
        // block.
        evt::FlagManager::clearAll();
        evt::FlagManager::set(0, 3);  // cleared by the unpacking unless saved
        evt::FlagManager::set(2, 17);
        gpGetGameParameter()->unpackEventFlags();
        for (u32 bank = 0; bank < 2; ++bank)
            for (s32 i = 0; i < 1000; ++i)
                ASSERT_EQ(evt::FlagManager::isOn(bank, i), flags.count({bank, i}) == 1) << bank << ":" << i;
        EXPECT_TRUE(evt::FlagManager::isOn(2, 17));  // bank 2 is not saved
    }
}
