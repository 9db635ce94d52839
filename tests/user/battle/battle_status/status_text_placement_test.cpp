// Where the status display's clears and texts land in the real text layer: marker glyphs are
// planted with their centres just inside and just outside each rectangle (the layer removes a
// glyph whose centre lies in a cleared area), and the rectangles expected come from the
// display's own numbers: the party area from (152, 218) to (384, 320), the grid area from
// (grid left, 224 + inset) to (384, 320 - inset), grid rows 16 high centred on their y (their
// texts are drawn with origin 0x8A), the HP place from x 240 up to the MP number at x 312.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/user/battle/battle_status/status_doubles.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tests/user/battle/target/target_doubles.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/battle_status/battle_2d_status_hud.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/battle_status/battle_status_font_manager.h"
#include "user/rules/battle/action/battle_action.h"

namespace {

using namespace btl;

using Point = std::pair<int, int>;

// The centres of the glyphs on canvas 1's screen.
std::set<Point> Centres()
{
    std::set<Point> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1) continue;
        out.insert({it->x + static_cast<int>(it->width) / 2, it->y + it->height / 2});
    }
    return out;
}

// The texts on canvas 1 whose glyph centres lie on line y (within 2 points), shadows left
// out, from left to right.
std::string TextNear(int y)
{
    std::vector<std::pair<int, std::string>> glyphs;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1 || it->colour == Emu2dTextColour(kHudTextShadowColour)) continue;
        const int cy = it->y + it->height / 2;
        if (cy >= y - 2 && cy <= y + 2) glyphs.push_back({it->x, it->text});
    }
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string s;
    for (const auto& g : glyphs) s += g.second;
    return s;
}

// The left edge of the texts on canvas 1 from x fromX on whose glyph centres lie on line y
// (within 2 points), shadows left out; 480 when there are none.
int LeftNear(int y, int fromX = 0)
{
    int left = 480;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1 || it->colour == Emu2dTextColour(kHudTextShadowColour)) continue;
        const int cy = it->y + it->height / 2;
        if (cy >= y - 2 && cy <= y + 2 && it->x >= fromX) left = std::min(left, static_cast<int>(it->x));
    }
    return left;
}

class StatusTextPlacementTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        // One glyph's size in font 0, to plant markers by their centres.
        plant(0, 0);
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
            glyphW = static_cast<int>(it->width);
            glyphH = it->height;
        }
        Emu2dFreeAllTextItems();
        ASSERT_GT(glyphW, 0);
    }
    void TearDown() override
    {
        BattleStatus2DMng::destroy();
        HudTest::TearDown();
    }

    // A one-glyph marker on canvas 1 (no shadow) whose centre is (cx, cy).
    void plant(int cx, int cy)
    {
        DGSTextContext saved;
        DGSGetTextContext(&saved);
        DGSTextContext ctx = DGSCurrentTextContext();
        ctx.canvas = msgSetup().canvases[1];
        ctx.font = msgSetup().fonts[0];
        ctx.colour = 1;
        ctx.origin = 0;
        DGSSetTextContext(&ctx);
        DGSTextDrawString(cx - glyphW / 2, cy - glyphH / 2, u"x");
        DGSSetTextContext(saved.canvas != nullptr && saved.font != nullptr ? &saved : nullptr);
    }

    // Plants markers 1 point inside and 1 point outside each edge of the rectangle from
    // (x1, y1) to (x2, y2) (x2 and y2 excluded), runs the clear, and reports the markers
    // whose fate differs from the rectangle's.
    template <class Clear>
    std::vector<std::string> wrongFates(int x1, int y1, int x2, int y2, Clear clear)
    {
        Emu2dFreeAllTextItems();
        const int mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
        struct Marker {
            Point at;
            bool cleared;
        };
        std::vector<Marker> markers = {
            {{x1, my}, true},      {{x1 - 1, my}, false}, {{x2 - 1, my}, true}, {{x2, my}, false},
            {{mx, y1}, true},      {{mx, y1 - 1}, false}, {{mx, y2 - 1}, true}, {{mx, y2}, false},
        };
        std::vector<Marker> planted;
        for (const Marker& m : markers) {
            // The layer keeps nothing off its canvas.
            if (m.at.first < 0 || m.at.second < 0 || m.at.first >= 480 || m.at.second >= 320) continue;
            plant(m.at.first, m.at.second);
            planted.push_back(m);
        }
        clear();
        const std::set<Point> left = Centres();
        std::vector<std::string> wrong;
        for (const Marker& m : planted) {
            const bool gone = left.count(m.at) == 0;
            if (gone != m.cleared) {
                wrong.push_back(std::to_string(m.at.first) + "," + std::to_string(m.at.second) +
                                (m.cleared ? " kept" : " cleared"));
            }
        }
        return wrong;
    }

    int glyphW = 0, glyphH = 0;
    BattleStatusFontManager fonts{hudMessageText()};
};

TEST_F(StatusTextPlacementTest, AreaClearsCoverTheirRectangles)
{
    using V = std::vector<std::string>;
    EXPECT_EQ(wrongFates(152, 218, 384, 320, [&] { fonts.clearPartyArea(); }), V{}) << "party area";
    EXPECT_EQ(wrongFates(152, 224, 384, 320, [&] { fonts.clearGridArea(false, 0); }), V{}) << "grid area";
    EXPECT_EQ(wrongFates(16, 240, 384, 304, [&] { fonts.clearGridArea(true, 16); }), V{}) << "wide, inset 16";
    EXPECT_EQ(wrongFates(0, 0, 480, 320, [&] { fonts.clearAll(); }), V{}) << "everything";
    EXPECT_EQ(wrongFates(40, 60, 200, 180, [&] { fonts.clearRect(40, 60, 200, 180); }), V{}) << "by corners";
}

TEST_F(StatusTextPlacementTest, GridClearsCoverTheirRowsTexts)
{
    using V = std::vector<std::string>;
    // Columns 1-27, rows 1 (y 240) and 2 (y 256): from (160, 232) to (376, 264).
    EXPECT_EQ(wrongFates(160, 232, 376, 264, [&] { fonts.clearGrid(1, 1, 27, 2, false); }), V{});
    // The target's condition line: columns 2-14 of row 10 (y 272): (168, 264) to (272, 280).
    EXPECT_EQ(wrongFates(168, 264, 272, 280, [&] { fonts.clearGrid(2, 10, 14, 10, false); }), V{});
    // Wide grid, row 5 (y 274) to row 6 (y 290): (16, 266) to (240, 298).
    EXPECT_EQ(wrongFates(16, 266, 240, 298, [&] { fonts.clearGrid(0, 5, 27, 6, true); }), V{});

    // A text drawn on a grid row goes with that row's clear.
    Emu2dFreeAllTextItems();
    fonts.drawStringAt(1, 1, u"Name", 0, 1, false);
    fonts.drawStringAt(1, 2, u"HP", 0, 1, false);
    fonts.drawStringAt(1, 3, u"Kept", 0, 1, false);
    fonts.clearGrid(1, 1, 27, 2, false);
    EXPECT_EQ(TextNear(240) + TextNear(256), "");
    EXPECT_EQ(TextNear(288), "Kept");
}

// The row clears are centred on the row's y like the texts they clear.
TEST_F(StatusTextPlacementTest, RowPlacesOfNamesHpAndMp)
{
    using V = std::vector<std::string>;
    const int y = 271;  // party row 2
    EXPECT_EQ(wrongFates(160, y - 8, 208, y + 8, [&] { fonts.drawName(2, u"", 1, false); }), V{}) << "name";
    EXPECT_EQ(wrongFates(240, y - 8, 312, y + 8, [&] { fonts.drawHp(2, 0, 0, 1, false); }), V{}) << "HP";
    EXPECT_EQ(wrongFates(312, y - 8, 344, y + 8, [&] { fonts.drawMp(2, 0, 1, false, false, 0); }), V{}) << "MP";
    EXPECT_EQ(wrongFates(172, y - 4, 237, y + 4, [&] { fonts.drawCondition(2, -1); }), V{}) << "condition";
    // The wide MP line: 80 x 16 at (324, 236).
    EXPECT_EQ(wrongFates(324, 228, 404, 244, [&] { fonts.drawMp(0, 0, 1, false, true, 0); }), V{}) << "wide MP";

    // HP redrawn after a hit leaves the MP number standing.
    Emu2dFreeAllTextItems();
    fonts.drawHp(2, 1234, 5678, 1, true);
    fonts.drawMp(2, 99, 1, true, false, 0);
    fonts.drawHp(2, 1000, 5678, 1, true);
    EXPECT_EQ(TextNear(y), "1000/567899");
}

// The result labels, each from its x and centred on its y: message 106 at (56, 16), 107 at
// (56, 32), 111 at (56, 56) only with the extra line, 108 at (248, 16).
TEST_F(StatusTextPlacementTest, ResultLabelsStandAtTheirPlaces)
{
    const std::vector<u8> texts =
        msdtool::WriteMsd({{106, {u"Gil"}}, {107, {u"Exp"}}, {111, {u"Items"}}, {108, {u"Ability"}}});
    DGSMsdLoadFromMemory(texts.data(), static_cast<u32>(texts.size()), "result.msd");
    Emu2dFreeAllTextItems();
    fonts.drawResultLabels(true);
    EXPECT_EQ(TextNear(16), "GilAbility");
    EXPECT_EQ(LeftNear(16), 56);
    EXPECT_EQ(LeftNear(16, 100), 248);
    EXPECT_EQ(TextNear(32), "Exp");
    EXPECT_EQ(LeftNear(32), 56);
    EXPECT_EQ(TextNear(56), "Items");
    EXPECT_EQ(LeftNear(56), 56);

    Emu2dFreeAllTextItems();
    fonts.drawResultLabels(false);
    EXPECT_EQ(TextNear(16) + TextNear(32), "GilAbilityExp");
    EXPECT_EQ(TextNear(56), "");
}

// A battle's lower screen through the display: party rows, a target choice on a monster
// without elements (the two element lines show "None"), a hit on the member, back to the
// party rows. No text of the target view stays, and the member's HP and MP are both shown.
TEST_F(StatusTextPlacementTest, TargetViewLeavesNoTextOverThePartyRows)
{
    struct Selector : StatusSelector {
        s32 mode() const override { return current; }
        s32 chosenAbility() const override { return 1; }
        s32 cursorAbility() const override { return 1; }
        BaseBattleCharacter* actor() const override { return nullptr; }
        const BattleAction* currentAction() const override { return &action; }
        s32 pendingSpellMpCost() const override { return 0; }
        s32 targetMode() const override { return 2; }
        s32 current = 0;
        BattleAction action;
    };
    const std::vector<u8> texts = msdtool::WriteMsd({{70644, {u"None"}}, {149, {u"HP"}}});
    DGSMsdLoadFromMemory(texts.data(), static_cast<u32>(texts.size()), "status.msd");
    makeHud();
    targettest::Fighter member{0, 0};
    targettest::Fighter monster{5, 1};
    member.hp = {80, 120};
    member.mp = &member.mpValue;
    member.mpValue = {14, 30};
    monster.hp = {40, 40};
    targettest::Roster fighters;
    fighters.party[0] = &member;
    fighters.monsters[0] = &monster;
    roster.names = {{0, "Ann"}};
    Battle2DStatusHud statusHud;
    Selector selector;
    selector.action.clearTargets();
    selector.action.targets[0] = 5;
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/12014");

    selector.current = StatusSelector::kModeTarget;
    status.update();
    ASSERT_EQ(TextNear(288), "None") << "weak elements line";
    ASSERT_EQ(TextNear(304), "None") << "absorbed elements line";

    selector.current = 0;
    member.hp.current = 50;
    status.notifyHpChanged(0);
    status.update();
    std::string stale;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine == 1 && it->y + it->height / 2 > 245) stale += it->text;
    }
    EXPECT_EQ(stale, "") << "below party row 0 nothing is left";
    EXPECT_EQ(TextNear(235), "Ann50/12014") << "HP redrawn, MP still shown";
}

// A member in its automatic form (battle flag 39) shows "???" in place of its MP; once the form
// ends, its MP number comes back.
TEST_F(StatusTextPlacementTest, AnAutomaticMembersMpShowsQuestionMarks)
{
    struct Selector : StatusSelector {
        s32 mode() const override { return 0; }
        s32 chosenAbility() const override { return 0; }
        s32 cursorAbility() const override { return 0; }
        BaseBattleCharacter* actor() const override { return nullptr; }
        const BattleAction* currentAction() const override { return nullptr; }
        s32 pendingSpellMpCost() const override { return 0; }
        s32 targetMode() const override { return 0; }
    };
    makeHud();
    targettest::Fighter member{0, 0};
    member.hp = {80, 120};
    member.mp = &member.mpValue;
    member.mpValue = {14, 30};
    member.setBattleFlag(39);
    targettest::Roster fighters;
    fighters.party[0] = &member;
    roster.names = {{0, "Ann"}};
    Battle2DStatusHud statusHud;
    Selector selector;
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/120???");

    member.clearBattleFlag(39);
    status.notifyMpChanged(0);
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/12014");
}

// The target view names its target on grid row 1 (y 240) from column 1 (x 160) in the
// 8-point font, with the HP line on row 2 (y 256); without a single target, the notice
// (message 125) stands there instead.
TEST_F(StatusTextPlacementTest, TargetViewNamesItsTarget)
{
    struct Selector : StatusSelector {
        s32 mode() const override { return kModeTarget; }
        s32 chosenAbility() const override { return 1; }
        s32 cursorAbility() const override { return 1; }
        BaseBattleCharacter* actor() const override { return nullptr; }
        const BattleAction* currentAction() const override { return &action; }
        s32 pendingSpellMpCost() const override { return 0; }
        s32 targetMode() const override { return 2; }
        BattleAction action;
    };
    const std::vector<u8> texts =
        msdtool::WriteMsd({{8005, {u"Slime"}}, {125, {u"Nobody"}}, {149, {u"HP"}}, {70644, {u"None"}}});
    DGSMsdLoadFromMemory(texts.data(), static_cast<u32>(texts.size()), "status.msd");
    makeHud();
    targettest::Fighter member{0, 0};
    targettest::Fighter monster{5, 1};
    targettest::Roster fighters;
    fighters.party[0] = &member;
    fighters.monsters[0] = &monster;
    roster.monsters[0] = hudtest::FakeRoster::Monster(5, 8005);
    Battle2DStatusHud statusHud;
    Selector selector;
    selector.action.clearTargets();
    selector.action.targets[0] = 5;
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    status.update();

    int nameSize = 0;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        const int cy = it->y + it->height / 2;
        if (it->engine == 1 && cy >= 238 && cy <= 242) nameSize = it->height;
    }
    EXPECT_EQ(TextNear(240), "Slime");
    EXPECT_EQ(LeftNear(240), 160);
    EXPECT_EQ(nameSize, static_cast<int>(msgSetup().fonts[2]->font.size)) << "the 8-point font";
    EXPECT_EQ(TextNear(256), "HP");
    EXPECT_EQ(TextNear(288), "None") << "no weak elements";

    selector.action.targets[0] = -1;
    selector.action.targets[1] = 5;
    selector.action.targets[2] = 0;
    status.update();
    EXPECT_EQ(TextNear(240), "Nobody") << "two targets: the notice";
    EXPECT_EQ(TextNear(256), "");
    EXPECT_EQ(TextNear(288) + TextNear(304), "") << "the element sets show nobody, and no \"None\"";
}

// The ability help over the real HUD: one party member, Ann (HP 80/120, MP 14/30), acting;
// abilities named "Blaze" (message 600) whose help lines read "Burns" and "Once"; messages 7001
// ("Dagger") and 7002 ("Sword") for ids without an ability record.
class StatusHelpTextTest : public StatusTextPlacementTest {
protected:
    static constexpr s32 kAbility = 200;
    static constexpr s32 kNoRecord = 7001;

    BattleStatus2DMng& start()
    {
        const std::vector<u8> texts = msdtool::WriteMsd(
            {{600, {u"Blaze"}}, {500, {u"Burns"}}, {501, {u"Once"}}, {7001, {u"Dagger"}}, {7002, {u"Sword"}},
                               {70308, {u"Poison"}}});
        DGSMsdLoadFromMemory(texts.data(), static_cast<u32>(texts.size()), "status.msd");
        hud = &makeHud();
        member.hp = {80, 120};
        member.mp = &member.mpValue;
        member.mpValue = {14, 30};
        fighters.party[0] = &member;
        roster.names = {{0, "Ann"}};
        selector.acting = &member;
        selector.chosen = kAbility;
        StatusDisplayServices s;
        s.text = &hudMessageText();
        s.hud = &statusHud;
        s.roster = &roster;
        s.fighters = &fighters;
        s.rows = &rows;
        BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
        return status;
    }
    // Ability id gets the name "Blaze" and the two help lines.
    void name(s32 id)
    {
        roster.abilities[id].exists = true;
        roster.abilities[id].nameMessage = 600;
        rows.rows[id].exists = true;
        rows.rows[id].lines[0] = {true, 500, {-1, -1, -1, -1}};
        rows.rows[id].lines[1] = {true, 501, {-1, -1, -1, -1}};
    }

    Battle2D* hud = nullptr;
    targettest::Fighter member{0, 0};
    targettest::Roster fighters;
    statustest::FakeRows rows;
    Battle2DStatusHud statusHud;
    statustest::FakeSelector selector;
};

// Leaving the help for the party rows takes the help's texts away: its name from column 0 of
// the wide grid (x 16, row 0 at y 236) and its lines from x 24 (rows 5 and 6 at y 274 and
// 290), left of where the party rows begin (x 152).
TEST_F(StatusHelpTextTest, PartyRowsAfterTheHelpKeepNoHelpText)
{
    name(kAbility);
    BattleStatus2DMng& status = start();
    status.update();
    ASSERT_EQ(TextNear(235), "Ann80/12014");

    selector.currentMode = StatusSelector::kModeChosenHelp;
    status.update();
    ASSERT_EQ(TextNear(236), "Blaze");
    ASSERT_EQ(TextNear(274), "Burns");
    ASSERT_EQ(TextNear(290), "Once");

    selector.currentMode = 0;
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/12014");
    EXPECT_EQ(TextNear(274) + TextNear(290), "");
}

// Spells of 1500-1531, 4000-4039, 4500-4539 and 4900-4915 also show the actor's MP in the
// wide form on row 0 (value ending at 336, "/" and the maximum): the MP less the cost of a
// pending first spell (4 here), then the maximum. Others show only their name.
TEST_F(StatusHelpTextTest, SpellRangesShowTheMpLeftAfterThePendingSpell)
{
    const struct {
        s32 id;
        bool mp;
    } cases[] = {{1499, false}, {1500, true},  {1531, true},  {1532, false}, {3999, false}, {4000, true},
                 {4039, true},  {4040, false}, {4499, false}, {4500, true},  {4539, true},  {4540, false},
                 {4899, false}, {4900, true},  {4915, true},  {4916, false}};
    for (const auto& c : cases) name(c.id);
    BattleStatus2DMng& status = start();
    selector.pendingMp = 4;
    selector.currentMode = StatusSelector::kModeChosenHelp;
    for (const auto& c : cases) {
        selector.chosen = c.id;
        status.update();
        EXPECT_EQ(TextNear(236), c.mp ? "Blaze10/30" : "Blaze") << c.id;
    }
}

// An id without an ability record is named by its own message: on row 0, or on row 7 (y 274)
// in the wide layout of the weapon page, whose help lines use rows 8 and 9.
TEST_F(StatusHelpTextTest, AnIdWithoutARecordIsNamedByItsMessage)
{
    BattleStatus2DMng& status = start();
    selector.currentMode = StatusSelector::kModeCursorHelp;
    selector.cursor = kNoRecord;
    status.update();
    EXPECT_EQ(TextNear(236), "Dagger");
    EXPECT_EQ(TextNear(274), "");

    hud->weaponPageShown = 1;
    selector.cursor = kNoRecord + 1;
    status.update();
    EXPECT_EQ(TextNear(274), "Sword");
    EXPECT_EQ(TextNear(236).find("Sword"), std::string::npos);
}

// A party member as the single target is named by its name string on grid row 1 (y 240)
// from column 1 (x 160); its condition's name stands on the target's condition line, from
// x 174 centred on y 272.
TEST_F(StatusHelpTextTest, APartyMemberTargetShowsItsNameAndCondition)
{
    member.conditions.set(cond::kPoison);
    BattleStatus2DMng& status = start();
    selector.currentMode = StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 0;
    status.update();
    EXPECT_EQ(TextNear(240), "Ann");
    EXPECT_EQ(LeftNear(240), 160);
    EXPECT_EQ(TextNear(272), "Poison");
    EXPECT_EQ(LeftNear(272), 174);
}

// A win clears the whole lower screen before the result labels: no party row stays.
TEST_F(StatusHelpTextTest, AWinClearsThePartyRowsFirst)
{
    BattleStatus2DMng& status = start();
    status.update();
    ASSERT_EQ(TextNear(235), "Ann80/12014");
    status.endBattle(false);
    EXPECT_EQ(TextNear(235), "");
}

// The colours of the texts on canvas 1 whose glyph centres lie on line y (within 2 points)
// and start at x from fromX up to toX, shadows left out.
std::set<u32> ColoursNear(int y, int fromX, int toX)
{
    std::set<u32> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1 || it->colour == Emu2dTextColour(kHudTextShadowColour)) continue;
        const int cy = it->y + it->height / 2;
        if (cy >= y - 2 && cy <= y + 2 && it->x >= fromX && it->x < toX) out.insert(it->colour);
    }
    return out;
}

// A party row's HP ("current/maximum", from x 240 up to the MP at x 312) takes the member's
// HP colour: 1 above a quarter of the maximum, 8 at a quarter and below, 3 at 0 HP.
TEST_F(StatusHelpTextTest, PartyRowHpColourFollowsTheQuarterOfTheMaximum)
{
    BattleStatus2DMng& status = start();
    const struct {
        s32 hp;
        const char* text;
        u32 colour;
    } cases[] = {{31, "Ann31/12014", 1}, {30, "Ann30/12014", 8}, {1, "Ann1/12014", 8}, {0, "Ann0/12014", 3},
                 {120, "Ann120/12014", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hp);
        member.hp.current = c.hp;
        status.notifyHpChanged(0);
        status.update();
        EXPECT_EQ(TextNear(235), c.text);
        EXPECT_EQ(ColoursNear(235, 240, 312), std::set<u32>{Emu2dTextColour(c.colour)});
    }
}

// In the target view with no chosen ability (0) the party rows stand in its place.
TEST_F(StatusHelpTextTest, TargetViewWithoutAChosenAbilityShowsThePartyRows)
{
    BattleStatus2DMng& status = start();
    selector.chosen = 0;
    selector.currentMode = StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 0;
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/12014");
    EXPECT_EQ(TextNear(240) + TextNear(256), "") << "no target information";
}

// Only the cursor help of mode 3 widens over the weapon page: mode 4's help keeps its lines
// on rows 5 and 6 (y 274 and 290) while the weapon page is shown.
TEST_F(StatusHelpTextTest, OnlyModeThreeHelpWidensOverTheWeaponPage)
{
    name(kAbility);
    BattleStatus2DMng& status = start();
    hud->weaponPageShown = 1;
    selector.cursor = kAbility;
    selector.currentMode = StatusSelector::kModeCursorHelpSub;
    status.update();
    EXPECT_EQ(TextNear(274), "Burns");
    EXPECT_EQ(TextNear(290), "Once");
    EXPECT_EQ(TextNear(306), "");

    selector.currentMode = StatusSelector::kModeCursorHelp;
    selector.cursor = kAbility + 1;
    name(kAbility + 1);
    status.update();
    EXPECT_EQ(TextNear(290), "Burns") << "mode 3: wide rows 8 and 9";
    EXPECT_EQ(TextNear(306), "Once");
}

// The view follows the selector's mode: 1 and 6 the target's information (its name on row 1,
// y 240), 2 and 5 the chosen ability's help, 3 and 4 the help of the ability under the cursor
// (their names on row 0, y 236), any other mode the party rows.
TEST_F(StatusHelpTextTest, EachSelectorModeShowsItsView)
{
    name(kAbility);
    BattleStatus2DMng& status = start();
    selector.cursor = kNoRecord;
    selector.action.clearTargets();
    selector.action.targets[0] = 0;
    const struct {
        s32 mode;
        const char* row0;
        const char* row1;
    } cases[] = {{1, "", "Ann"},         {6, "", "Ann"},      {2, "Blaze", ""}, {5, "Blaze", ""},
                 {3, "Dagger", ""},      {4, "Dagger", ""},   {7, "Ann80/12014", ""}, {0, "Ann80/12014", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        selector.currentMode = c.mode;
        status.update();
        EXPECT_EQ(TextNear(236), c.row0);
        EXPECT_EQ(TextNear(240), c.row1);
        // What the command selection does as a choice or a list ends.
        if (c.row1[0] != 0) status.clearTargetInfo(false);
        status.resetDescribedId();
        selector.currentMode = 0;
        status.update();
        ASSERT_EQ(TextNear(236), "Ann80/12014");
    }
}

// The cursor help asks the target view to draw anew: a target shown before the help is named
// again when the view comes back to it.
TEST_F(StatusHelpTextTest, TheTargetIsNamedAgainAfterTheCursorHelp)
{
    name(kAbility);
    BattleStatus2DMng& status = start();
    selector.cursor = kAbility;
    selector.action.clearTargets();
    selector.action.targets[0] = 0;
    selector.currentMode = StatusSelector::kModeTarget;
    status.update();
    ASSERT_EQ(TextNear(240), "Ann");
    selector.currentMode = StatusSelector::kModeCursorHelp;
    status.update();
    ASSERT_EQ(TextNear(240), "");
    selector.currentMode = StatusSelector::kModeTarget;
    status.update();
    EXPECT_EQ(TextNear(240), "Ann");
}

// A target chosen while another's condition was cycling shows its first condition for a whole
// second (15 frames) before the next one.
TEST_F(StatusHelpTextTest, ANewTargetShowsItsFirstConditionForAWholeSecond)
{
    member.conditions.set(cond::kPoison);
    targettest::Fighter monster{5, 1};
    monster.conditions.set(cond::kPoison);  // display index 6
    monster.conditions.set(11);             // display index 7, unnamed here
    fighters.monsters[0] = &monster;
    BattleStatus2DMng& status = start();
    selector.currentMode = StatusSelector::kModeTarget;
    selector.action.clearTargets();
    selector.action.targets[0] = 0;
    for (int i = 0; i < 10; ++i) status.update();
    selector.action.targets[0] = 5;
    status.update();
    ASSERT_EQ(TextNear(272), "Poison");
    for (int i = 0; i < 14; ++i) status.update();
    EXPECT_EQ(TextNear(272), "Poison") << "14 frames on";
    status.update();
    EXPECT_NE(TextNear(272), "Poison") << "the 15th frame shows the next condition";
}

// A party slot whose member is absent from the battle shows no name, HP or MP on its row.
TEST_F(StatusHelpTextTest, AnAbsentMembersRowStaysEmpty)
{
    targettest::Fighter absent{1, 0};
    absent.hp = {50, 60};
    absent.mp = &absent.mpValue;
    absent.mpValue = {7, 9};
    absent.active = false;
    fighters.party[1] = &absent;
    BattleStatus2DMng& status = start();
    roster.names = {{0, "Ann"}, {1, "Bo"}};
    status.update();
    EXPECT_EQ(TextNear(235), "Ann80/12014");
    EXPECT_EQ(TextNear(253), "");
}

}  // namespace
