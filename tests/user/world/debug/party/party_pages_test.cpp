// The party's debug pages on a loaded party: the item page's ranges and money, the
// condition page's HP rules, the decant page's characters and items, the level page's
// experience steps, and member selection over empty orders.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/system/debug/dg_test_doubles.h"
#include "tests/user/character/player/party_fixture.h"
#include "tests/user/character/player/staged_characters.h"
#include "tests/user/world/debug/page_driver.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/menu/menu_sound.h"
#include "user/world/debug/party/party_pages.h"

using namespace partytest;

namespace {

using debug::IDGPad;

class HoldPad : public dgtest::ScriptPad {
public:
    HoldPad(std::initializer_list<u32> pressed, std::initializer_list<u32> held)
    {
        for (u32 b : pressed) press(b);
        for (u32 b : held) held_ |= 1u << b;
    }
    bool isButton(u32 button, u32 mode) const override
    {
        if (mode == kHold && (held_ & (1u << button))) return true;
        return ScriptPad::isButton(button, mode);
    }

private:
    u32 held_ = 0;
};

void input(debug::IDGSubMenu& page, s32 line, std::initializer_list<u32> pressed,
           std::initializer_list<u32> held = {})
{
    HoldPad pad(pressed, held);
    page.input(line, &pad);
}

std::vector<std::pair<u32, u32>> g_sounds;
void recordSound(u32 archive, u32 index) { g_sounds.emplace_back(archive, index); }

class PartyPagesTest : public PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // An empty party: every test joins the members it needs.
        for (u8 o = 0; o < pl::PlayerParty::kMemberCount; ++o) party().placeAt(static_cast<u32>(-1), o);
        for (u32 c = 0; c < 15; ++c) player(c)->setActive(false);
        g_sounds.clear();
        menuSetSoundHook(recordSound);
    }
    void TearDown() override
    {
        menuSetSoundHook(nullptr);
        PartyTest::TearDown();
    }
};

// ---- ITEM

TEST_F(PartyPagesTest, ItemIdWrapsAndStepsByHeldKey)
{
    world::WDMItem page;
    EXPECT_EQ(page.itemId(), 5001);
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.itemId(), 10000);  // LEFT at 5001
    input(page, 0, {IDGPad::kButtonRight});
    EXPECT_EQ(page.itemId(), 5001);  // RIGHT at 10000
    struct Case {
        std::initializer_list<u32> held;
        s32 step;
    };
    const Case cases[] = {{{IDGPad::kButtonX}, 10},
                          {{IDGPad::kButtonY}, 100},
                          {{IDGPad::kButtonR}, 1000},
                          {{IDGPad::kButtonX, IDGPad::kButtonR}, 10},
                          {{IDGPad::kButtonX, IDGPad::kButtonY}, 10},
                          {{IDGPad::kButtonY, IDGPad::kButtonR}, 100},
                          {{}, 1}};
    for (const Case& c : cases) {
        const s32 before = page.itemId();
        input(page, 0, {IDGPad::kButtonRight}, c.held);
        EXPECT_EQ(page.itemId() - before, c.step);
    }
}

TEST_F(PartyPagesTest, ItemDecideWithCountZeroAddsOneAndCountsStayInRange)
{
    world::WDMItem page;
    for (s32 i = 0; i < 4; ++i) input(page, 0, {IDGPad::kButtonRight}, {IDGPad::kButtonR});
    ASSERT_EQ(page.itemId(), kKey);
    input(page, 0, {IDGPad::kButtonB});
    EXPECT_EQ(page.count(), 1);
    ASSERT_NE(bag()->findImportant(kKey), nullptr);
    EXPECT_EQ(g_sounds, (std::vector<std::pair<u32, u32>>{{0, 1}}));

    input(page, 1, {IDGPad::kButtonLeft});
    input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.count(), 0);  // no wrap below 0
    for (s32 i = 0; i < 120; ++i) input(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(page.count(), 99);  // nor above 99
    input(page, 2, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.deleteCount(), 99);  // the delete count wraps
    input(page, 2, {IDGPad::kButtonRight});
    EXPECT_EQ(page.deleteCount(), 0);
}

TEST_F(PartyPagesTest, MoneyStaysWithinTheGamesLimit)
{
    world::WDMItem page;
    GameParameter* gp = gpGetGameParameter();
    gp->setMurnel(5);
    input(page, 7, {IDGPad::kButtonB});
    EXPECT_EQ(gp->getMurnel(), 9999999u);
    input(page, 6, {IDGPad::kButtonRight}, {IDGPad::kButtonY});
    EXPECT_EQ(gp->getMurnel(), 9999999u);
    input(page, 6, {IDGPad::kButtonLeft}, {IDGPad::kButtonY});
    EXPECT_EQ(gp->getMurnel(), 9998999u);
    input(page, 6, {IDGPad::kButtonLeft}, {IDGPad::kButtonX});
    EXPECT_EQ(gp->getMurnel(), 9998899u);
    input(page, 6, {IDGPad::kButtonRight}, {IDGPad::kButtonX, IDGPad::kButtonY});  // Y's step first
    EXPECT_EQ(gp->getMurnel(), 9999899u);
    input(page, 6, {IDGPad::kButtonLeft}, {IDGPad::kButtonX, IDGPad::kButtonY});
    EXPECT_EQ(gp->getMurnel(), 9998899u);
    input(page, 6, {IDGPad::kButtonLeft});
    EXPECT_EQ(gp->getMurnel(), 9998898u);
    input(page, 8, {IDGPad::kButtonB});
    EXPECT_EQ(gp->getMurnel(), 0u);
    input(page, 6, {IDGPad::kButtonLeft});
    EXPECT_EQ(gp->getMurnel(), 0u);
    EXPECT_EQ(dgtest::drawPageLines(page)[6], "printLine 6 2 MURNEL 0");
}

// ---- CONDITION

TEST_F(PartyPagesTest, DeathAndNearDeathWithHpMaxOne)
{
    pl::Player* p = party().join(2, 0);
    ASSERT_NE(p, nullptr);
    p->getHp() = {1, 1};
    world::WDMCondition page;
    input(page, 10, {IDGPad::kButtonB});  // DEATH on
    EXPECT_TRUE(p->getConditions().test(9));
    EXPECT_EQ(p->getHp().current, 0);
    input(page, 10, {IDGPad::kButtonB});  // DEATH off: max / 2 is 0, so 1
    EXPECT_FALSE(p->getConditions().test(9));
    EXPECT_EQ(p->getHp().current, 1);

    p->getHp() = {30, 40};
    input(page, 9, {IDGPad::kButtonB});  // NEAR DEATH on: 1 HP
    EXPECT_TRUE(p->getConditions().test(10));
    EXPECT_EQ(p->getHp().current, 1);
    input(page, 9, {IDGPad::kButtonB});  // off: full
    EXPECT_EQ(p->getHp().current, 40);
    input(page, 10, {IDGPad::kButtonB});
    input(page, 10, {IDGPad::kButtonB});
    EXPECT_EQ(p->getHp().current, 20);

    // Lines 1-8 flip conditions 3, 4, 5, 6, 7, 8, 12 and 15.
    const s32 expected[8] = {3, 4, 5, 6, 7, 8, 12, 15};
    for (s32 line = 1; line <= 8; ++line) {
        input(page, line, {IDGPad::kButtonB});
        EXPECT_TRUE(p->getConditions().test(expected[line - 1])) << line;
    }
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    EXPECT_EQ(lines[0], "printLine 0 2 CHARACTER( 0 )[ Lyse ]");
    EXPECT_EQ(lines[7], "printLine 7 2 PORKIE         [ * ]");
    EXPECT_EQ(lines[10], "printLine 10 2 DEATH          [   ]");

    // An order without a member: nothing changes and the lines show "-".
    input(page, 0, {IDGPad::kButtonRight});
    input(page, 3, {IDGPad::kButtonB});
    EXPECT_EQ(dgtest::drawPageLines(page)[3], "printLine 3 2 SILENCE        [ - ]");
    input(page, 0, {IDGPad::kButtonLeft});
    input(page, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.order(), 4u);  // wraps
}

// ---- DECANT

TEST_F(PartyPagesTest, DecantSkipsTheAlternativeFormsAndTheGapsInTheItemIds)
{
    world::WDMDecant page;
    input(page, 5, {});
    EXPECT_EQ(page.character(), 1);  // 0 is passed over at once
    EXPECT_EQ(page.itemId(), 9104);  // 0 stands for the first decant
    struct Case {
        s32 from;
        u32 button;
        s32 to;
    };
    const Case characters[] = {{3, IDGPad::kButtonRight, 5}, {5, IDGPad::kButtonLeft, 3},
                               {1, IDGPad::kButtonLeft, 14}, {14, IDGPad::kButtonRight, 1}};
    for (const Case& c : characters) {
        while (page.character() != c.from) input(page, 0, {IDGPad::kButtonRight});
        input(page, 0, {c.button});
        EXPECT_EQ(page.character(), c.to) << c.from;
    }
    const Case items[] = {{9122, IDGPad::kButtonRight, 9136}, {9136, IDGPad::kButtonLeft, 9122},
                          {9104, IDGPad::kButtonLeft, 9166}, {9166, IDGPad::kButtonRight, 9104},
                          {9155, IDGPad::kButtonRight, 9158}, {9143, IDGPad::kButtonRight, 9145}};
    for (const Case& c : items) {
        while (page.itemId() != c.from) input(page, 1, {IDGPad::kButtonRight});
        input(page, 2, {c.button});
        EXPECT_EQ(page.itemId(), c.to) << c.from;
    }
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 [Aren]");
}

TEST_F(PartyPagesTest, CharacterNames)
{
    struct Case {
        s32 character;
        bool active;
        const char* shortName;
        const char* fullName;
    };
    const Case cases[] = {{0, true, "Aren", "Young Aren"},   {1, true, "Aren", "Aren"},
                          {4, true, "Pico", "Pico Hatchling"}, {5, false, "DISABLE", "Pico"},
                          {14, true, "Vessa", "Vessa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        pl::Player* p = player(static_cast<u32>(c.character));
        p->setActive(c.active);
        char name[world::kWdmNameCapacity];
        world::wdmCharacterShortName(p, name);
        EXPECT_STREQ(name, c.shortName);
        world::wdmCharacterFullName(p, name);
        EXPECT_STREQ(name, c.fullName);
    }
    char name[world::kWdmNameCapacity];
    world::wdmCharacterFullName(pl::PlayerParty::nullPlayer(), name);
    EXPECT_STREQ(name, "INVALID");
}

// Decant 9104 teaches ability 40 through efficacy 50.
class DecantPagesTest : public PartyPagesTest {
protected:
    static constexpr s32 kTaught = 40;
    void customise() override
    {
        ItemDesc decant = Item(28, 9104);
        decant.efficacyId = 50;
        items[3].push_back(decant);
    }
    void SetUp() override
    {
        PartyPagesTest::SetUp();
        put("efficacy.beld.lz", orvtool::WriteEfficacyFile({{16, {{10, 500, 20, 0}, {50, 0, 0, kTaught}}}}));
        common::EfficacyData::instance().unload();
        common::EfficacyData::instance().load();
    }
};

TEST_F(DecantPagesTest, LearningTeachesThePartnerAndForgettingLowersOnlyTheOwnCount)
{
    pl::Player* four = player(4);
    pl::Player* five = player(5);
    world::WDMDecant::learn(four, 9104);
    EXPECT_TRUE(four->getAbilityFlags().test(kTaught));
    EXPECT_TRUE(five->getAbilityFlags().test(kTaught));
    EXPECT_EQ(four->getRecordByte1(), 1);
    EXPECT_EQ(five->getRecordByte1(), 0);
    world::WDMDecant::learn(four, 9104);  // learned already: nothing
    EXPECT_EQ(four->getRecordByte1(), 1);
    five->getRecordByte1() = 3;
    world::WDMDecant::forget(four, 9104);
    EXPECT_FALSE(four->getAbilityFlags().test(kTaught));
    EXPECT_FALSE(five->getAbilityFlags().test(kTaught));
    EXPECT_EQ(four->getRecordByte1(), 0);
    EXPECT_EQ(five->getRecordByte1(), 3);
    world::WDMDecant::forget(four, 9104);  // not learned: the count stays at 0
    EXPECT_EQ(four->getRecordByte1(), 0);
    world::WDMDecant::learn(four, 9105);  // no record: skipped
    EXPECT_EQ(four->getRecordByte1(), 0);

    // The page's learned list: one entry on line 7.
    world::WDMDecant page;
    while (page.character() != 5) input(page, 0, {IDGPad::kButtonRight});
    input(page, 1, {IDGPad::kButtonB});
    EXPECT_TRUE(five->getAbilityFlags().test(kTaught));
    const std::vector<std::string> lines = dgtest::drawPageLines(page);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[5], "printLine 5 0 Decant Lv :[4]");
    EXPECT_EQ(lines[7], "printLine 7 1 [00]Song                        ");
}

// ---- LEVEL, and member selection on the member pages

TEST_F(PartyPagesTest, ExperienceStepsByHeldKeys)
{
    pl::Player* p = party().join(3, 1);
    ASSERT_NE(p, nullptr);
    world::WDMLevel page;
    struct Case {
        std::initializer_list<u32> held;
        s32 step;
    };
    const Case cases[] = {{{}, 1},
                          {{IDGPad::kButtonX}, 100},
                          {{IDGPad::kButtonY}, 10000},
                          {{IDGPad::kButtonX, IDGPad::kButtonY}, 1000000}};
    for (const Case& c : cases) {
        const s32 before = p->getExp();
        input(page, 2, {IDGPad::kButtonRight}, c.held);
        EXPECT_EQ(p->getExp() - before, c.step);
    }
    // The page's level follows the member's when the experience changed it.
    EXPECT_EQ(page.level(), p->getLevel());
    EXPECT_GT(page.level(), 1);
    input(page, 2, {IDGPad::kButtonLeft}, {IDGPad::kButtonX, IDGPad::kButtonY});
    EXPECT_EQ(p->getExp(), 10101);

    // HP wraps within 0..max.
    p->getHp().current = 0;
    input(page, 4, {IDGPad::kButtonLeft});
    EXPECT_EQ(p->getHp().current, p->getHp().maximum);
    // HP and MP step by 10 with X, by 100 with Y, X's step taken when both are held.
    ASSERT_GT(p->getHp().maximum, 200);
    ASSERT_GT(p->getMp().maximum, 20);
    p->getHp().current = 0;
    p->getMp().current = 0;
    input(page, 4, {IDGPad::kButtonRight}, {IDGPad::kButtonY});
    EXPECT_EQ(p->getHp().current, 100);
    input(page, 4, {IDGPad::kButtonRight}, {IDGPad::kButtonX, IDGPad::kButtonY});
    EXPECT_EQ(p->getHp().current, 110);
    input(page, 5, {IDGPad::kButtonRight}, {IDGPad::kButtonY, IDGPad::kButtonX});
    EXPECT_EQ(p->getMp().current, 10);
}

TEST_F(PartyPagesTest, MemberPagesStepOverEmptyOrders)
{
    ASSERT_NE(party().join(1, 0), nullptr);
    ASSERT_NE(party().join(6, 2), nullptr);
    world::WDMLevel level;
    world::WDMAbility ability;
    world::WDMPartyCharacter model;
    for (debug::IDGSubMenu* page : {static_cast<debug::IDGSubMenu*>(&level), static_cast<debug::IDGSubMenu*>(&ability),
                                    static_cast<debug::IDGSubMenu*>(&model)}) {
        SCOPED_TRACE(page->name());
        auto order = [&] {
            return page == &level ? level.order() : page == &ability ? ability.order() : model.order();
        };
        input(*page, 0, {IDGPad::kButtonRight});
        EXPECT_EQ(order(), 2);
        input(*page, 0, {IDGPad::kButtonRight});
        EXPECT_EQ(order(), 0);
        input(*page, 0, {IDGPad::kButtonLeft});
        EXPECT_EQ(order(), 2);
    }
    // A member leaving the chosen order moves the page on at its next input.
    party().leave(6);
    input(level, 3, {});
    EXPECT_EQ(level.order(), 0);
}

// RIGHT and LEFT in one frame: RIGHT's next member, not LEFT's previous one.
TEST_F(PartyPagesTest, MemberPagesTakeRightBeforeLeft)
{
    ASSERT_NE(party().join(1, 0), nullptr);
    ASSERT_NE(party().join(6, 2), nullptr);
    ASSERT_NE(party().join(3, 3), nullptr);
    world::WDMLevel level;
    world::WDMAbility ability;
    world::WDMPartyCharacter model;
    input(level, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(level.order(), 2);
    input(ability, 0, {IDGPad::kButtonLeft, IDGPad::kButtonRight});
    EXPECT_EQ(ability.order(), 2);
    input(model, 0, {IDGPad::kButtonRight, IDGPad::kButtonLeft});
    EXPECT_EQ(model.order(), 2);
    input(model, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(model.order(), 0);
    input(model, 0, {IDGPad::kButtonLeft});
    EXPECT_EQ(model.order(), 3);
}

TEST_F(PartyPagesTest, ModelPageShowsAndEditsTheMembersFieldModel)
{
    StagedCharacters staged([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 model = mng.setCharacterSameName("p00_00", 0);
    ASSERT_GE(model, 0);
    pl::Player* p = party().join(14, 1);
    ASSERT_NE(p, nullptr);
    p->setModelIdForTests(model);
    const FixedVec3 position{6144, -2048, 409600}, scale{4096, 2048, 8192}, shadow{819, 410, 1229};
    mng.setPosition(model, &position);
    mng.setScale(model, &scale);
    mng.setShadowScale(model, &shadow);
    mng.setAlphaRaw(model, 20);

    world::WDMPartyCharacter page;
    input(page, 0, {});  // the first order holding a member
    ASSERT_EQ(page.order(), 1);
    char head[64];
    std::snprintf(head, sizeof head, "printLine 0 0 [Vessa]: ID[%d] : T", model);
    const std::vector<std::string> expected = {
        head,
        "printLine 1 0 Pos x:[1.50]",   "printLine 2 0 Pos y:[-0.50]",  "printLine 3 0 Pos z:[100.00]",
        "printLine 4 0 Show :[T]",      "printLine 5 0 Scl x:[1.00]",   "printLine 6 0 Scl y:[0.50]",
        "printLine 7 0 Scl z:[2.00]",   "printLine 8 0 Trans :[20]",    "printLine 9 0 ShdwScl x:[819]",
        "printLine 10 0 ShdwScl y:[410]", "printLine 11 0 ShdwScl z:[1229]",
    };
    EXPECT_EQ(dgtest::drawPageLines(page), expected);

    // Steps of 0.1, or 10.0 in a frame with X pressed; decide on line 4 hides the model; the
    // alpha stays within -1..31.
    input(page, 1, {IDGPad::kButtonRight});
    input(page, 3, {IDGPad::kButtonLeft, IDGPad::kButtonX});
    input(page, 6, {IDGPad::kButtonRight});
    input(page, 5, {IDGPad::kButtonRight});  // the first and the last scale lines
    input(page, 7, {IDGPad::kButtonLeft});
    input(page, 4, {IDGPad::kButtonDecide});
    for (int i = 0; i < 15; ++i) input(page, 8, {IDGPad::kButtonRight});
    FixedVec3 got{};
    mng.getPosition(model, &got);
    EXPECT_EQ(got.x, 6144 + 410);
    EXPECT_EQ(got.z, 409600 - 40960);
    mng.getScale(model, &got);
    EXPECT_EQ(got.x, 4096 + 410);
    EXPECT_EQ(got.y, 2048 + 410);
    EXPECT_EQ(got.z, 8192 - 410);
    EXPECT_TRUE(mng.isHidden(model));
    EXPECT_EQ(mng.getAlphaRaw(model), 31);
    const std::vector<std::string> after = dgtest::drawPageLines(page);
    EXPECT_EQ(after[4], "printLine 4 0 Show :[F]");
    EXPECT_EQ(after[8], "printLine 8 0 Trans :[31]");
    for (int i = 0; i < 40; ++i) input(page, 8, {IDGPad::kButtonLeft});
    EXPECT_EQ(mng.getAlphaRaw(model), -1);
    p->setModelIdForTests(-1);
}

// Decide acts on the six group lines 2 to 7 only: without a member each of them refuses, and
// the blank line 8 and the type line 1 stay silent.
TEST_F(PartyPagesTest, AbilityGroupLinesAreTwoToSeven)
{
    const std::pair<s32, bool> rows[] = {{1, false}, {2, true}, {7, true}, {8, false}};  // {line, refused}
    for (auto [line, refused] : rows) {
        world::WDMAbility page;
        g_sounds.clear();
        input(page, line, {IDGPad::kButtonB});
        const std::vector<std::pair<u32, u32>> expected = refused ? std::vector<std::pair<u32, u32>>{{0, 0}}
                                                                  : std::vector<std::pair<u32, u32>>{};
        EXPECT_EQ(g_sounds, expected) << line;
        EXPECT_EQ(page.mode(), world::WDMAbility::kLearn) << line;
    }
}

TEST_F(PartyPagesTest, AbilityPageWithoutAMemberOnlyRefuses)
{
    world::WDMAbility page;
    EXPECT_EQ(page.mode(), world::WDMAbility::kLearn);
    input(page, 3, {IDGPad::kButtonB});
    EXPECT_EQ(g_sounds, (std::vector<std::pair<u32, u32>>{{0, 0}}));
    input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.mode(), world::WDMAbility::kForget);
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 [DISABLE]");
}

// The level line edits the page's own value (1-99, wrapping); decide gives it to the member and
// an HP of 0 becomes 1; "LV MAX" sets 99. The page shows its value, not the member's.
TEST_F(PartyPagesTest, LevelLineSetsTheLevelAndRevivesAnEmptyHp)
{
    pl::Player* p = party().join(3, 1);
    ASSERT_NE(p, nullptr);
    world::WDMLevel page;
    input(page, 1, {IDGPad::kButtonLeft});
    EXPECT_EQ(page.level(), 99);
    input(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(page.level(), 1);
    for (int i = 0; i < 4; ++i) input(page, 1, {IDGPad::kButtonRight});
    EXPECT_EQ(page.level(), 5);
    EXPECT_NE(p->getLevel(), 5);
    EXPECT_EQ(dgtest::drawPageLines(page)[1], "printLine 1 0 Lv  : 5");

    input(page, 1, {IDGPad::kButtonB});
    EXPECT_EQ(p->getLevel(), 5);
    // Decide again on the level the member has: the level leaves HP alone, and 0 becomes 1.
    p->getHp().current = 0;
    input(page, 1, {IDGPad::kButtonB});
    ASSERT_GE(p->getHp().maximum, 1);
    EXPECT_EQ(p->getHp().current, 1);
    p->getHp().current = 7;
    input(page, 1, {IDGPad::kButtonB});
    EXPECT_EQ(p->getHp().current, 7);

    input(page, 3, {IDGPad::kButtonB});
    EXPECT_EQ(p->getLevel(), 99);
    EXPECT_EQ(page.level(), 5);
}

// A member whose HP maximum is 0: near death gives HP 0, never above the maximum.
TEST_F(PartyPagesTest, NearDeathHoldsToAMaximumOfZero)
{
    pl::Player* p = party().join(2, 0);
    ASSERT_NE(p, nullptr);
    p->getHp() = {0, 0};
    world::WDMCondition conditions;
    input(conditions, 9, {IDGPad::kButtonB});
    EXPECT_TRUE(p->getConditions().test(10));
    EXPECT_EQ(p->getHp().current, 0);
}

// ---- driven through a menu with the pad

using dgtest::PageDriver;
using Sounds = std::vector<std::pair<u32, u32>>;

// Lines 1-5 of the item page on the bag, each decide with one decide sound: the count line adds
// the count, the delete line takes the delete count away, "ITEM ALL ON" fills every item to 99,
// and the two clear lines empty the normal and the important list only.
class ItemPageTest : public PartyPagesTest {
protected:
    static constexpr u16 kTonic = 5100;
    void customise() override
    {
        ItemDesc tonic = Item(0, kTonic);
        tonic.efficacyId = 10;
        tonic.flags = 2;
        tonic.consumableFlags = 1;
        items[0].push_back(tonic);
    }
};

TEST_F(ItemPageTest, ItemLinesAddRemoveFillAndClearTheBag)
{
    world::WDMItem page;
    PageDriver menu(page);
    menu.frame({IDGPad::kButtonRight}, {IDGPad::kButtonY});  // 5001 + 100
    menu.frame({IDGPad::kButtonLeft});
    ASSERT_EQ(page.itemId(), static_cast<s32>(kTonic));
    ASSERT_TRUE(menu.toLine(1));
    for (int i = 0; i < 3; ++i) menu.frame({IDGPad::kButtonRight});
    EXPECT_TRUE(g_sounds.empty());
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(countOf(kTonic), 3);
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}}));

    ASSERT_TRUE(menu.toLine(2));
    for (int i = 0; i < 2; ++i) menu.frame({IDGPad::kButtonRight});
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(countOf(kTonic), 1);
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}, {0, 1}}));

    g_sounds.clear();
    ASSERT_TRUE(menu.toLine(3));
    EXPECT_EQ(countOf(kTonic), 1);  // passing over a line does nothing
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(countOf(kTonic), 99);
    ASSERT_NE(bag()->findImportant(kKey), nullptr);
    EXPECT_EQ(bag()->findImportant(kKey)->count, 99);
    EXPECT_EQ(countOf(kPotion), 0);  // below the filled ranges
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}}));

    ASSERT_TRUE(menu.toLine(4));  // "ITEM Normal Clear ON"
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(countOf(kTonic), 0);
    EXPECT_NE(bag()->findImportant(kKey), nullptr);
    pl::addItem(kTonic, 5);
    ASSERT_TRUE(menu.toLine(5));  // "ITEM Imporatnt Clear ON"
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_EQ(bag()->findImportant(kKey), nullptr);
    EXPECT_EQ(countOf(kTonic), 5);
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}, {0, 1}, {0, 1}}));
}

// The condition lines act on decide only: walking the cursor over them, or RIGHT and LEFT on
// them, changes nothing.
TEST_F(PartyPagesTest, ConditionLinesActOnDecideOnly)
{
    pl::Player* p = party().join(2, 0);
    ASSERT_NE(p, nullptr);
    p->getHp() = {30, 40};
    world::WDMCondition page;
    PageDriver menu(page);
    ASSERT_TRUE(menu.toLine(10));
    menu.frame({IDGPad::kButtonRight});
    menu.frame({IDGPad::kButtonLeft});
    for (s32 c : world::WDMCondition::kLineConditions) EXPECT_FALSE(p->getConditions().test(c)) << c;
    EXPECT_EQ(p->getHp().current, 30);
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_TRUE(p->getConditions().test(9));
    EXPECT_EQ(p->getHp().current, 0);
}

// The ability page's type line flips the mode on RIGHT as well as on LEFT.
TEST_F(PartyPagesTest, AbilityTypeFlipsOnRightAndOnLeft)
{
    ASSERT_NE(party().join(2, 0), nullptr);
    world::WDMAbility page;
    PageDriver menu(page);
    ASSERT_TRUE(menu.toLine(1));
    menu.frame();
    EXPECT_EQ(page.mode(), world::WDMAbility::kLearn);
    menu.frame({IDGPad::kButtonRight});
    EXPECT_EQ(page.mode(), world::WDMAbility::kForget);
    menu.frame({IDGPad::kButtonRight});
    EXPECT_EQ(page.mode(), world::WDMAbility::kLearn);
    menu.frame({IDGPad::kButtonLeft});
    EXPECT_EQ(page.mode(), world::WDMAbility::kForget);
}

// Experience that raises the level brings an HP of 0 back to 1.
TEST_F(PartyPagesTest, ExperienceThatChangesTheLevelRevivesAnEmptyHp)
{
    pl::Player* p = party().join(3, 1);
    ASSERT_NE(p, nullptr);
    p->getHp().current = 0;
    world::WDMLevel page;
    PageDriver menu(page);
    ASSERT_TRUE(menu.toLine(2));
    menu.frame({IDGPad::kButtonRight});  // one point: the level stays
    ASSERT_EQ(p->getLevel(), 1);
    EXPECT_EQ(p->getHp().current, 0);
    menu.frame({IDGPad::kButtonRight}, {IDGPad::kButtonX, IDGPad::kButtonY});
    ASSERT_GT(p->getLevel(), 1);
    ASSERT_GE(p->getHp().maximum, 1);
    EXPECT_EQ(p->getHp().current, 1);
    EXPECT_EQ(page.level(), p->getLevel());
}

// The model page's big step needs X pressed in that frame: X merely held keeps the 0.1 step.
TEST_F(PartyPagesTest, ModelBigStepOnlyInTheFrameXIsPressed)
{
    StagedCharacters staged([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
    CCharacterMng& mng = CCharacterMng::instance();
    const s32 model = mng.setCharacterSameName("p00_00", 0);
    ASSERT_GE(model, 0);
    pl::Player* p = party().join(14, 0);
    ASSERT_NE(p, nullptr);
    p->setModelIdForTests(model);
    const FixedVec3 origin{0, 0, 0};
    mng.setPosition(model, &origin);
    world::WDMPartyCharacter page;
    PageDriver menu(page);
    ASSERT_TRUE(menu.toLine(1));
    FixedVec3 got{};
    menu.frame({IDGPad::kButtonRight}, {IDGPad::kButtonX});
    mng.getPosition(model, &got);
    EXPECT_EQ(got.x, 410);
    menu.frame({IDGPad::kButtonRight, IDGPad::kButtonX});
    mng.getPosition(model, &got);
    EXPECT_EQ(got.x, 410 + 40960);
    p->setModelIdForTests(-1);
}

// Decide on the single-item lines learns (line 1) and forgets (line 2) with the decide sound;
// "Use All Decant Item" learns and "Reset All Decant Item" forgets every decant, silently.
TEST_F(DecantPagesTest, DecantLinesLearnAndForgetOnDecide)
{
    pl::Player* three = player(3);
    world::WDMDecant page;
    PageDriver menu(page);
    menu.frame({IDGPad::kButtonRight});  // 1 to 2
    menu.frame({IDGPad::kButtonRight});
    ASSERT_EQ(page.character(), 3);
    ASSERT_TRUE(menu.toLine(1));
    EXPECT_FALSE(three->getAbilityFlags().test(kTaught));
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_TRUE(three->getAbilityFlags().test(kTaught));
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}}));
    ASSERT_TRUE(menu.toLine(2));
    EXPECT_TRUE(three->getAbilityFlags().test(kTaught));
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_FALSE(three->getAbilityFlags().test(kTaught));
    EXPECT_EQ(g_sounds, (Sounds{{0, 1}, {0, 1}}));

    g_sounds.clear();
    ASSERT_TRUE(menu.toLine(3));
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_TRUE(three->getAbilityFlags().test(kTaught));
    EXPECT_EQ(three->getRecordByte1(), 1);
    ASSERT_TRUE(menu.toLine(4));
    menu.frame({IDGPad::kButtonDecide});
    EXPECT_FALSE(three->getAbilityFlags().test(kTaught));
    EXPECT_EQ(three->getRecordByte1(), 0);
    EXPECT_TRUE(g_sounds.empty());
}

}  // namespace
