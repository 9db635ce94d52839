// Debug menu pages: category names, child slots and their entry numbering, and the number
// editors for each value type.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_sub_menu.h"
#include "tests/system/debug/dg_test_doubles.h"

namespace {

using debug::IDGPad;

// Adds nothing to the category but its constructors. The slot tests use such pages as plain
// markers and compare them by address or by name.
struct Named : debug::DGCategory {
    using DGCategory::DGCategory;
};

// LEFT and RIGHT as repeat pulses only: a pulse in another mode must not count.
dgtest::ScriptPad sidePad(bool left, bool right)
{
    // repeat() sets the hold and repeat bits but not the press bit, so an editor that read the
    // fresh press would see nothing here and fail the rows below. With both flags false the pad
    // comes back with no button at all.
    dgtest::ScriptPad pad;
    if (left) pad.repeat(IDGPad::kButtonLeft);
    if (right) pad.repeat(IDGPad::kButtonRight);
    return pad;
}

}  // namespace

TEST(DebugPagesTest, CategoryNamesAreCutOrDefaulted)
{
    EXPECT_STREQ(debug::DGCategory("Heap").name(), "Heap");
    EXPECT_STREQ(debug::DGCategory(nullptr).name(), "Unknown");
    EXPECT_STREQ(debug::DGCategory("").name(), "Unknown");
    // The constructor cuts a long name: of 40 characters the first 31 stay. setName below treats
    // an overlong name differently.
    const std::string longName(40, 'x');
    EXPECT_EQ(std::string(debug::DGCategory(longName.c_str()).name()), std::string(31, 'x'));
    EXPECT_EQ(debug::DGCategory("Heap").lineCount(), 0);  // a category only groups pages

    // Renaming takes names of up to 31 characters only.
    debug::DGCategory c("Old");
    // One character over the limit. The whole name is refused, not cut, so "Old" stays.
    c.setName(std::string(32, 'y').c_str());
    EXPECT_STREQ(c.name(), "Old");
    c.setName(std::string(31, 'z').c_str());
    EXPECT_EQ(std::string(c.name()), std::string(31, 'z'));
}

TEST(DebugPagesTest, ChildSlotsIgnoreBadIndicesAndNullPagesAndCountFilledSlotsAsEntries)
{
    Named top("Top Menu"), a("A"), b("B"), c("C");
    // The filled slots leave gaps on purpose, so that slot and entry numbers differ. 19 is the
    // last valid index; the writes to slot 20 and of a null page must both leave the count at 3.
    top.setSubMenu(2, &a);
    top.setSubMenu(7, &b);
    top.setSubMenu(19, &c);
    top.setSubMenu(20, &a);
    top.setSubMenu(1, nullptr);
    EXPECT_EQ(top.subMenu(20), nullptr);
    EXPECT_EQ(top.countSubMenus(), 3u);
    // Entries count filled slots only, in slot order.
    const struct {
        // Entry 3 is one past the last filled slot, so it gives -1 just as the far larger 20 does.
        u32 entry;
        s32 slot;
    } entries[] = {{0, 2}, {1, 7}, {2, 19}, {3, -1}, {20, -1}};
    for (const auto& e : entries) EXPECT_EQ(top.getSlotOfEntry(e.entry), e.slot) << e.entry;
    // The way back: the empty slots 0 and 8 and the index 20 past the end have no entry and give
    // -1.
    const struct {
        u32 slot;
        s32 entry;
    } slots[] = {{2, 0}, {7, 1}, {19, 2}, {0, -1}, {8, -1}, {20, -1}};
    for (const auto& s : slots) EXPECT_EQ(top.getEntryOfSlot(s.slot), s.entry) << s.slot;

    // Emptying slot 7 moves slot 19 from entry 2 to entry 1. An entry number therefore holds only
    // until a slot before it is filled or cleared. Clearing slot 25, out of range, changes
    // nothing.
    top.clearSubMenu(7);
    top.clearSubMenu(25);
    EXPECT_EQ(top.countSubMenus(), 2u);
    EXPECT_EQ(top.getEntryOfSlot(19), 1);

    // addSubMenu fills the first free slot and is ignored once all 20 are full.
    Named full("Full"), extra("Extra");
    // One page may fill several slots, so `a` alone can take all 20. The last loop then shows that
    // `extra` replaced none of them.
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) full.addSubMenu(&a);
    full.addSubMenu(&extra);
    EXPECT_EQ(full.countSubMenus(), 20u);
    for (u32 i = 0; i < debug::IDGSubMenu::kSlotCount; ++i) EXPECT_EQ(full.subMenu(i), &a) << i;
}

TEST(DebugPagesTest, RemovingByNameEmptiesOnlyTheFirstMatch)
{
    Named top("Top"), twin1("TWIN"), other("OTHER"), twin2("TWIN");
    // addSubMenu fills slots 0, 1 and 2 in this order, so the first "TWIN" is in slot 1. Removing
    // it leaves a gap there: the second twin stays in slot 2 and does not move up.
    top.addSubMenu(&other);
    top.addSubMenu(&twin1);
    top.addSubMenu(&twin2);
    top.removeSubMenu("TWIN");
    EXPECT_EQ(top.subMenu(0), &other);
    EXPECT_EQ(top.subMenu(1), nullptr);
    EXPECT_EQ(top.subMenu(2), &twin2);
    // A name that no child has, and a null name, remove nothing.
    top.removeSubMenu("NONE");
    top.removeSubMenu(nullptr);
    EXPECT_EQ(top.countSubMenus(), 2u);
}

TEST(DebugPagesTest, EditValueI32StepsClampsAndWrapsByTheWholeRange)
{
    // `active` is the expected return value. It reports that a side button pulsed, not that the
    // value changed: 10 held at its maximum still returns true. With `wrap`, both ends belong to
    // the range, so 2..9 is 8 wide. A step larger than the range is brought back by as many whole
    // widths as it takes.
    struct Case {
        bool left, right;
        s32 value, step, min, max;
        bool wrap;
        s32 result;
        bool active;
    } cases[] = {
        {false, true, 5, 1, 0, 10, false, 6, true},
        {true, false, 5, 2, -3, 10, false, 3, true},
        {false, false, 5, 1, 0, 10, false, 5, false},
        {false, false, 12, 1, 0, 10, false, 10, false},  // the range holds without a key too
        {false, true, 10, 1, 0, 10, false, 10, true},    // clamped
        {true, false, 1, 3, -1, 10, false, -1, true},
        {false, true, 8, 1, 0, 8, true, 0, true},        // 9 wraps by max - min + 1
        {true, false, 0, 1, 0, 8, true, 8, true},
        {false, true, 7, 5, 2, 9, true, 4, true},        // 12 - 8
        {true, false, 3, 25, 0, 9, true, 8, true},       // -22 + 3 * 10
        {true, true, 4, 3, 0, 10, false, 4, true},       // both: no change, but active
        {false, true, INT_MAX, INT_MAX, INT_MIN, INT_MAX, false, INT_MAX, true},  // no overflow
    };
    for (const Case& c : cases) {
        const dgtest::ScriptPad pad = sidePad(c.left, c.right);
        // The editor writes through the pointer, so it gets a copy and the row keeps its start
        // value for the failure message.
        s32 v = c.value;
        EXPECT_EQ(dgEditValue(&pad, &v, c.step, c.min, c.max, c.wrap), c.active) << c.value;
        EXPECT_EQ(v, c.result) << c.value << " step " << c.step;
    }
    // Only the repeat pulse counts.
    dgtest::ScriptPad held;
    s32 v = 3;
    held.release();
    EXPECT_FALSE(dgEditValue(&held, &v, 1, 0, 9, false));
    EXPECT_EQ(v, 3);
}

TEST(DebugPagesTest, EditValueU32NeverGoesBelowZero)
{
    // Every row pulses a side button, so there is no `active` field and the loop expects true
    // throughout. When wrapping downwards, whole ranges count before the step is taken off: for 2
    // - 25 in 0..9, two ranges give only 22, so a third is needed, and 32 - 25 is 7.
    struct Case {
        bool left, right;
        u32 value, step, min, max;
        bool wrap;
        u32 result;
    } cases[] = {
        {true, false, 2, 5, 0, 50, false, 0},     // below the step: 0, not a huge number
        {true, false, 2, 5, 1, 50, false, 1},     // 0, then the range's bottom
        {true, false, 9, 5, 0, 50, false, 4},
        {false, true, 48, 4, 0, 50, false, 50},
        {true, false, 2, 5, 0, 9, true, 7},       // 2 + 10 - 5
        {true, false, 2, 25, 0, 9, true, 7},      // 2 + 30 - 25
        {false, true, 9, 1, 0, 9, true, 0},
        {false, true, 6, 3, 3, 7, true, 4},       // 9 - 5
        {false, true, UINT_MAX - 1, 4, 0, UINT_MAX, false, UINT_MAX},  // no overflow
    };
    for (const Case& c : cases) {
        const dgtest::ScriptPad pad = sidePad(c.left, c.right);
        u32 v = c.value;
        EXPECT_TRUE(dgEditValue(&pad, &v, c.step, c.min, c.max, c.wrap)) << c.value;
        EXPECT_EQ(v, c.result) << c.value << " step " << c.step;
    }
}

TEST(DebugPagesTest, EditValueF32WrapsByMaxMinusMin)
{
    // The width here is max - min without the integers' extra 1, so 1..3 is 2 wide and 3.25
    // becomes 1.25. Only a value beyond an end wraps; one that lands exactly on it stays, or 3.0
    // would turn into 1.0.
    struct Case {
        bool left, right;
        f32 value, step, min, max;
        bool wrap;
        f32 result;
    } cases[] = {
        {false, true, 1.0f, 0.5f, 0.0f, 1.0f, true, 0.5f},   // 1.5 - 1.0
        {true, false, 0.25f, 0.5f, 0.0f, 1.0f, true, 0.75f},  // -0.25 + 1.0
        {false, true, 0.75f, 0.5f, 0.0f, 1.0f, false, 1.0f},
        {true, false, 0.25f, 0.5f, -0.125f, 2.0f, false, -0.125f},
        {false, true, 3.0f, 0.25f, 1.0f, 3.0f, true, 1.25f},  // 3.25 - 2.0
        {false, false, 5.0f, 0.25f, 1.0f, 3.0f, false, 3.0f},
        {false, true, 2.5f, 0.5f, 1.0f, 3.0f, true, 3.0f},    // exactly at max: kept
        {true, false, 1.75f, 0.75f, 1.0f, 3.0f, true, 1.0f},  // exactly at min: kept
    };
    for (const Case& c : cases) {
        const dgtest::ScriptPad pad = sidePad(c.left, c.right);
        f32 v = c.value;
        // The row without a button still expects its value to change, from 5 to the maximum 3,
        // while the return value is false.
        EXPECT_EQ(dgEditValue(&pad, &v, c.step, c.min, c.max, c.wrap), c.left || c.right) << c.value;
        EXPECT_FLOAT_EQ(v, c.result) << c.value << " step " << c.step;
    }
}

namespace {

// processLine runs the page's hook and then its line input, and neither on a disabled page.
TEST(DebugPagesTest, ProcessLineRunsUpdateThenTheLineOnlyOnAnEnabledPage)
{
    struct Page : debug::IDGSubMenu {
        std::vector<std::string> log;
        const char* name() const override { return "P"; }
        void update(debug::DGMenuSystem&) override { log.push_back("update"); }
        void input(s32 line, IDGPad* pad) override
        {
            // The log records whether a pad arrived as well as the line, so the test sees that the
            // menu's own pad is handed on.
            log.push_back("line " + std::to_string(line) + (pad ? " pad" : " no pad"));
        }
    } page;
    dgtest::ScriptPad pad;
    debug::DGMenuSystem menu;
    // No drawer is needed, as the test only processes input and draws nothing.
    menu.setup("M", &pad, nullptr);
    page.processLine(3, menu);
    // Line -1 stands for a cursor that is on none of the page's lines: update still runs, input
    // does not. That is why the log ends with a lone "update".
    page.processLine(-1, menu);
    EXPECT_EQ(page.log, (std::vector<std::string>{"update", "line 3 pad", "update"}));
    page.log.clear();
    page.disable();
    page.processLine(0, menu);
    EXPECT_TRUE(page.log.empty());
    // A category takes a line's input and does nothing with it.
    debug::DGCategory category("CAT");
    category.processLine(0, menu);
    EXPECT_EQ(category.countSubMenus(), 0u);
}

}  // namespace
