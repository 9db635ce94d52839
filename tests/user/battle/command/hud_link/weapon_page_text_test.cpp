// The battle weapon page as it opens, as the real text layer shows it through the battle HUD:
// the hand band on canvas 0 (the hands' headings 1167 and 1168 standing on y 78 from x 26 and
// 255, the names of what the hands hold hanging from y 80 at the same x, the bare hand's 6000
// for an empty one) and the compare line for the first weapon listed on canvas 1, centred on
// y 236: labels 158 from x 8 and 159 from x 200, the current values as "%3d" ending at 104 and
// 296, and for a value that would change marker 208 centred 104 points after its label's x
// and the new value 112 points after it, in colour 4 when higher and 3 when lower.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/command/hud_link/hud_link_text_fixture.h"
#include "tests/user/battle/command/hud_link/text_lines.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"
#include "user/battle/command/lists/battle_item_drawer.h"

namespace {

using hudlinktest::Find;
using hudlinktest::Line;
using hudlinktest::Lines;

class WeaponPageTextTest : public hudlinktest::HudLinkTextTest {
protected:
    void SetUp() override
    {
        HudLinkTextTest::SetUp();
        startLink({
            {158, {u"Attack"}},
            {159, {u"Guard"}},
            {208, {u">"}},
            {1167, {u"Right"}},
            {1168, {u"Left"}},
            {10700, {u"Sabre"}},  // the doubles' name message of an item is 10000 + its id
            {10702, {u"Dagger"}},
            {16000, {u"Fist"}},
        }, "weapons.msd");
        btl::CommandServices s = services();
        s.body = &body;
        drawer.emplace(s);
        data.items[700] = {false, true, true, false, 0};
        data.items[702] = {false, true, false, false, 0};
        data.items[6000] = {false, true, false, false, 0};  // the bare hand
        data.bag = {{700, 1}};
        data.hands[0] = 702;
        data.values[0] = 140;
        data.values[1] = 112;
        data.previews[700] = {155, 109};  // the sabre: more attack, less guard
    }
    void TearDown() override
    {
        drawer.reset();
        HudLinkTextTest::TearDown();
    }

    cmdtest::FakeBody body;
    std::optional<btl::BattleItemDrawer> drawer;
};

TEST_F(WeaponPageTextTest, TheHandBandAndTheCompareLineLandAtTheirPlaces)
{
    drawer->setCharacter(3, &player);
    Emu2dFreeAllTextItems();
    drawer->openWeaponPage();
    ASSERT_EQ(drawer->weaponAt(0), 700);
    const std::vector<Line> lines = Lines();
    const auto at = [&](const char* text) {
        const Line* l = Find(lines, text);
        EXPECT_NE(l, nullptr) << text;
        return l ? *l : Line{};
    };

    const Line right = at("Right"), left = at("Left"), dagger = at("Dagger"), fist = at("Fist");
    EXPECT_EQ(right.left, 26);
    EXPECT_EQ(right.bottom, 78);
    EXPECT_EQ(left.left, 255);
    EXPECT_EQ(left.bottom, 78);
    EXPECT_EQ(dagger.left, 26);
    EXPECT_EQ(dagger.top, 80);
    EXPECT_EQ(fist.left, 255);
    EXPECT_EQ(fist.top, 80);

    const Line attack = at("Attack"), guard = at("Guard");
    EXPECT_EQ(attack.left, 8);
    EXPECT_EQ(guard.left, 200);
    const Line attackNow = at("140"), guardNow = at("112");
    EXPECT_EQ(attackNow.right, 104);
    EXPECT_EQ(guardNow.right, 296);
    const Line attackThen = at("155"), guardThen = at("109");
    EXPECT_EQ(attackThen.left, 8 + 112);
    EXPECT_EQ(guardThen.left, 200 + 112);
    EXPECT_EQ(attackThen.colour, Emu2dTextColour(4)) << "higher";
    EXPECT_EQ(guardThen.colour, Emu2dTextColour(3)) << "lower";
    for (const Line* l : {&attack, &guard, &attackNow, &guardNow}) EXPECT_EQ(l->colour, Emu2dTextColour(1)) << l->text;
    for (const Line* l : {&attack, &guard, &attackNow, &guardNow, &attackThen, &guardThen}) {
        EXPECT_NEAR(l->centreY, 236, 1) << l->text;
    }
    std::vector<int> markers;
    for (const Line& l : lines) {
        if (l.text == ">") markers.push_back(l.left + l.right);
    }
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_NEAR(markers[0] / 2.0, 8 + 104, 1.0);
    EXPECT_NEAR(markers[1] / 2.0, 200 + 104, 1.0);
}

// The weapon page tells the HUD it is shown (X is then the page's, not the party switch's):
// from its opening until the list is set up for a character again.
TEST_F(WeaponPageTextTest, TheLinkSeesTheWeaponPageFromItsOpeningToTheNextCharacter)
{
    drawer->setCharacter(3, &player);
    EXPECT_FALSE(link->isWeaponPageShown());
    drawer->openWeaponPage();
    EXPECT_TRUE(link->isWeaponPageShown());
    drawer->setCharacter(3, &player);
    EXPECT_FALSE(link->isWeaponPageShown());
}

// A value that would fall below zero shows its size: the new value is drawn without its sign
// ("%3d" of its absolute value), in the lower colour; a value that stays shows no marker.
TEST_F(WeaponPageTextTest, APreviewBelowZeroShowsItsSizeInTheLowerColour)
{
    data.previews[700] = {140, -7};
    drawer->setCharacter(3, &player);
    Emu2dFreeAllTextItems();
    drawer->openWeaponPage();
    const std::vector<Line> lines = Lines();
    const Line* guardThen = nullptr;
    int markers = 0;
    for (const Line& l : lines) {
        markers += l.text == ">";
        if (l.colour == Emu2dTextColour(3)) guardThen = &l;
    }
    ASSERT_NE(guardThen, nullptr);
    EXPECT_EQ(guardThen->text.find('-'), std::string::npos) << guardThen->text;
    EXPECT_NE(guardThen->text.find('7'), std::string::npos) << guardThen->text;
    EXPECT_NEAR(guardThen->centreY, 236, 1);
    EXPECT_GE(guardThen->left, 200 + 112);
    EXPECT_EQ(markers, 1);
}

}  // namespace
