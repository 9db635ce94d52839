// The party's debug pages as the debug text layer shows them, driven with the pad: the item
// page's ids, counts and money, the ability page's type, the level page's values and the decant
// page with its learned list, three to a line.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/user/character/player/party_fixture.h"
#include "tests/user/world/debug/page_screen.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/world/debug/party/party_pages.h"

using namespace partytest;

namespace {

using debug::IDGPad;
using dgtest::PageScreen;

// Drives the party's debug pages with pad presses and compares the whole picture of the last frame
// with one drawn from the expected lines. Each test first sets up the state its page reads, then
// steps frames and calls shows(), so a wrong or extra line anywhere on the page fails it. The
// fixture starts from an empty party; the decant fixture adds its own items and efficacy records
// on top.
class PartyPagesScreenTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // A fatal failure here makes gtest skip the test body, which could not draw.
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) party().placeAt(static_cast<u32>(-1), o);
        for (u32 c = 0; c < 15; ++c) player(c)->setActive(false);
    }
    void TearDown() override
    {
        OS_ShutdownGlyphAtlases();
        PartyTest::TearDown();
    }
};

TEST_F(PartyPagesScreenTest, ItemPageShowsItsIdCountsAndMoney)
{
    gpGetGameParameter()->setMurnel(1234);
    world::WDMItem page;
    PageScreen screen(page);
    // shows() compares against the last frame drawn, so one has to be drawn before the first
    // check.
    screen.frame();
    EXPECT_TRUE(screen.shows({"ITEM [ 5001 ]", "NUM  [ 0 ]", "DELETE NUM  [ 0 ]", "ITEM ALL ON", "ITEM Normal Clear ON",
                              "ITEM Imporatnt Clear ON", "MURNEL 1234", "MURNEL FULL", "MURNEL EMPLTY"},
                             2));
    // LEFT at the lowest value wraps to the highest: the id goes from 5001 to 10000, and the
    // delete count below from 0 to 99.
    screen.frame({IDGPad::kButtonLeft});
    ASSERT_TRUE(screen.toLine(1));
    for (int i = 0; i < 3; ++i) screen.frame({IDGPad::kButtonRight});
    ASSERT_TRUE(screen.toLine(2));
    screen.frame({IDGPad::kButtonLeft});
    EXPECT_TRUE(screen.shows({"ITEM [ 10000 ]", "NUM  [ 3 ]", "DELETE NUM  [ 99 ]", "ITEM ALL ON",
                              "ITEM Normal Clear ON", "ITEM Imporatnt Clear ON", "MURNEL 1234", "MURNEL FULL",
                              "MURNEL EMPLTY"},
                             2));
}

TEST_F(PartyPagesScreenTest, AbilityPageShowsItsTypeAndGroups)
{
    ASSERT_NE(party().join(2, 0), nullptr);
    world::WDMAbility page;
    PageScreen screen(page);
    screen.frame();
    const char* groups[] = {"NORMAL", "WHITE", "BLACK", "SUMMON", "SONG", "NINJUTSU", "blank.."};
    std::vector<std::string> lines = {"[Lyse]", "TYPE:[Learn]"};
    lines.insert(lines.end(), std::begin(groups), std::end(groups));
    EXPECT_TRUE(screen.shows(lines));
    ASSERT_TRUE(screen.toLine(1));
    screen.frame({IDGPad::kButtonRight});
    lines[1] = "TYPE:[Forget]";
    EXPECT_TRUE(screen.shows(lines));
}

// The level line shows the page's own value; experience, HP and MP are the member's.
TEST_F(PartyPagesScreenTest, LevelPageShowsTheMembersValues)
{
    pl::Player* p = party().join(2, 0);
    ASSERT_NE(p, nullptr);
    // The two numbers of each pair differ so that the page can be seen to print the first, 30 and
    // 12.
    p->getHp() = {30, 40};
    p->getMp() = {12, 20};
    world::WDMLevel page;
    PageScreen screen(page);
    ASSERT_TRUE(screen.toLine(2));
    const s32 exp = p->getExp();
    screen.frame({IDGPad::kButtonRight});
    ASSERT_EQ(p->getExp(), exp + 1);
    ASSERT_EQ(p->getLevel(), 1);
    EXPECT_TRUE(screen.shows({"[Lyse]", "Lv  : 1", "Exp : " + std::to_string(exp + 1), "LV MAX", "HP : 30", "MP : 12"}));
    ASSERT_TRUE(screen.toLine(1));
    // LEFT takes the page's level from 1 round to 99 while Exp stays at exp + 1: changing the
    // number alone leaves the member's experience as it was.
    screen.frame({IDGPad::kButtonLeft});
    EXPECT_TRUE(screen.shows({"[Lyse]", "Lv  : 99", "Exp : " + std::to_string(exp + 1), "LV MAX", "HP : 30", "MP : 12"}));
}

// Decants 9104-9107 teach abilities 40-43.
class DecantScreenTest : public PartyPagesScreenTest {
protected:
    void customise() override
    {
        for (s16 i = 0; i < 4; ++i) {
            ItemDesc decant = Item(28, static_cast<s16>(9104 + i));
            // The efficacy id ties an item to its ability: 9105 has efficacy 51, whose record in
            // SetUp ends in 41, the ability shown as Medicine.
            decant.efficacyId = static_cast<s16>(50 + i);
            items[3].push_back(decant);
        }
    }
    void SetUp() override
    {
        PartyPagesScreenTest::SetUp();
        put("efficacy.beld.lz",
            orvtool::WriteEfficacyFile({{16, {{10, 500, 20, 0}, {50, 0, 0, 40}, {51, 0, 0, 41}, {52, 0, 0, 42},
                                              {53, 0, 0, 43}}}}));
        // The table is a singleton, so it is dropped and read again to take in the file just put.
        common::EfficacyData::instance().unload();
        common::EfficacyData::instance().load();
    }
};

// Learned decants in cells of 32 characters, three to a line from line 7 at column 1 (the
// picture ends after 40 cells, so only the start of the third cell shows).
TEST_F(DecantScreenTest, DecantPageListsTheLearnedThreeToALine)
{
    world::WDMDecant page;
    PageScreen screen(page);
    for (int i = 0; i < 3; ++i) screen.frame({IDGPad::kButtonRight});  // 1, 2, 3, 5
    ASSERT_EQ(page.character(), 5);
    ASSERT_TRUE(screen.toLine(3));
    screen.frame({IDGPad::kButtonDecide});  // "Use All Decant Item"
    ASSERT_TRUE(screen.toLine(2));
    // One press on the Reset line moves the Use line to 9105 as well, since both show the same
    // selection.
    screen.frame({IDGPad::kButtonRight});
    const auto cell = [](const char* text) {
        std::string s(text);
        s.resize(32, ' ');
        return s;
    };
    EXPECT_TRUE(screen.shows({"[Pico]", "Use Decant Item :[9105][ Medicine ]", "Reset Decant Item :[9105][ Medicine ]",
                              "Use All Decant Item", "Reset All Decant Item", "Decant Lv :[4]", "Learning List"},
                             0,
                             {{7, 1, cell("[00]Song") + cell("[01]Medicine") + cell("[02]Hide")},
                              {8, 1, cell("[03]TwinMagic")}}));
}

}  // namespace
