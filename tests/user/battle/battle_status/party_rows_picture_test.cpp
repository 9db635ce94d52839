// The party rows as drawn on the lower screen through the real HUD: the names, "cur/max" HP,
// MP, the condition name and the active-time gauges, checked against texts, places and
// colours worked out here from the row layout and the archives' writers, not from the
// drawing code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tests/user/battle/target/target_fixture.h"
#include "user/battle/battle_status/battle_2d_status_hud.h"
#include "user/battle/battle_status/battle_status_2d_mng.h"

namespace {

using namespace btl;

struct Item {
    std::string text;
    int x, y;
    bool operator==(const Item&) const = default;
};

// The texts on the lower screen that are not shadows (drawn in colour 2 first at +1,+1).
std::vector<Item> LowerTexts()
{
    std::vector<const Emu2dTextItem*> all;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine == 1) all.push_back(it);
    }
    std::vector<Item> out;
    for (size_t i = 1; i < all.size(); i += 2) out.push_back({all[i]->text, all[i]->x, all[i]->y});
    return out;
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
    // 268, MP right-aligned to 344, the name at 160; the poison name (message 70308 has no
    // text here) draws nothing.
    const std::vector<Item> texts = LowerTexts();
    std::vector<std::string> words;
    for (const Item& i : texts) words.push_back(i.text);
    EXPECT_EQ(words, (std::vector<std::string>{"25", "/", "100", "7", "Ann", "80", "/", "80", "0", "Bo"}));
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[4].x, 160);
    EXPECT_EQ(texts[9].x, 160);
    EXPECT_EQ(texts[2].x, 268);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(texts[i].y, texts[4].y) << "one row: " << texts[i].text;
    EXPECT_EQ(texts[9].y - texts[4].y, 18) << "rows 18 points apart";

    // The gauges: row 0 charged (bar 1 full), row 1 at 50 % (bar 0 half its length).
    const auto barRect = battle2dtool::CellExtent(battle2dtool::kSetPanel, 1);
    const auto barColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 2);
    EXPECT_EQ(WrongPixels(drawn, 390 + barRect.x, 236 + barRect.y, barRect.w, barRect.h, barColour), 0);
    const auto halfColour = battle2dtool::CellColour(battle2dtool::kSetPanel, 0, 1);
    EXPECT_EQ(WrongPixels(drawn, 390 + barRect.x, 254 + barRect.y, barRect.w / 2 - 1, barRect.h, halfColour), 0);
    // Rows 2-4 are empty: no panel drawn there.
    for (int y = 272; y < 320; ++y) {
        for (int x = 390; x < 480; ++x) {
            ASSERT_EQ(GlTestContext::At(drawn, 480, x, y), GlTestContext::At(bare, 480, x, y)) << x << "," << y;
        }
    }
}

}  // namespace
