// The party rows as drawn on the lower screen through the real HUD: the names, "cur/max" HP,
// MP, the condition name and the active-time gauges, checked against texts, places and
// colours worked out here from the row layout and the archives' writers, not from the
// drawing code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/battle_status/status_doubles.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "tests/user/battle/target/target_doubles.h"
#include "user/battle/battle_status/battle_2d_status_hud.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/rules/battle/action/battle_action.h"

namespace {

using namespace btl;

struct Glyph {
    std::string text;
    int x, y, width;
};

// The glyphs on the lower screen that are not shadows (each text is drawn first in the
// shadow colour one point right and down).
std::vector<Glyph> LowerGlyphs()
{
    std::vector<Glyph> out;
    u32 shadow = 0;
    bool first = true;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 1) continue;
        if (first) shadow = it->colour, first = false;
        if (it->colour == shadow) continue;
        out.push_back({it->text, it->x, it->y, static_cast<int>(it->width)});
    }
    return out;
}

// The glyphs of one line in drawing order.
std::string Line(const std::vector<Glyph>& glyphs, int y)
{
    std::string s;
    for (const Glyph& g : glyphs) {
        if (g.y == y) s += g.text;
    }
    return s;
}

const Glyph* Find(const std::vector<Glyph>& glyphs, const std::string& text, int y, int nth = 0)
{
    for (const Glyph& g : glyphs) {
        if (g.text == text && g.y == y && nth-- == 0) return &g;
    }
    return nullptr;
}

int WrongPixels(const std::vector<u8>& pic, int x, int y, int w, int h, const std::array<u8, 4>& c)
{
    int wrong = 0;
    for (int py = y + 1; py < y + h - 1; ++py) {
        for (int px = x + 1; px < x + w - 1; ++px) {
            const auto p = GlTestContext::At(pic, 480, px, py);
            if (p[0] != c[0] || p[1] != c[1] || p[2] != c[2]) ++wrong;
        }
    }
    return wrong;
}

class PartyRowsPictureTest : public hudtest::HudTest {
protected:
    void TearDown() override
    {
        BattleStatus2DMng::destroy();
        HudTest::TearDown();
    }

    targettest::Fighter party[2] = {{0, 0}, {1, 0}};
    targettest::Roster fighters;
    Battle2DStatusHud statusHud;
};

TEST_F(PartyRowsPictureTest, NamesHpConditionsAndGauges)
{
    const std::vector<u8> names = msdtool::WriteMsd({{70308, {u"Poison"}}});
    DGSMsdLoadFromMemory(names.data(), static_cast<u32>(names.size()), "status.msd");
    Battle2D& hud = makeHud();
    fighters.party[0] = &party[0];
    fighters.party[1] = &party[1];
    roster.names = {{0, "Ann"}, {1, "Bo"}};
    party[0].hp = {25, 100};
    party[0].mp = &party[0].mpValue;
    party[0].mpValue = {7, 30};
    party[0].gauge = 409600;  // charged
    party[1].hp = {80, 80};
    party[1].gauge = 204800;  // half way
    party[1].conditions.set(cond::kPoison);
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    BattleStatus2DMng::create(s);
    BattleStatus2DMng& status = *BattleStatus2DMng::instance();
    status.initialize();
    status.start();
    hud.update();
    const std::vector<u8> bare = picture();
    Emu2dFreeAllTextItems();

    status.update();
    hud.update();
    const std::vector<u8> drawn = picture();

    // Rows at y 235 and 253: HP right-aligned to 260, "/" centred on 264, the maximum from
    // 268, MP right-aligned to 344, the name at 160, the first condition's name at 172.
    const std::vector<Glyph> glyphs = LowerGlyphs();
    ASSERT_FALSE(glyphs.empty());
    const int row0 = glyphs.front().y;
    EXPECT_EQ(Line(glyphs, row0), "25/1007Ann") << "HP, MP and name of row 0, in drawing order";
    EXPECT_EQ(Line(glyphs, row0 + 18), "80/800BoPoison") << "row 1, 18 points lower, poisoned";
    const Glyph* condition = Find(glyphs, "P", row0 + 18);
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->x, 172);
    const Glyph* name = Find(glyphs, "A", row0);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x, 160);
    const Glyph* max = Find(glyphs, "1", row0);
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->x, 268) << "the maximum starts at 268";
    const Glyph* current = Find(glyphs, "5", row0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->x + current->width, 260) << "the current HP ends at 260";
    const Glyph* mp = Find(glyphs, "7", row0);
    ASSERT_NE(mp, nullptr);
    EXPECT_EQ(mp->x + mp->width, 344) << "MP ends at 344";

    // The gauges: row 0 charged (bar 1 full), row 1 at 50 % (bar 0 half its length).
    const auto barRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 1);
    const auto barColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 2);
    EXPECT_EQ(WrongPixels(drawn, 390 + barRect.x, 236 + barRect.y, barRect.w, barRect.h, barColour), 0);
    const auto halfColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 1);
    int halfColumns = 0;
    for (int x = 390 + barRect.x; x < 390 + barRect.x + barRect.w; ++x) {
        const auto p = GlTestContext::At(drawn, 480, x, 254 + barRect.y + barRect.h / 2);
        if (p[0] == halfColour[0] && p[1] == halfColour[1] && p[2] == halfColour[2]) ++halfColumns;
    }
    // The bar is scaled to half about the panel's point (390, y): of the cell's columns from
    // barRect.x on, those left of (barRect.x + barRect.w) / 2 keep the bar's colour.
    EXPECT_NEAR(halfColumns, (barRect.x + barRect.w) / 2 - barRect.x, 1) << "half the bar's length";
    // Rows 2-4 have no member: no panel frame there.
    const auto frameRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 0);
    const auto frameColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 0);
    for (int r = 2; r < 5; ++r) {
        const int y = 236 + 18 * r;
        const int w = frameRect.w, h = frameRect.h;
        EXPECT_EQ(WrongPixels(drawn, 390 + frameRect.x, y + frameRect.y, w, h, frameColour), (w - 2) * (h - 2))
            << "row " << r;
    }

    // The poison icon (display index 6, icon cell 8) left of row 1's name, 10 points square
    // from (148, 248); row 0 shows none.
    const auto poison = battle2dtool::CellColour(battle2dtool::kSetIcons, 0, 8);
    EXPECT_EQ(WrongPixels(drawn, 148, 253 - 5, 10, 10, poison), 0);
    for (u32 cell = 0; cell < battle2dtool::kIconCells; ++cell) {
        const auto c = battle2dtool::CellColour(battle2dtool::kSetIcons, 0, cell);
        EXPECT_EQ(WrongPixels(drawn, 148, 235 - 5, 10, 10, c), 8 * 8) << "no icon on row 0: cell " << cell;
    }
    (void)bare;
}

// A help line whose text holds "@atkelm@": the actor's attack element bits 0x8 and 0x10 put
// icon cells 27 and 26 one after another, 12 points apart, right after the text before the
// tag, 6 points above the line (help line 0 on grid row 5, y 274).
TEST_F(PartyRowsPictureTest, HelpLineElementIcons)
{
    struct Selector : StatusSelector {
        s32 mode() const override { return kModeChosenHelp; }
        s32 chosenAbility() const override { return 4010; }
        s32 cursorAbility() const override { return 4010; }
        BaseBattleCharacter* actor() const override { return acting; }
        const BattleAction* currentAction() const override { return nullptr; }
        s32 pendingSpellMpCost() const override { return 0; }
        s32 targetMode() const override { return -1; }
        BaseBattleCharacter* acting = nullptr;
    };
    struct Rows : StatusAbilityRows {
        AbilityHelp help(s32) const override
        {
            AbilityHelp h;
            h.exists = true;
            h.lines[0] = {true, 500, {1, -1, -1, -1}};
            return h;
        }
    };
    const std::vector<u8> texts = msdtool::WriteMsd({{500, {u"Fire @atkelm@ hits"}}});
    DGSMsdLoadFromMemory(texts.data(), static_cast<u32>(texts.size()), "status.msd");
    Battle2D& hud = makeHud();
    fighters.party[0] = &party[0];
    party[0].baseAttack.elements = 0x18;
    Selector selector;
    selector.acting = &party[0];
    Rows rows;
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    s.rows = &rows;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    status.update();
    hud.update();
    const std::vector<u8> drawn = picture();

    const int x = 24 + statusHud.textWidth(u"Fire ") + 1, y = 274 - 6;
    EXPECT_EQ(WrongPixels(drawn, x, y, 10, 10, battle2dtool::CellColour(battle2dtool::kSetIcons, 0, 27)), 0);
    EXPECT_EQ(WrongPixels(drawn, x + 12, y, 10, 10, battle2dtool::CellColour(battle2dtool::kSetIcons, 0, 26)), 0);
    // A third icon's place shows neither cell.
    const auto third = GlTestContext::At(drawn, 480, x + 24 + 5, y + 5);
    for (u32 cell : {24u, 25u, 26u, 27u}) {
        const auto c = battle2dtool::CellColour(battle2dtool::kSetIcons, 0, cell);
        EXPECT_FALSE(third[0] == c[0] && third[1] == c[1] && third[2] == c[2]) << cell;
    }

    // Leaving the help hides the icons.
    status.resetDescribedId();
    status.normalLayout();
    hud.update();
    const std::vector<u8> rowsView = picture();
    EXPECT_EQ(WrongPixels(rowsView, x, y, 10, 10, battle2dtool::CellColour(battle2dtool::kSetIcons, 0, 27)), 8 * 8);
}

// The target's element icon sets through the real HUD: its weak elements (bits 0x8 and 0x10:
// cells 27 and 26) from (240, 281), 8 points apart, its absorbed element (bit 0x400: cell 31)
// from (240, 297). A wireless battle also gets the marker cell 54 at (120, 104), hidden.
TEST_F(PartyRowsPictureTest, TargetElementSetsAndTheWirelessMarker)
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
    Battle2D& hud = makeHud();
    targettest::Fighter monster{5, 1};
    monster.baseMagic.weakElements = 0x18;
    monster.baseDefence.absorbElements = 0x400;
    fighters.party[0] = &party[0];
    fighters.monsters[0] = &monster;
    Selector selector;
    selector.action.clearTargets();
    selector.action.targets[0] = 5;
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    s.wireless = true;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    status.update();
    hud.update();
    const std::vector<u8> drawn = picture();

    using battle2dtool::CellColour;
    using battle2dtool::kSetIcons;
    // The second icon lies over the first one's last two columns.
    EXPECT_EQ(WrongPixels(drawn, 240, 281, 8, 10, CellColour(kSetIcons, 0, 27)), 0);
    EXPECT_EQ(WrongPixels(drawn, 249, 281, 9, 10, CellColour(kSetIcons, 0, 26)), 0);
    EXPECT_EQ(WrongPixels(drawn, 240, 297, 10, 10, CellColour(kSetIcons, 0, 31)), 0);
    const auto third = GlTestContext::At(drawn, 480, 260, 286);
    for (u32 cell : {24u, 25u, 26u, 27u}) {
        const auto c = CellColour(kSetIcons, 0, cell);
        EXPECT_FALSE(third[0] == c[0] && third[1] == c[1] && third[2] == c[2]) << "no third weak icon: " << cell;
    }

    BattleStatusObjManager& objects = status.objects();
    ASSERT_TRUE(objects.hasWirelessMarker());
    sys2d::Sprite3d& marker = objects.wirelessMarker;
    EXPECT_EQ(marker.currentCell, marker.cellBank.cell(54));
    ASSERT_NE(marker.currentCell, nullptr);
    EXPECT_EQ(marker.position[0], 120 * 4096);
    EXPECT_EQ(marker.position[1], 104 * 4096);
    EXPECT_FALSE(hudIsShown(marker));
    EXPECT_EQ(WrongPixels(drawn, 120, 104, 10, 10, CellColour(kSetIcons, 0, 54)), 8 * 8) << "never drawn";
    EXPECT_NE(sys2d::Manager::instance().indexOfSprite(&marker), -1);
    status.terminate();
    EXPECT_EQ(sys2d::Manager::instance().indexOfSprite(&marker), -1);
    EXPECT_FALSE(objects.hasWirelessMarker());
}

// Outside a wireless battle the marker is not built.
TEST_F(PartyRowsPictureTest, NoWirelessMarkerInAnOrdinaryBattle)
{
    makeHud();
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    BattleStatus2DMng::create(s);
    BattleStatus2DMng::instance()->initialize();
    EXPECT_TRUE(BattleStatus2DMng::instance()->objects().loaded());
    EXPECT_FALSE(BattleStatus2DMng::instance()->objects().hasWirelessMarker());
}

// The active-time panels show only with the party rows: row 0's panel frame is on screen in
// the party view and gone while the chosen ability's help is shown.
TEST_F(PartyRowsPictureTest, PanelsShowOnlyWithThePartyRows)
{
    Battle2D& hud = makeHud();
    fighters.party[0] = &party[0];
    roster.names = {{0, "Ann"}};
    party[0].hp = {25, 100};
    party[0].mp = &party[0].mpValue;
    party[0].mpValue = {7, 30};
    StatusDisplayServices s;
    s.text = &hudMessageText();
    s.hud = &statusHud;
    s.roster = &roster;
    s.fighters = &fighters;
    statustest::FakeSelector selector;
    BattleStatus2DMng& status = statustest::startStatusDisplay(s, &selector);
    const auto frameRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 0);
    const auto frameColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 0);
    const int w = frameRect.w, h = frameRect.h;

    status.update();
    hud.update();
    EXPECT_LT(WrongPixels(picture(), 390 + frameRect.x, 236 + frameRect.y, w, h, frameColour), (w - 2) * (h - 2))
        << "the party view shows row 0's panel";

    selector.currentMode = StatusSelector::kModeChosenHelp;
    status.update();
    hud.update();
    EXPECT_EQ(WrongPixels(picture(), 390 + frameRect.x, 236 + frameRect.y, w, h, frameColour), (w - 2) * (h - 2))
        << "the help hides it";
}

}  // namespace
