// Pop-up numbers: the digits a damage pop-up shows, the order its digits start in, the hit
// pop-up's clamping and words, and the sprites registered with the sprite manager.
#include <gtest/gtest.h>

#include <climits>

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "user/2d/u2d_pop_up.h"

namespace {

using namespace u2d;

// Checks the number pop-ups in two layers. The free functions that turn a value into digits, start
// frames, words and colours are called with no sprite manager; the pop-up objects come after,
// since showAt registers their sprites with the manager singleton that the fixture initializes and
// terminates around each test. Digit slots run from the left, so a damage number's units sit in
// slot 4 whatever its length. Sprite positions are fixed point, 4096 to the pixel.
TEST(PopUpTest, DamageDigitsSkipLeadingZerosAndClampAt99999)
{
    // A value above 99999 becomes five nines instead of losing its top digit: 100000 would
    // otherwise read as 00000.
    const struct {
        u32 value;
        u8 digits[kDamageDigits];
        bool shown[kDamageDigits];
        u32 count;
    } cases[] = {
        {0, {0, 0, 0, 0, 0}, {false, false, false, false, true}, 1},
        {7, {0, 0, 0, 0, 7}, {false, false, false, false, true}, 1},
        {305, {0, 0, 3, 0, 5}, {false, false, true, true, true}, 3},
        {12345, {1, 2, 3, 4, 5}, {true, true, true, true, true}, 5},
        {100000, {9, 9, 9, 9, 9}, {true, true, true, true, true}, 5},
        {0xFFFFFFFF, {9, 9, 9, 9, 9}, {true, true, true, true, true}, 5},
    };
    for (const auto& c : cases) {
        u8 digits[kDamageDigits];
        bool shown[kDamageDigits];
        // The return value is the number of digits shown. For 305 it is 3: slots 0 and 1 are
        // hidden, but the zero in slot 3 stays because it follows a non-zero digit. Zero itself
        // still shows one digit.
        EXPECT_EQ(DamageDigits(c.value, digits, shown), c.count) << c.value;
        for (u32 p = 0; p < kDamageDigits; ++p) {
            EXPECT_EQ(digits[p], c.digits[p]) << c.value << " slot " << p;
            EXPECT_EQ(shown[p], c.shown[p]) << c.value << " slot " << p;
        }
    }
}

TEST(PopUpTest, DigitsStartOneEverySecondFrameFromTheLeft)
{
    // Five digits start at counters 0, 2, 4, 6, 8 in slots 0-4; one digit at 0 in slot 4.
    for (u32 counter = 0; counter < 12; ++counter) {
        // Counter 6 gives slot 3; odd counters and those past 8 start nothing, which is -1.
        const s32 five = counter % 2 == 0 && counter <= 8 ? static_cast<s32>(counter / 2) : -1;
        EXPECT_EQ(DamageDigitStartingAt(54321, counter), five) << counter;
        EXPECT_EQ(DamageDigitStartingAt(3, counter), counter == 0 ? 4 : -1) << counter;
    }
    // 42 fills slots 3 and 4, so its tens start at counter 0, its units at 2, and nothing is left
    // for 4.
    EXPECT_EQ(DamageDigitStartingAt(42, 0), 3);
    EXPECT_EQ(DamageDigitStartingAt(42, 2), 4);
    EXPECT_EQ(DamageDigitStartingAt(42, 4), -1);
}

TEST(PopUpTest, HitMagnitudeClampsBeforeTakingDigits)
{
    const struct {
        s32 value;
        u32 shown;
    } cases[] = {{7, 7}, {-7, 7}, {99, 99}, {100, 99}, {-250, 99}, {INT_MIN, 99}, {INT_MAX, 99}, {0, 0}};
    // -250 must give 99, not the 50 that taking the last two digits first would leave. INT_MIN has
    // no positive s32 counterpart, so a plain negation would overflow.
    for (const auto& c : cases) EXPECT_EQ(HitMagnitude(c.value), c.shown) << c.value;
    const s32 cells[] = {10, 11, 12, 30, 31, 33, 34};
    for (u32 t = 0; t < 7; ++t) EXPECT_EQ(HitWordCell(t), cells[t]) << t;
    EXPECT_EQ(HitWordCell(7), -1);
}

TEST(PopUpTest, DamageColoursByType)
{
    EXPECT_EQ(DamageColour(0), 0x7070F8u);
    EXPECT_EQ(DamageColour(1), 0xA0F868u);
    EXPECT_EQ(DamageColour(2), 0xD89850u);
    EXPECT_EQ(DamageColour(3), popUpDamageTemplate().color);
}

class PopUpSpriteTest : public ::testing::Test {
protected:
    void SetUp() override { sys2d::Manager::instance().initialize(false); }
    void TearDown() override { sys2d::Manager::instance().terminate(); }
};

TEST_F(PopUpSpriteTest, DamagePopUpPlacesItsDigitsLeftAlignedAndHidden)
{
    PopUpDamageNumber pop;
    EXPECT_FALSE(pop.isShowing());
    const ShortPoint at{20, 30};
    EXPECT_TRUE(pop.showAt(305, &at, 0));
    EXPECT_TRUE(pop.isActive());
    EXPECT_EQ(pop.counter(), 0u);
    EXPECT_TRUE(pop.isShowing());
    sys2d::Manager& manager = sys2d::Manager::instance();
    EXPECT_EQ(manager.indexOfSprite(&pop.digit(0)), -1);
    EXPECT_EQ(manager.indexOfSprite(&pop.digit(1)), -1);
    // The first shown digit, not slot 0, sits at the given x of 20, and each further digit is 10
    // pixels to the right.
    const s32 xs[] = {20 * 4096, 30 * 4096, 40 * 4096};
    for (u32 p = 2; p < kDamageDigits; ++p) {
        sys2d::Sprite3d& s = pop.digit(p);
        EXPECT_NE(manager.indexOfSprite(&s), -1) << p;
        EXPECT_EQ(s.position[0], xs[p - 2]) << p;
        EXPECT_EQ(s.position[1], 30 * 4096) << p;
        // The pop-up already counts as showing, yet its digits are registered hidden at counter 0.
        EXPECT_NE(s.flags & sys2d::SPRITE_HIDDEN, 0u) << p;
        EXPECT_EQ(s.bgPriority, 2) << p;
        EXPECT_EQ(s.priority, kPopUpPriority) << p;
        EXPECT_EQ(s.color, 0x7070F8u) << p;
    }
    pop.release();
    EXPECT_FALSE(pop.isShowing());
}

TEST_F(PopUpSpriteTest, HitPopUpShowsOnlyTheUnitsAndTheWordOrTheWordAlone)
{
    sys2d::Manager& manager = sys2d::Manager::instance();
    PopUpHitNumber hit;
    const ShortPoint at{100, 50};
    EXPECT_TRUE(hit.showAt(-7, &at, 0));
    // A one-digit hit leaves the tens sprite unregistered. The units take the given x and the word
    // follows 10 pixels later.
    EXPECT_EQ(manager.indexOfSprite(&hit.digit(0)), -1);
    EXPECT_NE(manager.indexOfSprite(&hit.digit(1)), -1);
    EXPECT_EQ(hit.digit(1).position[0], 100 * 4096);
    EXPECT_EQ(hit.word().position[0], 110 * 4096);
    EXPECT_NE(hit.word().flags & sys2d::SPRITE_RELEASE_AT_END, 0u);
    EXPECT_TRUE(hit.isShowing());
    hit.release();
    EXPECT_FALSE(hit.isShowing());

    PopUpHitNumber word;
    // Type 4 shows the word alone: the 12 is not drawn, and the word moves to the given x of 100.
    EXPECT_TRUE(word.showAt(12, &at, 4));
    EXPECT_EQ(manager.indexOfSprite(&word.digit(1)), -1);
    EXPECT_EQ(word.word().position[0], 100 * 4096);
    word.release();
}

}  // namespace
