// The draw items the widget manager registers each frame, and the labels it writes.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/menu/log_entries.h"
#include "tests/user/menu/window_fixture.h"

namespace {

// A comparable copy of one registered draw item. The layer is the callback's priority, and the
// style is its user value.
struct Item {
    s32 x, y, w, h;
    u32 layer, flags;
    s32 style;
    bool operator==(const Item&) const = default;
};

// Lets googletest print readable items when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Item& i)
{
    return os << "{" << i.x << "," << i.y << "," << i.w << "," << i.h << " layer " << i.layer << " flags " << i.flags
              << " style " << i.style << "}";
}

// Copies the registered callbacks in list order, so the expectations below check the drawing order
// as well as the contents.
std::vector<Item> Items()
{
    std::vector<Item> out;
    for (const Emu2dDrawCallback* c = Emu2dFirstDrawCallback(); c; c = c->next)
        out.push_back({c->x, c->y, c->width, c->height, c->priority, c->flags, static_cast<s32>(c->user)});
    return out;
}

class WidgetDrawTest : public wintest::WindowTest {
protected:
    static CTouchWidgetMng& mng() { return CTouchWidgetMng::instance(); }
};

TEST_F(WidgetDrawTest, ButtonFacesFollowPressAndHighlight)
{
    // A boxed button gives two items: style 10 at the widget's own rectangle, and the face, style
    // 2, six points lower.
    mng().createWidget(40, 40, 20, 100, 48, 2, 0, kTwButton | kTwBoxed);
    mng().draw();
    EXPECT_EQ(Items(), (std::vector<Item>{{40, 20, 100, 48, 2, 2, 10}, {40, 26, 100, 48, 2, 2, 2}}));
    // Set directly, in place of a touch, to test the drawing alone. Only the face's style changes.
    mng().pressedId = 40;
    mng().draw();
    ASSERT_FALSE(Items().empty());
    EXPECT_EQ(Items().back().style, 3);
    mng().highlightInRange(40, 1, 40);
    mng().draw();
    ASSERT_FALSE(Items().empty());
    EXPECT_EQ(Items().back().style, 4) << "the highlight wins over the press";
    // A marked button draws the mark over its face.
    mng().createWidget(40, 40, 20, 100, 48, 2, 0, kTwButton | kTwMarked);
    mng().pressedId = 0;
    mng().draw();
    EXPECT_EQ(Items(), (std::vector<Item>{{40, 26, 100, 48, 2, 2, 2}, {40, 20, 100, 48, 2, 2, 19}}));
}

TEST_F(WidgetDrawTest, ItemFramesAndListMembersAreMarked)
{
    // The list view starts at 94, is 220 high and holds 400 of content. Only the list member
    // carries flags 3 below; the others carry 2.
    mng().setList(94, 220, 400);
    mng().createWidget(kTwList1, 6, 94, 224, 40, 0, 0, kTwItemFrame | kTwListMember);
    mng().createWidget(7, 0, 0, 480, 24, 1, 0, kTwTitle);
    mng().createWidget(9, 10, 30, 60, 60, 3, 0, kTwPanel | kTwHighlighted);
    mng().draw();
    // Buckets in order: 7, 9, then 0x10000 (bucket 0).
    EXPECT_EQ(Items(), (std::vector<Item>{{6, 94, 224, 40, 0, 3, 5}, {0, 0, 480, 24, 1, 2, 11}, {10, 30, 60, 60, 3, 2, 7},
                                          {10, 30, 60, 60, 3, 2, 9}}));
    // A decided item gains style 8 ahead of its own frame, so the entry count grows and the frame
    // moves to index 1.
    mng().decidedId = kTwList1;
    mng().draw();
    EXPECT_EQ(menutest::EntryAt(Items(), 0), (Item{6, 94, 224, 40, 0, 3, 8})) << "the pressed frame under the item frame";
    EXPECT_EQ(menutest::EntryAt(Items(), 1), (Item{6, 94, 224, 40, 0, 3, 5}));
}

TEST_F(WidgetDrawTest, ScrollBarPartsFromTheListState)
{
    mng().setList(94, 220, 400);
    mng().setListTop(50);
    // The ends take 10 points each, leaving a 200-point track from 104. The knob starts at 94 + 10
    // + 25 = 129 and is 220 - 90 - 20 = 110 high. With more content both ways, the ends are styles
    // 17 and 18.
    mng().createWidget(15, 454, 94, 20, 220, 0, 0, kTwScrollBar);
    mng().draw();
    // bx = 454 + (20 - 18) / 2; knob at 94 + 10 + 50 * 200 / 400, (220 - 180 * 200 / 400) - 20 high.
    EXPECT_EQ(Items(), (std::vector<Item>{{455, 104, 20, 200, 0, 2, 13},
                                          {455, 94, 20, 10, 0, 2, 17},
                                          {455, 304, 20, 10, 0, 2, 18},
                                          {456, 129, 18, 110, 0, 2, 14}}));
    mng().setListTop(0);
    mng().setList(94, 220, 200);  // everything visible: plain ends, no knob
    mng().draw();
    EXPECT_EQ(Items(), (std::vector<Item>{{455, 104, 20, 200, 0, 2, 13}, {455, 94, 20, 10, 0, 2, 15}, {455, 304, 20, 10, 0, 2, 16}}));
    // Terminate removes the widget items but nothing else.
    Emu2dAddDrawCallback(1, 2, 3, 4, 0, 0, 5, nullptr);
    mng().terminate();
    EXPECT_EQ(Items(), (std::vector<Item>{{1, 2, 3, 4, 0, 0, 5}}));
}

TEST_F(WidgetDrawTest, LabelsAreWrittenAndErasedWithTheWidget)
{
    mng().initialize();  // picks up the lower screen's canvas made by the fixture
    // Filters by text, so other items on the list do not count. It is called afresh after each
    // change, because a pointer to an erased label must not be kept.
    auto labels = [] {
        std::vector<const Emu2dTextItem*> out;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->text == "A notice") out.push_back(it);
        return out;
    };
    // Message 103 is the fixture's "A notice", the text that the filter looks for.
    mng().createWidget(50, 100, 200, 80, 40, 1, 103, kTwButton);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->colour, Emu2dTextColour(1));
    EXPECT_EQ(labels()[0]->priority, 1);
    EXPECT_EQ(labels()[0]->engine, 1) << "the lower screen";
    mng().createWidget(51, 300, 200, 80, 40, 1, 103, kTwButton | kTwDim);
    ASSERT_EQ(labels().size(), 2u);
    // Of the two labels with the same text, only widget 50's goes. The one left belongs to widget
    // 51, which the dim colour confirms.
    mng().deleteWidget(50, 1);
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->colour, Emu2dTextColour(12)) << "a dim label";
    // A part that releases its canvases before its widgets: the labels are not touched.
    msgReleaseCanvases();
    EXPECT_EQ(msgSetup().canvases[0], nullptr);
    EXPECT_EQ(msgSetup().canvases[1], nullptr);
    // Widget 51 still exists while its canvas is gone, so clearing must drop it without erasing
    // its label through that canvas.
    mng().clear();
    EXPECT_EQ(mng().findWidget(51), nullptr);
}

TEST_F(WidgetDrawTest, ScrollBarEndsLightAndTheKnobShowsOnlyWhileThereIsMoreToSee)
{
    // The greatest offset is content less view: 400 - 220 = 180. At 179 one point is still hidden
    // below, so the down end stays lit, and a content of 221 is enough to bring the knob.
    const struct {
        s32 content, offset;
        s32 upStyle, downStyle;
        bool knob;
    } cases[] = {
        {400, 180, 17, 16, true},   // at the bottom: the down end is plain
        {400, 179, 17, 18, true},
        {400, 0, 15, 18, true},
        {221, 0, 15, 18, true},
        {220, 0, 15, 16, false},    // all of it in view: no knob
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " at " << c.offset);
        mng().clear();
        mng().setList(94, 220, c.content);
        mng().setListTop(c.offset);
        mng().createWidget(15, 454, 94, 20, 220, 0, 0, kTwScrollBar);
        mng().draw();
        const std::vector<Item> items = Items();
        // Checked before indexing. The order is track, up end, down end and then the knob, so the
        // ends stay at 1 and 2 with or without it.
        ASSERT_EQ(items.size(), c.knob ? 4u : 3u);
        EXPECT_EQ(items[1].style, c.upStyle);
        EXPECT_EQ(items[2].style, c.downStyle);
    }
    // A bar narrower than 18 points is not moved left of its own x.
    mng().clear();
    mng().setList(94, 220, 220);
    // A 10-point bar would give (10 - 18) / 2 = -4 and stand at 450; it is expected to stay at
    // 454.
    mng().createWidget(15, 454, 94, 10, 220, 0, 0, kTwScrollBar);
    mng().draw();
    EXPECT_EQ(Items(), (std::vector<Item>{{454, 104, 10, 200, 0, 2, 13}, {454, 94, 10, 10, 0, 2, 15}, {454, 304, 10, 10, 0, 2, 16}}));
}

TEST_F(WidgetDrawTest, AlternativeItemFramesAndHighlightedButtons)
{
    mng().createWidget(30, 6, 94, 224, 40, 0, 0, kTwItemFrame | kTwAltFrame | kTwHighlighted);
    // This face stands 2 points down on a 40-point button, against 6 on the 48-point one above.
    // Both fit (height - 36) / 2.
    mng().createWidget(31, 40, 200, 100, 40, 1, 0, kTwButton | kTwHighlighted);
    mng().draw();
    // The highlight under the alternative frame; a lit button has its own face and no highlight.
    EXPECT_EQ(Items(), (std::vector<Item>{{6, 94, 224, 40, 0, 2, 7}, {6, 94, 224, 40, 0, 2, 6}, {40, 202, 100, 40, 1, 2, 4}}));
}

TEST_F(WidgetDrawTest, LabelsStandCentredOnTheirWidgetsAndMarkedOnesEightPointsRight)
{
    mng().initialize();
    mng().setList(40, 200, 400);
    // Returns null when no label is left, which the end of each case below relies on.
    auto label = [] {
        const Emu2dTextItem* found = nullptr;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->text == "A notice") found = it;
        return found;
    };
    // The widget spans 100 to 180, so its centre is 140, and a mark moves the label's centre to
    // 148. Only a list member's label is expected to be clipped to the vertical band.
    const struct {
        u32 flags;
        s32 centreX;
        bool followsList;
    } cases[] = {
        {kTwButton, 100 + 40, false},
        {kTwButton | kTwMarked, 100 + 40 + 8, false},
        {kTwPlain | kTwListMember, 100 + 40, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        mng().createWidget(50, 100, 60, 80, 40, 1, 103, c.flags);
        const Emu2dTextItem* it = label();
        ASSERT_NE(it, nullptr);
        // Compares centres instead of left edges, so the test does not depend on how wide the font
        // makes the text.
        EXPECT_EQ(it->x + static_cast<s32>(it->width) / 2, c.centreX);
        EXPECT_EQ(it->y + it->height / 2, 60 + 20);
        EXPECT_EQ((it->flags & EMU2D_TEXT_CLIP_BAND_V) != 0, c.followsList);
        // Removes the label before the next case, which would otherwise be able to find the old
        // one.
        mng().deleteWidget(50, 1);
        ASSERT_EQ(label(), nullptr);
    }
}

// Each kind from 7 up draws its own style over its rectangle: panel 9, title bar 11, box 12,
// bordered box 1; kinds above 10 and plain areas draw nothing.
TEST_F(WidgetDrawTest, PanelTitleAndBoxKindsDrawTheirStyles)
{
    // The kind is passed as the whole flags value, with no modifier bits, so each case shows the
    // style of the kind alone.
    const struct {
        u32 kind;
        s32 style;  // -1: nothing
    } cases[] = {{kTwPanel, 9}, {kTwTitle, 11}, {kTwBox, 12}, {kTwBoxBorder, 1}, {11, -1}, {kTwPlain, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Takes away the previous kind's widget, so the cases expecting nothing really start from
        // an empty manager.
        mng().clear();
        mng().createWidget(30, 12, 34, 56, 78, 2, 0, c.kind);
        mng().draw();
        if (c.style < 0)
            EXPECT_TRUE(Items().empty());
        else
            EXPECT_EQ(Items(), (std::vector<Item>{{12, 34, 56, 78, 2, 2, c.style}}));
    }
}

}  // namespace
