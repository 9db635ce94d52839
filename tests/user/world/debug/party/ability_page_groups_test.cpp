// The party debug page "ABILITY" on a member: decide on a group line (2-7) learns the whole
// group in the "Learn" mode (the school's command and its spells, or every normal ability)
// and forgets it in the "Forget" mode, with the decide sound; forgetting the normal
// abilities keeps those the character's own learning list holds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/character/player/party_fixture.h"
#include "user/menu/menu_sound.h"
#include "user/world/debug/party/party_pages.h"

using namespace partytest;

namespace {

using debug::IDGPad;

std::vector<std::pair<u32, u32>> g_sounds;
void recordSound(u32 archive, u32 index) { g_sounds.emplace_back(archive, index); }

constexpr u32 kCharacter = 2;
constexpr s32 kListedNormal = 40;  // in character 2's learning list

class AbilityGroupsTest : public PartyTest {
protected:
    void customise() override
    {
        chain.learn[kCharacter] = {{1, kListedNormal}, {3, 4002}};
        // The white and black groups run past the standard records.
        for (auto [first, last] : {std::pair{4021, 4027}, std::pair{4521, 4529}}) {
            for (s32 id = first; id <= last; ++id) {
                orvtool::AbilityDesc a;
                a.id = static_cast<u32>(id);
                a.flags = 0x3 | 0x200;
                a.allowed = ~u64{0};
                abilities.push_back(a);
            }
        }
    }
    void SetUp() override
    {
        PartyTest::SetUp();
        for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) party().placeAt(static_cast<u32>(-1), o);
        for (u32 c = 0; c < 15; ++c) player(c)->setActive(false);
        ASSERT_NE(party().join(kCharacter, 0), nullptr);
        g_sounds.clear();
        menuSetSoundHook(recordSound);
    }
    void TearDown() override
    {
        menuSetSoundHook(nullptr);
        PartyTest::TearDown();
    }
    void decide(s32 line)
    {
        dgtest::ScriptPad pad;
        pad.press(IDGPad::kButtonB);
        page_.input(line, &pad);
    }
    void flipMode()
    {
        dgtest::ScriptPad pad;
        pad.press(IDGPad::kButtonLeft);
        page_.input(1, &pad);
    }
    static bool learned(s32 id) { return player(kCharacter)->getAbilityFlags().test(id); }

    world::WDMAbility page_;
};

TEST_F(AbilityGroupsTest, EachGroupLineLearnsAndForgetsItsGroup)
{
    // Line, the group's command ability, and two of its spells (first and last of the group).
    const struct {
        s32 line;
        s32 command;
        s32 first, last;
    } groups[] = {{3, 6, 4001, 4027}, {4, 5, 4501, 4529}, {5, 13, 1501, 1516}, {6, 18, 4801, 4808}, {7, 83, 4901, 4909}};
    for (const auto& g : groups) {
        SCOPED_TRACE(g.line);
        EXPECT_FALSE(learned(g.first));
        g_sounds.clear();
        decide(g.line);
        EXPECT_TRUE(learned(g.command));
        EXPECT_TRUE(learned(g.first));
        EXPECT_TRUE(learned(g.last));
        EXPECT_EQ(g_sounds, (std::vector<std::pair<u32, u32>>{{0, 1}}));
        // Only its own group: the next group's first spell is still unknown.
        if (g.line < 7) {
            EXPECT_FALSE(learned(groups[g.line - 2].first));
        }
        // A member keeps at most four school commands: each group is forgotten before the next.
        flipMode();
        ASSERT_EQ(page_.mode(), world::WDMAbility::kForget);
        decide(g.line);
        EXPECT_FALSE(learned(g.command));
        EXPECT_FALSE(learned(g.first));
        EXPECT_FALSE(learned(g.last));
        flipMode();
    }
}

TEST_F(AbilityGroupsTest, ForgettingTheNormalAbilitiesKeepsTheCharactersOwnList)
{
    decide(2);
    for (s32 id : {1, kListedNormal, 128, 255}) EXPECT_TRUE(learned(id)) << id;
    EXPECT_FALSE(learned(4001)) << "the schools stay as they were";
    flipMode();
    g_sounds.clear();
    decide(2);
    for (s32 id : {1, 128, 255}) EXPECT_FALSE(learned(id)) << id;
    EXPECT_TRUE(learned(kListedNormal)) << "listed in the character's learning list";
    EXPECT_EQ(g_sounds, (std::vector<std::pair<u32, u32>>{{0, 1}}));
}

}  // namespace
