/*
 * Drives the status display with doubles in place of the text, HUD, fighters and command selector,
 * and checks the lines it leaves in text.log (texts, messages, clears) and hud.log (frames). A
 * test sets the fighters, the selector's mode and targets or a help row, then calls update() once
 * for each frame. The fixtures build on each other: StatusValuesTest gives known tables and
 * fighter values, HelpTest adds a help row. The logs grow until cleared, so clear one before the
 * step whose drawing is counted. The save counter, battle flags and debug switches are global, so
 * a test that changes them puts them back.
 */
#include <cstring>

#include "tests/user/battle/battle_status/status_fixture.h"
#include "tools/tables/tables_writer.h"
#include "user/battle/battle_status/target_percent.h"
#include "user/battle/battle_status_word.h"
#include "system/dgs/word/dgs_word.h"
#include "user/character/monster/data/monster_parameter.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/state/battle/battle_debug_switches.h"
#include "user/common/ability/ability_data.h"
#include "user/state/param/game_parameter.h"

namespace statustest {
namespace {

constexpr s32 kFire = 4010;
constexpr s32 kCure = 4011;
constexpr s32 kBreak = 4012;
constexpr s32 kSureHit = 25;

// Gives each value a tag can show its own number, so a tag wired to the wrong value fails with a
// telling result. Changing a number here changes the expected texts in the tests below.
class StatusValuesTest : public StatusTest {
protected:
    void SetUp() override
    {
        StatusTest::SetUp();
        std::vector<orvtool::AbilityDesc> abilities;
        // The flags decide tag 82: 1 gives message 70618 ("one"), 3 gives 70620 ("three"), and the
        // 4 of kFire gives an empty text.
        for (auto [id, flags] : {std::pair{kFire, 4}, std::pair{kCure, 1}, std::pair{kBreak, 3}, std::pair{kSureHit, 0}}) {
            orvtool::AbilityDesc d;
            d.id = static_cast<u32>(id);
            d.flags = static_cast<u16>(flags);
            abilities.push_back(d);
        }
        orvtool::Bytes table = orvtool::WriteAbilityTable(abilities);
        // The offset relies on the sure hit being the fourth entry of the list above: 44 * 3 skips
        // three records of 44 bytes, and 38 is the byte within its own. An ability inserted before
        // it would move the patch to another record.
        table[44 * 3 + 38] = 0x02;  // the sure hit reaches one monster
        put("ability.bbd", table);
        orvtool::MagicDesc fire;
        fire.id = kFire;
        fire.power = 77;
        fire.fieldBits = 0x0120;
        orvtool::Bytes magic = orvtool::WriteMagicTable({fire});
        // Word 5 is bytes 10 and 11, low byte first: 0x23 and 0x01 make 0x0123 = 291, the number
        // tag 80 must show.
        magic[10] = 0x23;  // word 5
        magic[11] = 0x01;
        put("magic_parameter.bbd", magic);
        // Both tables have to be in place before this load, because the display looks up the
        // chosen ability's values in what it reads.
        common::AbilityData::instance().load();

        Fighter& a = party[0];
        a.baseAttack.attack = 321;
        a.baseAttack.elements = 0x18;
        a.baseDefence.defence = 45;
        a.baseDefence.resistElements = 0x40;
        a.baseMagic.magicDefence = 67;
        a.baseMagic.magicEvade = 8;
        a.level = 12;
        // MP is reached through a pointer, aimed here at the fighter's own value, so a later
        // change to mpValue is seen by the display on its next update.
        a.mp = &a.mpValue;
        a.mpValue = {40, 90};
        // 25 of 100 is exactly a quarter, the edge at which tag 79 still says "low".
        a.hp = {25, 100};
        party[1].level = 20;
        monsters[0].level = 10;
        selector.acting = &a;
        selector.chosen = kFire;
        selector.action.command = 6;
        // One ally and one monster: fighter 1 has level 20 and fighter 5 (monsters[0]) level 10,
        // and their mean is the 15 expected from tag 73.
        selector.action.targets[0] = 1;
        selector.action.targets[1] = 5;
        // A line drawn by message id is logged with the id ("message 600") even when its text is
        // listed here. The help texts 500 and 501 are logged as text, after their tags are
        // expanded.
        text.messages = {{70644, "none"}, {70642, "low"}, {70643, "fine"}, {70618, "one"}, {70619, "two"},
                         {70620, "three"}, {601, "Cure"}, {500, "Fire @atkelm@ hits"}, {501, "Lv up"},
                         {600, "Fire"}, {125, "nobody"}, {149, "HP"}};
        names.abilityNames = {{kCure, 601}, {kFire, 600}};
        names.names = {{0, "Ann"}, {1, "Bo"}, {2, "Cy"}, {3, "Di"}};
    }
    // Expands one tag and returns its text. The buffer starts as 0xFFFF units with no zero among
    // them, so the text can end only where expandTag wrote a terminator. The room counts that
    // terminator: with room 3, "321" comes back as "32".
    std::string tag(s32 index, s32 room = 64)
    {
        char16_t out[64];
        std::memset(out, 0xFF, sizeof out);
        status->expandTag(index, out, room);
        return hudtest::Narrow(out);
    }
};

TEST_F(StatusValuesTest, TagsOfTheActingPlayerAndTheChosenAbility)
{
    // Tags 60, 63 and 81 come back as names in @ signs, not as numbers; a help line later turns
    // such a name into a gap with icons over it. Tag 72 is 321 + 45 = 366, and tag 75 relies on
    // the global save counter being 0.
    const std::pair<s32, const char*> rows[] = {
        {59, "321"}, {60, "@atkelm@"}, {61, ""},    {62, "45"},  {63, "@defelm@"}, {64, "67"},
        {65, "8"},   {70, "none"},     {71, "90"},  {72, "366"}, {73, "15"},       {74, "12"},
        {75, "0"},   {76, "77"},       {79, "low"}, {80, "291"}, {81, "@mgcelm@"}, {82, ""},
        {83, "0"},
    };
    for (const auto& [index, expected] : rows) EXPECT_EQ(tag(index), expected) << "tag " << index;

    party[0].hp = {26, 100};
    EXPECT_EQ(tag(79), "fine") << "above a quarter";
    // Tag 70 goes from the ability id to its name message: kCure leads to 601, "Cure". Without an
    // automatic ability it showed 70644, "none".
    party[0].autoAbility = kCure;
    EXPECT_EQ(tag(70), "Cure");
    party[0].chargeLevel = 2;
    EXPECT_EQ(tag(83), "2");
    selector.chosen = kCure;
    EXPECT_EQ(tag(82), "one");
    selector.chosen = kBreak;
    EXPECT_EQ(tag(82), "three");
    EXPECT_EQ(tag(59, 3), "32") << "cut to the room";
    // With no ability chosen the tag gives "0" although the fighter's attack is still 321.
    selector.chosen = 0;
    EXPECT_EQ(tag(59), "0") << "no chosen ability";
}

// Tag 72 (value 13): attack plus defence, at most 9999.
TEST_F(StatusValuesTest, Tag72StopsAt9999)
{
    // With defence 45 the sums are 9998, 9999, 10000 and 20045, so the rows cover the last value
    // below the limit, the limit itself, the first one cut and one far above.
    const std::pair<s32, const char*> rows[] = {{9953, "9998"}, {9954, "9999"}, {9955, "9999"}, {20000, "9999"}};
    for (const auto& [attack, expected] : rows) {
        party[0].baseAttack.attack = attack;  // defence 45
        EXPECT_EQ(tag(72), expected) << attack;
    }
}

// Tag 75 (value 16) is the game's save counter, the one counter the game parameters keep.
TEST_F(StatusValuesTest, Tag75IsTheGamesSaveCounter)
{
    GameParameter& gp = *gpGetGameParameter();
    // The game parameters outlive the test, so the old counter is kept and put back at the end;
    // the tag table above expects 0. The 255 below is the largest value a u8 holds.
    const u8 before = gp.getSaveCounter();
    gp.setSaveCounter(7);
    EXPECT_EQ(tag(75), "7");
    gp.setSaveCounter(255);
    EXPECT_EQ(tag(75), "255");
    gp.setSaveCounter(before);
}

TEST_F(StatusValuesTest, StatusWordFormatterAnswersThroughTheDisplay)
{
    char16_t out[16] = {u'x'};
    EXPECT_TRUE(btlStatusFormatWord(59, out, 16));
    EXPECT_EQ(hudtest::Narrow(out), "321");
    // Destroying the display ends the object that status points to, so from here on only the free
    // function is called.
    btl::BattleStatus2DMng::destroy();
    // The buffer is marked again so that the empty result proves the formatter wrote a terminator.
    // It returns true with or without a display, so the return value can't tell the two cases
    // apart.
    out[0] = u'x';
    EXPECT_TRUE(btlStatusFormatWord(59, out, 16));
    EXPECT_EQ(hudtest::Narrow(out), "") << "no display: empty";
}

// Adds a help row of two lines for kFire. The numbers in braces are value kinds, each the tag
// number less 59: kind 15 is tag 74 (level) and kind 12 is tag 71 (maximum MP). A line is drawn
// again when one of its kinds changes, even if its text doesn't show the value.
class HelpTest : public StatusValuesTest {
protected:
    void SetUp() override
    {
        StatusValuesTest::SetUp();
        btl::AbilityHelp help;
        help.exists = true;
        help.lines[0] = {true, 500, {15, -1, -1, -1}};
        help.lines[1] = {true, 501, {12, -1, -1, -1}};
        rows.rows[kFire] = help;
    }
};

TEST_F(HelpTest, WideHelpLayoutOnTheWeaponPage)
{
    selector.currentMode = btl::StatusSelector::kModeCursorHelp;
    selector.cursor = kFire;
    hud.weaponPage = true;
    text.log.clear();
    status->update();
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 0,224 480x96 mode 2");
    const std::vector<std::string> lines = linesWith(" at 24,");
    ASSERT_EQ(lines.size(), 2u);
    // The tag is replaced by blanks as wide as its icons: two icons 12 apart need 24 points, and
    // at 6 points a character that is four spaces besides the two already in the text.
    EXPECT_EQ(lines[0], "text Fire      hits at 24,290 font 0 colour 1");
    EXPECT_EQ(lines[1], "text Lv up at 24,306 font 0 colour 1");
    EXPECT_EQ(linesWith("clear 1 16,240 368x64").size(), 1u) << "cleared with the inset of 16";
    EXPECT_EQ(linesWith("message 600").at(0), "message 600 at 16,236 font 0 colour 8");
    // A spell's help shows the actor's MP less the pending first spell's cost, and the maximum.
    EXPECT_EQ(linesWith("text 40 at 336,236").size(), 1u);
    EXPECT_EQ(linesWith("text 90 at 344,236").size(), 1u);
    // Two icons (bits 0x8 and 0x10) after "Fire " (30 points), 12 apart, 6 above the line.
    const btl::ElementIconRow& icons = status->helpLine[0].icons;
    EXPECT_EQ(icons.shownCount, 2);
    EXPECT_TRUE(icons.icons[0].shown && icons.icons[1].shown && !icons.icons[2].shown);
    EXPECT_EQ(icons.icons[0].cell, 27);
    EXPECT_EQ(icons.icons[1].cell, 26);
    // 24 (line start) + 30 ("Fire ") + 1 = 55, and the next icon is 12 further at 67. The height
    // is the line's 290 less 6.
    EXPECT_EQ(icons.icons[0].x, 55);
    EXPECT_EQ(icons.icons[1].x, 67);
    EXPECT_EQ(icons.icons[0].y, 284);
}

TEST_F(HelpTest, NormalLayoutAndATagWithoutElements)
{
    // 0x7 & 0x7F8 is 0, so the tag leaves neither icon nor gap and just the two spaces around it
    // remain in the line.
    party[0].baseAttack.elements = 0x7;  // no element bit in 0x7F8
    selector.currentMode = btl::StatusSelector::kModeChosenHelp;
    text.log.clear();
    status->update();
    const std::vector<std::string> lines = linesWith(" at 24,");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "text Fire  hits at 24,274 font 0 colour 1");
    EXPECT_EQ(lines[1], "text Lv up at 24,290 font 0 colour 1");
    EXPECT_EQ(status->helpLine[0].icons.shownCount, 0);
    // The same values on the next frame draw nothing again; a changed value redraws its line.
    text.log.clear();
    status->update();
    EXPECT_TRUE(linesWith("text ").empty());
    // Maximum MP is kind 12, which belongs to the second help line alone, so the first line must
    // not be drawn again.
    party[0].mpValue.maximum = 95;
    status->update();
    EXPECT_EQ(linesWith(" at 24,"), std::vector<std::string>{"text Lv up at 24,290 font 0 colour 1"});
}

TEST_F(StatusValuesTest, PartyRowsComeBackInTheFrameTheTargetChoiceEnds)
{
    // The rows lie 18 points apart from y 235, so party[1] is at 253 and party[2] at 271. HP 0 has
    // its own colour, and 10 of 80 is below the quarter of 20.
    party[1].hp = {0, 80};
    party[2].hp = {10, 80};
    party[2].conditions.set(btl::cond::kStone);
    status->update();
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 152,224 327x96 mode 0");
    EXPECT_EQ(linesWith("text 25 at 260,235").size(), 1u) << "row 0";
    EXPECT_EQ(linesWith("text 0 at 260,253 font 0 colour 3").size(), 1u) << "HP 0 in colour 3";
    EXPECT_EQ(linesWith("text 10 at 260,271 font 0 colour 8").size(), 1u) << "a quarter or less in colour 8";
    EXPECT_EQ(linesWith("text Bo at 160,253").size(), 1u);
    EXPECT_EQ(linesWith("message 70303 at 172,271").size(), 1u) << "the stone condition's name";

    selector.currentMode = btl::StatusSelector::kModeTarget;
    // Emptying the second slot leaves fighter 5 as the single target; with two targets the view
    // would show the notice for no single fighter instead.
    selector.action.targets[1] = -1;
    selector.action.targets[0] = 5;
    text.log.clear();
    status->update();
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 152,224 327x96 mode 1");
    EXPECT_EQ(linesWith("message 149 at 160,256").size(), 1u);
    EXPECT_EQ(linesWith("message 8005 at 160,240 font 2").size(), 1u) << "the monster's name";

    // One update has to notice the mode change, open the party frame and draw all rows. A row left
    // for the next frame would be missing from the freshly cleared log.
    selector.currentMode = 0;
    text.log.clear();
    status->update();
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 152,224 327x96 mode 0");
    EXPECT_EQ(linesWith("text 25 at 260,235").size(), 1u) << "redrawn the same frame";
    EXPECT_EQ(linesWith("text Ann at 160,235").size(), 1u);
}

TEST_F(StatusValuesTest, TargetConditionCyclesOnceASecondAndNoTargetShowsTheNotice)
{
    // The display index sets the order of the cycle, not the message number: stone is index 1 with
    // message 70303, sleep is index 3 with message 70301.
    monsters[1].conditions.set(btl::cond::kStone);  // display index 1
    monsters[1].conditions.set(btl::cond::kSleep);  // display index 3
    selector.currentMode = btl::StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 6;
    status->update();
    EXPECT_EQ(status->targetCondition.index, 1);
    // A condition stays for 15 updates. The first update chose index 1 and these 14 complete its
    // turn, so the 16th moves on to index 3 and the 31st wraps back to index 1.
    for (int i = 0; i < 14; ++i) status->update();
    EXPECT_EQ(status->targetCondition.index, 1);
    text.log.clear();
    status->update();
    EXPECT_EQ(status->targetCondition.index, 3);
    EXPECT_EQ(linesWith("message 70301 at 174,272").size(), 1u);
    for (int i = 0; i < 15; ++i) status->update();
    EXPECT_EQ(status->targetCondition.index, 1) << "wraps to the first";

    selector.action.targets[1] = 5;  // two targets: no single fighter
    text.log.clear();
    status->update();
    EXPECT_EQ(linesWith("message 125 at 160,240 font 2").size(), 1u);
    EXPECT_EQ(status->targetCondition.index, -1);
}

TEST_F(StatusValuesTest, TargetListPercentThroughTheDisplay)
{
    // The command alone isn't enough: targetListCommand() gives -1 until the selector also reports
    // a target choice under way.
    selector.action.command = kSureHit;
    EXPECT_EQ(btl::targetListCommand(), -1) << "no target choice under way";
    selector.choosingTargets = 2;
    EXPECT_EQ(btl::targetListCommand(), kSureHit);
    // The second argument of calcTargetPercent is a position in this list: 0 picks monster 5,
    // while 2 picks the entry 100, which stands for all the listed monsters.
    const s32 ids[4] = {5, 6, 100, -1};
    EXPECT_EQ(btl::calcTargetPercent(kSureHit, 0, ids, 4), -1) << "no help row: no percent";
    btl::AbilityHelp help;
    help.exists = true;
    // The kind of percent comes from the ability's help row, so without a row there is none. Kind
    // 3 isn't a percent and is passed over to reach 18.
    help.lines[0] = {true, 500, {3, 18, -1, -1}};  // the first percent kind is 18
    rows.rows[kSureHit] = help;
    EXPECT_EQ(btl::calcTargetPercent(kSureHit, 0, ids, 4), 100);
    EXPECT_EQ(btl::calcTargetPercent(kSureHit, 2, ids, 4), 100) << "all: over the listed monsters";
    // A dead target gives 0, a real percent meaning no chance, whereas -1 means there is no
    // percent to show.
    monsters[0].conditions.set(btl::cond::kDeath);
    EXPECT_EQ(btl::calcTargetPercent(kSureHit, 0, ids, 4), 0) << "a target it may not reach";
    btl::BattleStatus2DMng::destroy();
    EXPECT_EQ(btl::calcTargetPercent(kSureHit, 1, ids, 4), -1) << "no display";
    EXPECT_EQ(btl::targetListCommand(), -1);
}

// The command selection's requests: the party rows back at once when a list closes (not
// after the battle's end), and the help text drawn again for the same ability.
TEST_F(HelpTest, NormalLayoutRestoresThePartyRowsAndAResetIdRedrawsTheHelp)
{
    selector.currentMode = btl::StatusSelector::kModeChosenHelp;
    status->update();
    EXPECT_EQ(status->layoutMode, 2);
    text.log.clear();
    status->update();
    EXPECT_TRUE(linesWith("message 600").empty()) << "the same ability: no redraw";
    // Forgetting the described ability makes the next update draw the name and both lines again,
    // although no value has changed.
    status->resetDescribedId();
    status->update();
    EXPECT_EQ(linesWith("message 600").size(), 1u);
    EXPECT_EQ(linesWith(" at 24,").size(), 2u) << "both help lines again";

    text.log.clear();
    // This draws the party rows itself, with no update() in between and while the selector still
    // reports the help mode.
    status->normalLayout();
    EXPECT_EQ(status->layoutMode, 0);
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 152,224 327x96 mode 0");
    EXPECT_EQ(linesWith("text Ann at 160,235").size(), 1u);

    status->endBattle(false);
    const size_t frames = hud.log.size();
    status->normalLayout();
    EXPECT_EQ(hud.log.size(), frames) << "the view is off after the battle";
}

// Kind 8 (tag 67): 0 once stolen from; else the chances of the pairs that hold an item,
// scaled by the thief's agility (at most 100), within 0-100.
TEST_F(StatusValuesTest, StealPercentFromTheMonstersPairsAndTheThiefsAgility)
{
    // The steal chance takes agility from the base stats, so this double supplies its own. Id 4 is
    // the last party place; monster ids start at 5, which makes id 8 below monsters[3].
    struct Thief : Fighter {
        Thief() : Fighter(4, 0) {}
        const btl::FighterStats* getBaseStats() const override { return &base; }
        btl::FighterStats base;
    };
    struct Mark : Fighter {
        Mark() : Fighter(8, 1) {}
        const MonsterParameter* monsterRecord() const override { return &record; }
        MonsterParameter record{};
    };
    struct Case {
        s16 items[3];
        s16 chances[3];
        u8 agility;
        bool stolen;
        s32 expected;
    };
    // The chances are added first, then scaled by agility and divided with the fraction dropped:
    // 60 * 99 / 100 gives 59 and 57 * 99 / 100 gives 56.
    const Case cases[] = {
        {{10, -1, 12}, {30, 50, 20}, 50, false, 25},   // (30 + 20) * 50 / 100; the empty pair's 50 not counted
        {{10, 11, 12}, {60, 50, 40}, 100, false, 100},  // 150 kept at 100
        {{10, 11, 12}, {60, 50, 40}, 200, false, 100},  // agility above 100 counts as 100
        {{10, 11, 12}, {30, 20, 10}, 200, false, 60},   // 60 * 100 / 100: the agility's limit shows
        {{10, 11, 12}, {30, 20, 10}, 101, false, 60},
        {{10, 11, 12}, {30, 20, 10}, 99, false, 59},
        {{10, 11, 12}, {60, 30, 10}, 100, false, 100},  // exactly 100
        {{10, 11, 12}, {60, 30, 11}, 100, false, 100},  // 101 kept at 100
        {{10, 11, 12}, {30, 20, 7}, 99, false, 56},     // 57 * 99 / 100
        {{-1, -1, -1}, {30, 20, 7}, 99, false, 0},
        {{10, 11, 12}, {30, 20, 7}, 99, true, 0},
    };
    Thief thief;
    Mark mark;
    roster.party[4] = &thief;
    roster.monsters[3] = &mark;
    selector.acting = &thief;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        for (u8 i = 0; i < 3; ++i) mark.record.pairs[i] = {c.items[i], c.chances[i]};
        thief.base.agility = c.agility;
        // The flag is never cleared between cases, so the case with stolen set has to stay last;
        // any case after it would get 0 too.
        if (c.stolen) mark.setBattleFlag(17);
        const s32 one[1] = {8};
        EXPECT_EQ(status->calcSuccessPercent(8, one, 1, kFire), c.expected);
    }
    // No fighter has id 9. The answer is -1 and not 0, which would mean a known target with
    // nothing to steal.
    const s32 nobody[1] = {9};
    EXPECT_EQ(status->calcSuccessPercent(8, nobody, 1, kFire), -1) << "no such target";
}

// The targeted fighter's HP goes to word slot 4 for message 149: the number when it is
// known, message 141 (at most 16 units) while the monster's information is hidden, which
// also redraws the line; the battle debug switch 15 shows it anyway.
TEST_F(StatusValuesTest, AHiddenMonstersHpShowsTheUnknownText)
{
    text.messages[141] = "?????????????????????";  // 21 units: cut to 15 and the terminator
    monsters[0].hp = {77, 90};
    selector.currentMode = btl::StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 5;
    status->update();
    EXPECT_EQ(hudtest::Narrow(DGSGetWord(4)), "77");

    // The first update showed 77, so the next one has to notice that the HP became hidden although
    // the number itself stayed the same.
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kProhibitionLibra);
    text.log.clear();
    status->update();
    EXPECT_EQ(hudtest::Narrow(DGSGetWord(4)), "???????????????");
    EXPECT_EQ(linesWith("message 149 at 160,256").size(), 1u) << "the line drawn again for the hidden kind";

    // The hiding flag is still set here, so the 77 shows that the debug switch takes precedence
    // over it.
    btl::FlagBits32::instance().set(btl::FlagBits32::kOpenEnemyHp);
    status->update();
    EXPECT_EQ(hudtest::Narrow(DGSGetWord(4)), "77");
    btl::FlagBits32::instance().clear(btl::FlagBits32::kOpenEnemyHp);
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kProhibitionLibra);
}

// The two element icon sets beside a single target's information: its weak elements from
// (240, 287), its absorbed ones from (240, 303), icons 8 apart and 6 points above the anchor
// in bit order (cells 27, 26, 24, 25, 28, 30, 29, 31 for bits 0x8-0x400); "none" (70644) once
// one point below the anchor of a set without elements, erased when elements come; nothing
// for a monster whose information is hidden; the sets go with the target view.
TEST_F(StatusValuesTest, ElementSetsBesideTheTargetShowWeakAndAbsorbedElements)
{
    const btl::ElementIconSet& weak = status->objects().elementSet(0);
    const btl::ElementIconSet& absorbed = status->objects().elementSet(1);
    monsters[0].baseMagic.weakElements = 0x18 | 0x4;  // 0x4 is no element
    monsters[0].baseDefence.resistElements = 0x20;    // resisted: in neither set
    monsters[1].baseDefence.absorbElements = 0x400 | 0x80;
    selector.currentMode = btl::StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 5;
    text.log.clear();
    status->update();
    EXPECT_EQ(weak.fighterId, 5);
    ASSERT_TRUE(weak.shown);
    struct Icon {
        s32 set, bit, cell, x, y;
    };
    // Goes through every icon slot of a set, where slot i stands for element bit 0x8 << i. A slot
    // not listed as expected must be hidden, so surplus icons fail as well as missing ones.
    auto check = [](const btl::ElementIconSet& set, std::vector<Icon> expected) {
        for (s32 i = 0; i < btl::ElementIconSet::kIcons; ++i) {
            const btl::ElementIconRow::Icon& icon = set.icons[i];
            const auto it = std::find_if(expected.begin(), expected.end(), [i](const Icon& e) { return e.bit == i; });
            EXPECT_EQ(icon.shown, it != expected.end()) << "bit index " << i;
            // The place and cell are compared only when the icon is both expected and shown;
            // without an expected entry there is nothing to read.
            if (it == expected.end() || !icon.shown) continue;
            EXPECT_EQ(icon.cell, it->cell) << i;
            EXPECT_EQ(icon.x, it->x) << i;
            EXPECT_EQ(icon.y, it->y) << i;
        }
    };
    check(weak, {{0, 0, 27, 240, 281}, {0, 1, 26, 248, 281}});
    check(absorbed, {});
    EXPECT_EQ(linesWith("message 70644"), std::vector<std::string>{"message 70644 at 240,304 font 0 colour 1"});
    text.log.clear();
    status->update();
    EXPECT_TRUE(linesWith("message 70644").empty()) << "drawn once";

    selector.action.targets[0] = 6;  // absorbs 0x80 and 0x400, weak against nothing
    text.log.clear();
    status->update();
    check(weak, {});
    // Icons are packed from the left in bit order, not placed by slot: slots 4 (0x80) and 7
    // (0x400) land at 240 and 248. The height is 303 - 6 = 297.
    check(absorbed, {{1, 4, 28, 240, 297}, {1, 7, 31, 248, 297}});
    EXPECT_EQ(linesWith("clear 1 240,304"), std::vector<std::string>{"clear 1 240,304 144x16"})
        << "the none of the absorbed set erased";
    EXPECT_EQ(linesWith("message 70644"), std::vector<std::string>{"message 70644 at 240,288 font 0 colour 1"});

    // A monster whose information is hidden shows no set and erases their "none".
    btl::BattleParameter::instance().setStateFlag(btl::BattleParameter::kProhibitionLibra);
    text.log.clear();
    // Two updates, yet a single clear is expected: once erased, the "none" is neither erased again
    // nor drawn back on the second frame.
    for (int i = 0; i < 2; ++i) status->update();
    check(weak, {});
    check(absorbed, {});
    EXPECT_EQ(linesWith("clear 1 240,288").size(), 1u);
    EXPECT_TRUE(linesWith("message 70644").empty());
    btl::BattleParameter::instance().clearStateFlag(btl::BattleParameter::kProhibitionLibra);

    // A party member's elements show too; the command list takes the sets away.
    party[1].baseMagic.weakElements = 0x100;
    selector.action.targets[0] = 1;
    status->update();
    check(weak, {{0, 5, 30, 240, 281}});
    selector.currentMode = 0;
    status->update();
    EXPECT_FALSE(weak.shown);
    EXPECT_FALSE(absorbed.shown);
    check(weak, {});
    // Leaving the target view hid the icons; clearing the target information also makes the set
    // forget which fighter it described.
    status->clearTargetInfo(false);
    EXPECT_EQ(weak.fighterId, btl::ElementIconSet::kNoFighter);
}

// The result pages: the main phase's end closes the frame and turns the view off (no party
// rows come back); a win shows the result labels in a 480 x 72 panel (with the item line) or
// 480 x 48 (without); a level-up 480 x 120; an ability page of n > 2 lines 120 + 16 (n - 2).
TEST_F(StatusValuesTest, ResultPagesCloseTheRowsAndSizeTheResultPanel)
{
    status->update();
    ASSERT_FALSE(hud.log.empty());
    ASSERT_EQ(hud.log.back(), "frame 152,224 327x96 mode 0");
    text.log.clear();
    // With true the whole screen area is cleared as the frame closes. The view is then off, so
    // later updates draw no party rows even though the fighters are unchanged.
    status->endMainPhase(true);
    EXPECT_EQ(hud.log.back(), "frame closed");
    EXPECT_EQ(linesWith("clear 1 0,0 480x320").size(), 1u);
    EXPECT_FALSE(status->enabled);
    hud.panel[0].setShown(true);
    const size_t frames = hud.log.size();
    text.log.clear();
    status->update();
    EXPECT_EQ(hud.log.size(), frames) << "the frame stays closed";
    EXPECT_TRUE(linesWith("text Ann").empty()) << "no party rows";

    struct Case {
        bool itemLine;
        const char* frame;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {true, "frame 0,0 480x72 mode 3",
         {"message 106 at 56,16 font 0 colour 1", "message 107 at 56,32 font 0 colour 1",
          "message 111 at 56,56 font 0 colour 1", "message 108 at 248,16 font 0 colour 1"}},
        {false, "frame 0,0 480x48 mode 3",
         {"message 106 at 56,16 font 0 colour 1", "message 107 at 56,32 font 0 colour 1",
          "message 108 at 248,16 font 0 colour 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemLine);
        // Passing through layout 7 takes each case out of the layout the previous one left, so the
        // frame and labels checked below come from a fresh change to layout 3.
        status->setLayout(7, true, 0, 0);
        text.log.clear();
        status->endBattle(c.itemLine);
        status->setLayout(3, c.itemLine, 0, 0);
        ASSERT_FALSE(hud.log.empty());
        EXPECT_EQ(hud.log.back(), c.frame);
        // The search text matches each message id beginning with 1, so comparing the whole list
        // also catches an extra label or a changed drawing order.
        EXPECT_EQ(linesWith("message 1"), c.labels);
    }

    status->setLayout(4, true, 0, 0);
    EXPECT_EQ(hud.log.back(), "frame 0,0 480x120 mode 4");
    // The third argument adds 16 points a step to the base of 120: 120 + 3 * 16 = 168 here and 120
    // + 5 * 16 = 200 below.
    status->setLayout(5, true, 3, 0);
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 0,0 480x168 mode 5");
    status->setLayout(5, true, 5, 0);  // a longer later page grows it again
    EXPECT_EQ(hud.log.back(), "frame 0,0 480x200 mode 5");
    const size_t grown = hud.log.size();
    // Asking for the same layout with the same size opens no new frame, so a caller may repeat the
    // request every frame.
    status->setLayout(5, true, 5, 0);
    EXPECT_EQ(hud.log.size(), grown);
    status->setLayout(4, true, 0, 0);  // the next member's level-up
    ASSERT_FALSE(hud.log.empty());
    EXPECT_EQ(hud.log.back(), "frame 0,0 480x120 mode 4");

    // An escape ends the main phase without clearing the area.
    status->setLayout(0, true, 0, 0);
    text.log.clear();
    status->endMainPhase(false);
    EXPECT_EQ(hud.log.back(), "frame closed");
    EXPECT_TRUE(linesWith("clear 1 0,0 480x320").empty());
}

TEST_F(StatusValuesTest, SecondInstanceHalts)
{
    btl::StatusDisplayServices s;
    s.text = &text;
    s.hud = &hud;
    // The fixture has already created the display, so this second create must halt. The death test
    // runs it in a child process, which leaves the fixture's instance untouched.
    EXPECT_DEATH(btl::BattleStatus2DMng::create(s), "instance is already exists.");
}

// The success percent needs at least one target: a count of 0 gives -1 (no percent).
TEST_F(StatusValuesTest, NoTargetsGiveNoPercent)
{
    // The list holds a valid monster in both calls, so the -1 can come only from the count of 0.
    const s32 targets[1] = {5};
    EXPECT_EQ(status->calcSuccessPercent(8, targets, 0, kFire), -1);
    EXPECT_NE(status->calcSuccessPercent(8, targets, 1, kFire), -1);
}

}  // namespace
}  // namespace statustest
