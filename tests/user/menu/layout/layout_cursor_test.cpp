// The layout's cursor: which display's sprite a unit takes, where it waits while nothing is
// focused, and when the owner may show or hide it.
#include "tests/user/menu/layout/layout_fixture.h"

namespace layouttest {
namespace {

using xbntool::Element;
using xbntool::Frame;

constexpr s32 kAbsent = 1000;  // the unit has no `display` record

// Builds the unit record by hand so that `display` can be left out altogether. Its one frame takes
// choices, so it is the frame that gets the focus on opening.
Element OneChoiceUnit(s32 display)
{
    std::vector<Element> children = {Element::Str("name", "menu")};
    if (display != kAbsent) children.push_back(Element::Int("display", display));
    children.push_back(Frame({.id = 7, .x = 40, .y = 50, .width = 80, .height = 10, .group = 0, .choices = true}, {}));
    return Element::Node("unit", std::move(children));
}

TEST_F(LayoutTest, AUnitTakesTheCursorOfItsDisplayAndANegativeDisplayIsTheOther)
{
    // A missing display counts as 0, and -1 selects the second sprite just as 1 does.
    const struct {
        s32 display;
        s32 expected;
    } cases[] = {{kAbsent, 0}, {0, 0}, {1, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.display);
        // Each case loads another unit called "menu"; unloading first leaves a single candidate
        // for the name.
        L().unloadAllDocuments();
        Load(Doc({OneChoiceUnit(c.display)}));
        sys2d::Sprite3d cursors[2];
        L().setCursorSprites(&cursors[0], &cursors[1]);
        Owner owner;
        ASSERT_TRUE(L().open("menu", &owner));
        L().setVisible(true);
        EXPECT_EQ(L().attachContext().display, c.expected);
        sys2d::Sprite3d& taken = cursors[c.expected];
        sys2d::Sprite3d& other = cursors[1 - c.expected];
        // A negative index means the manager does not hold the sprite, so only the cursor of the
        // unit's own display may be registered.
        EXPECT_GE(sys2d::Manager::instance().indexOfSprite(&taken), 0);
        EXPECT_LT(sys2d::Manager::instance().indexOfSprite(&other), 0);
        // Positions are fixed point with 12 fraction bits. The cursor sits at the frame's left
        // edge, halfway down its height: x is 40, or 163840 raw, and y is 50 + 10 / 2 = 55, or
        // 225280 raw.
        EXPECT_EQ(taken.position[0], 40 << 12);
        EXPECT_EQ(taken.position[1], (50 + 5) << 12);
        EXPECT_EQ(taken.flags & sys2d::SPRITE_HIDDEN, 0u);
        // The sprites are locals of this loop pass, so the unit has to be closed before they go
        // out of scope.
        L().close();
    }
}

// The only frame has no choices, so opening the unit finds nothing that can take the focus.
TEST_F(LayoutTest, WithNothingToFocusTheCursorWaitsHiddenOffScreen)
{
    Load(Doc({Unit("menu", 0, {Frame({.id = 3, .x = 40, .y = 50, .width = 80, .height = 10}, {})})}));
    sys2d::Sprite3d cursor;
    // Starts away from the waiting place, so the position checked below must have been written by
    // the layout.
    cursor.position[0] = cursor.position[1] = 1 << 12;
    L().setCursorSprites(&cursor, nullptr);
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    EXPECT_EQ(L().focusedFrame(), nullptr);
    EXPECT_EQ(cursor.position[0], 320 << 12);
    EXPECT_EQ(cursor.position[1], 240 << 12);
    EXPECT_NE(cursor.flags & sys2d::SPRITE_HIDDEN, 0u);
    L().close();
}

TEST_F(LayoutTest, TheOwnerShowsOrHidesTheCursorOnlyWhileInputIsEnabled)
{
    Load(Doc({OneChoiceUnit(0)}));
    sys2d::Sprite3d cursor;
    L().setCursorSprites(&cursor, nullptr);
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    // Reads the sprite's flag anew at each call, since every step below may change it.
    auto hidden = [&] { return (cursor.flags & sys2d::SPRITE_HIDDEN) != 0; };
    // Step by step: (call, hidden afterwards).
    L().setCursorVisible(true);  // input is still off after open
    EXPECT_TRUE(hidden());
    L().setVisible(true);
    EXPECT_FALSE(hidden());
    L().setCursorVisible(false);
    EXPECT_TRUE(hidden());
    L().setCursorVisible(true);
    EXPECT_FALSE(hidden());
    L().setVisible(false);
    EXPECT_TRUE(hidden());
    L().setCursorVisible(true);  // input off again: ignored
    EXPECT_TRUE(hidden());
    L().close();
}

}  // namespace
}  // namespace layouttest
