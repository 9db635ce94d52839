// Pop-up numbers run frame by frame on the battle 2D archive the tools write: the damage
// number's digits start one every second frame from the left and the number is taken down once
// every digit has run; the hit number's digits and word.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "tools/battle/battle2d_writer.h"
#include "user/2d/u2d_pop_up.h"

namespace {

using namespace u2d;

class PopUpRunTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        tree_->put("battle2d.dat", battle2dtool::WriteBattle2dArchive());
        battle_.open("battle2d.dat");
        popUpLoadSprites(&battle_);
    }
    void TearDown() override
    {
        popUpReleaseSprites();
        battle_.close();
        WindowTest::TearDown();
    }
    static bool Registered(sys2d::Sprite& s) { return sys2d::Manager::instance().indexOfSprite(&s) != -1; }
    static bool Hidden(const sys2d::Sprite& s) { return (s.flags & sys2d::SPRITE_HIDDEN) != 0; }
    // The cell a copy of a template shows when set to `cell`.
    static const void* CellOf(const sys2d::Sprite3d& tmpl, u32 cell)
    {
        sys2d::Sprite3d ref;
        ref.assign(tmpl);
        ref.setCell(cell);
        const void* c = ref.currentCell;
        ref.release();
        return c;
    }
    ds::fs::CMassFile battle_;
};

TEST_F(PopUpRunTest, DamageDigitsStartEverySecondFrameAndTheNumberGoesWhenAllHaveRun)
{
    PopUpDamageNumber pop;
    const ShortPoint at{40, 60};
    pop.showAt(305, &at, 3);
    // Three digits in the last three slots, each on its digit's cell, hidden until it starts.
    const u32 digits[kDamageDigits] = {0, 0, 3, 0, 5};
    for (u32 p = 2; p < kDamageDigits; ++p) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(Registered(pop.digit(p)));
        EXPECT_TRUE(Hidden(pop.digit(p)));
        EXPECT_EQ(pop.digit(p).currentCell, CellOf(popUpDamageTemplate(), digits[p]));
    }
    std::vector<int> startedAt(kDamageDigits, 0);
    int goneAt = 0;
    for (int f = 1; f <= 60 && goneAt == 0; ++f) {
        bool allRun = true;
        for (u32 p = 2; p < kDamageDigits; ++p) allRun = allRun && startedAt[p] != 0 && pop.digit(p).isAnimFinished();
        pop.update();
        if (!pop.isShowing()) {
            goneAt = f;
            EXPECT_TRUE(allRun) << "taken down in frame " << f << " before every digit had run";
            EXPECT_FALSE(pop.isActive());
            break;
        }
        EXPECT_FALSE(allRun) << "still up in frame " << f << " after every digit had run";
        // Digits that have run stand still on their last frame, up to the first still running.
        for (u32 p = 2; p < kDamageDigits && pop.digit(p).isAnimFinished() && startedAt[p] != 0; ++p)
            EXPECT_NE(pop.digit(p).flags & sys2d::SPRITE_ANIM_STOPPED, 0u) << "slot " << p << " in frame " << f;
        for (u32 p = 2; p < kDamageDigits; ++p) {
            if (startedAt[p] == 0 && !Hidden(pop.digit(p))) {
                startedAt[p] = f;
                EXPECT_FALSE(pop.digit(p).isAnimFinished()) << p;
            }
        }
        sys2d::Manager::instance().update();
    }
    EXPECT_EQ(startedAt, (std::vector<int>{0, 0, 1, 3, 5}));
    EXPECT_GT(goneAt, 5);
    for (u32 p = 0; p < kDamageDigits; ++p) EXPECT_FALSE(Registered(pop.digit(p))) << p;

    // Shown again, it starts over from its first digit.
    pop.showAt(42, &at, 3);
    pop.update();
    pop.update();
    pop.showAt(42, &at, 3);
    EXPECT_EQ(pop.counter(), 0u);
    for (u32 p : {3u, 4u}) {
        int entries = 0;
        for (u32 i = 0; sys2d::Sprite* s = sys2d::Manager::instance().spriteAt(i); ++i) entries += s == &pop.digit(p);
        EXPECT_EQ(entries, 1) << "slot " << p << " is registered once";
    }
    pop.update();
    EXPECT_FALSE(Hidden(pop.digit(3)));
    EXPECT_TRUE(Hidden(pop.digit(4))) << "the units digit waits for the second frame again";
    pop.release();
}

TEST_F(PopUpRunTest, HitNumbersShowTensUnitsAndWordAndTheManagerTakesThemDown)
{
    const struct {
        s32 value;
        u32 type;
        bool tens;
        u32 tensCell, unitsCell;
        bool units;
        s32 wordX;  // points from the given x
        u32 wordCell;
    } cases[] = {
        {42, 0, true, 4, 2, true, 20, 10},
        {-10, 0, true, 1, 0, true, 20, 10},   // a units 0 still shows
        {7, 0, false, 0, 7, true, 10, 10},
        {0, 0, false, 0, 0, true, 10, 10},
        {42, 1, false, 0, 0, false, 0, 11},   // other types show the word alone
        {42, 6, false, 0, 0, false, 0, 34},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " type " << c.type);
        PopUpHitNumber hit;
        const ShortPoint at{100, 50};
        hit.showAt(c.value, &at, c.type);
        EXPECT_EQ(Registered(hit.digit(0)), c.tens);
        EXPECT_EQ(Registered(hit.digit(1)), c.units);
        if (c.tens) {
            EXPECT_EQ(hit.digit(0).position[0], 100 * 4096);
            EXPECT_EQ(hit.digit(0).currentCell, CellOf(popUpHitTemplate(), c.tensCell));
        }
        if (c.units) {
            EXPECT_EQ(hit.digit(1).position[0], (c.tens ? 110 : 100) * 4096);
            EXPECT_EQ(hit.digit(1).currentCell, CellOf(popUpHitTemplate(), c.unitsCell));
        }
        ASSERT_TRUE(Registered(hit.word()));
        EXPECT_EQ(hit.word().position[0], (100 + c.wordX) * 4096);
        EXPECT_EQ(hit.word().position[1], 50 * 4096);
        EXPECT_EQ(hit.word().currentCell, CellOf(popUpHitTemplate(), c.wordCell));
        EXPECT_TRUE(hit.isShowing());
        hit.release();
        EXPECT_FALSE(hit.isShowing());
    }

    // The sprite manager takes every sprite down once its animation has ended.
    PopUpHitNumber hit;
    const ShortPoint at{100, 50};
    hit.showAt(42, &at, 0);
    int goneAt = 0;
    for (int f = 1; f <= 60 && goneAt == 0; ++f) {
        sys2d::Manager::instance().update();
        if (!hit.isShowing()) goneAt = f;
    }
    EXPECT_GT(goneAt, 0);
    EXPECT_FALSE(Registered(hit.digit(0)));
}

}  // namespace
