// Debug menu pages: category names, child slots and the number editors.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_sub_menu.h"

namespace {
class FakePad : public debug::IDGPad {
public:
    FakePad(bool left, bool right) : left_(left), right_(right) {}
    bool isDecide(u32) const override { return false; }
    // Only the repeat mode counts for LEFT and RIGHT.
    bool isLeft(u32 mode) const override { return left_ && mode == kRepeat; }
    bool isRight(u32 mode) const override { return right_ && mode == kRepeat; }

private:
    bool left_, right_;
};
}  // namespace

TEST(DebugPagesTest, CategoryNamesAreCutOrDefaulted)
{
    EXPECT_STREQ(debug::DGCategory("Heap").name(), "Heap");
    EXPECT_STREQ(debug::DGCategory(nullptr).name(), "Unknown");
    EXPECT_STREQ(debug::DGCategory("").name(), "Unknown");
    const std::string longName(40, 'x');
    EXPECT_EQ(std::string(debug::DGCategory(longName.c_str()).name()), std::string(31, 'x'));
}

TEST(DebugPagesTest, ChildSlotsIgnoreBadIndicesAndNullPages)
{
    debug::DGCategory top("Top Menu"), child("FileLoader");
    top.setSubMenu(0, &child);
    top.setSubMenu(19, &child);
    top.setSubMenu(20, &child);
    top.setSubMenu(1, nullptr);
    EXPECT_EQ(top.subMenu(0), &child);
    EXPECT_EQ(top.subMenu(19), &child);
    EXPECT_EQ(top.subMenu(20), nullptr);
    EXPECT_EQ(top.lineCount(), 2);
    top.clearSubMenu(0);
    top.clearSubMenu(25);
    EXPECT_EQ(top.lineCount(), 1);
}

TEST(DebugPagesTest, EditValueStepsClampsAndWraps)
{
    struct Case {
        bool left, right;
        s32 value, step, min, max;
        bool wrap;
        s32 result;
        bool active;
    } cases[] = {
        {false, true, 5, 1, 0, 10, false, 6, true},
        {true, false, 5, 2, 0, 10, false, 3, true},
        {false, false, 5, 1, 0, 10, false, 5, false},
        {false, true, 10, 1, 0, 10, false, 10, true},   // clamped
        {true, false, 0, 1, 0, 10, false, 0, true},
        {false, true, 10, 1, 0, 10, true, 1, true},     // wraps by max - min
        {true, false, 0, 1, 0, 10, true, 9, true},
        {true, true, 4, 3, 0, 10, false, 4, true},      // both: no change, but active
        {false, true, INT_MAX, INT_MAX, INT_MIN, INT_MAX, false, INT_MAX, true},  // no overflow
        {false, true, 98, 5, 0, 99, false, 99, true},
    };
    for (const Case& c : cases) {
        FakePad pad(c.left, c.right);
        s32 v = c.value;
        EXPECT_EQ(dgEditValue(&pad, &v, c.step, c.min, c.max, c.wrap), c.active) << c.value;
        EXPECT_EQ(v, c.result) << c.value << " step " << c.step;
    }
    FakePad right(false, true);
    f32 f = 0.75f;
    EXPECT_TRUE(dgEditValueF(&right, &f, 0.5f, 0.0f, 1.0f, false));
    EXPECT_FLOAT_EQ(f, 1.0f);
    f = 0.75f;
    EXPECT_TRUE(dgEditValueF(&right, &f, 0.5f, 0.0f, 1.0f, true));
    EXPECT_FLOAT_EQ(f, 0.25f);
}
