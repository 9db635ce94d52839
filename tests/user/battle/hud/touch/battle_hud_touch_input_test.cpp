// The HUD's lists driven as a player drives them, frame by frame through the touch panel and
// the pad: which row a touch picks at the row edges, pad moves through the list, drags beside
// the list, and horizontal drags for the sub-list's pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/hud/core/hud_fixture.h"

namespace {

using namespace btl;

class HudTouchInputTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        hud = &makeHud();
    }
    // A battle frame: devices and widgets, then the HUD's touch step.
    void step(u16 pad = 0, bool touch = false, s16 x = 0, s16 y = 0)
    {
        Frame(pad, touch, x, y);
        hud->updateTouch();
    }
    // The list as the command selector reads it each frame: the pad navigator installed and a
    // touched or chosen entry taken.
    s32 pick() { return hud->lists.pickSelectList(false, &Battle2D::padNavigate, hud); }
    // Commands named by test messages 101-104 and 501, all usable.
    void showCommands(u8 n)
    {
        const s32 ids[] = {101, 102, 103, 104, 501};
        const s32 flags[] = {1, 1, 1, 1, 1};
        hud->lists.setSelectFlags(n, false, flags);
        hud->lists.setSelectEntries(n, 0, ids);
        hud->lists.drawSelectList(false);
    }
    // A finger held still for the panel's first two samples, then moved by (dx, dy) each frame;
    // one letter per moving frame: '1' when probe() answered true.
    template <class Probe>
    std::string drag(s16 x, s16 y, s16 dx, s16 dy, int frames, Probe probe)
    {
        step(0, true, x, y);
        probe();
        step(0, true, x, y);
        probe();
        std::string out;
        for (int i = 1; i <= frames; ++i) {
            step(0, true, static_cast<s16>(x + dx * i), static_cast<s16>(y + dy * i));
            out += probe() ? '1' : '0';
        }
        step(0, false, static_cast<s16>(x + dx * frames), static_cast<s16>(y + dy * frames));
        step();
        return out;
    }
    Battle2D* hud = nullptr;
};

// Rows start 4 points below the frame top (196) and are 40 high and 134 wide; the scroll bar
// stands right of them. A tap picks the row under it, counted from the list top.
TEST_F(HudTouchInputTest, ATapPicksTheRowUnderItAtTheRowEdges)
{
    const struct {
        u8 rows;
        s32 top;
        s16 x, y;
        s32 picked;
    } cases[] = {
        {3, 0, 0, 200, 101},  {3, 0, 133, 239, 101}, {3, 0, 133, 240, 102}, {3, 0, 60, 319, 103},
        {3, 0, 134, 250, -1}, {3, 0, 60, 199, -1},   {5, 40, 60, 239, 102}, {5, 40, 60, 240, 103},
        {5, 80, 60, 319, 501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " top " << c.top);
        showCommands(c.rows);
        CTouchWidgetMng::instance().setListTop(c.top);
        hud->lists.selectIndex = -1;  // no entry current: the first touch of an entry confirms nothing
        step(0, true, c.x, c.y);
        EXPECT_EQ(pick(), -1);
        step(0, false, c.x, c.y);
        pick();
        EXPECT_EQ(hud->lists.getSelectedId(), c.picked);
        step();
    }
}

// UP and DOWN move the cursor a row at a time with one cursor sound and no menu sound; the
// decide button then confirms the entry under the cursor.
TEST_F(HudTouchInputTest, PadMovesThroughTheListAndTheDecideButtonConfirms)
{
    showCommands(4);
    pick();
    step(ds::kPadDown);
    EXPECT_EQ(pick(), -1);
    EXPECT_EQ(hud->lists.getSelectIndex(), 1);
    step();
    step(ds::kPadDown);
    EXPECT_EQ(pick(), -1);
    EXPECT_EQ(hud->lists.getSelectIndex(), 2);
    step();
    step(ds::kPadUp);
    EXPECT_EQ(pick(), -1);
    EXPECT_EQ(hud->lists.getSelectIndex(), 1);
    EXPECT_EQ(roster.cursorSounds, 3);
    EXPECT_TRUE(wintest::Sounds().empty());
    step();
    step(static_cast<u16>(CTouchWidgetMng::instance().decideKeyMask));
    pick();
    step();
    EXPECT_EQ(pick(), 102);
}

// R, like L, chooses the switch button while no escape runs.
TEST_F(HudTouchInputTest, RChoosesTheSwitchButton)
{
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    mng.createWidget(38, 0, 0, 40, 36, 3, 0, kTwButton);
    showCommands(2);
    pick();
    step(ds::kPadR);
    EXPECT_EQ(mng.decidedId, 38);
}

// A drag beside the list moves its cursor on the first dragging frame and every third after,
// with the cursor sound; a drag that began in the list moves nothing, even once it leaves it.
TEST_F(HudTouchInputTest, DraggingBesideTheListMovesItsCursor)
{
    showCommands(5);
    std::vector<s32> indexes;
    const std::string moves = drag(300, 40, 0, 16, 7, [&] {
        const bool moved = hud->swipeSelectList();
        if (moved) indexes.push_back(hud->lists.getSelectIndex());
        return moved;
    });
    EXPECT_EQ(moves, "1001001");
    EXPECT_EQ(indexes, (std::vector<s32>{1, 2, 3}));
    EXPECT_EQ(roster.cursorSounds, 3);

    // Down the list's right edge and out of it from the third frame on.
    const std::string fromInside = drag(140, 210, 4, 16, 6, [&] { return hud->swipeSelectList(); });
    EXPECT_EQ(fromInside, "000000");
    EXPECT_EQ(hud->lists.getSelectIndex(), 3);
    EXPECT_EQ(roster.cursorSounds, 3);
}

// The sub-list turns pages on a sideways drag: the first dragging frame and every sixth after;
// an up or down drag never does, nor a drag that began in the select list.
TEST_F(HudTouchInputTest, SidewaysDragsTurnSubListPagesEverySixthFrame)
{
    showCommands(3);
    auto probe = [&] { return hud->isSubListSwipe(); };
    EXPECT_EQ(drag(400, 100, -16, 0, 8, probe), "10000010");
    EXPECT_EQ(drag(400, 100, 16, 0, 8, probe), "10000010");
    EXPECT_EQ(drag(400, 180, 0, -16, 8, probe), "00000000");
    EXPECT_EQ(drag(60, 250, 20, 0, 8, probe), "00000000");
}

// In a list whose entry 0 stands alone, entry 3 lies on the third row: moving there scrolls a
// two-row window down one row. A drag that began in the sub-list moves nothing, even once it
// leaves it.
TEST_F(HudTouchInputTest, DraggingBesideALeadingEntryListScrollsByItsRows)
{
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    hud->lists.openSubList(0, 80, 480, 84, 200, true);
    hud->lists.setSubListLayout(5, 2, 40);
    hud->lists.selectIndex = 1;
    // Down and out of the sub-list from the sixth frame on.
    const std::string inside = drag(300, 90, 0, 16, 7, [&] { return hud->swipeSubList(true); });
    EXPECT_EQ(inside, "0000000");
    EXPECT_EQ(hud->lists.getSelectIndex(), 1);

    std::vector<s32> tops;
    const std::string moves = drag(300, 200, 0, 16, 4, [&] {
        const bool moved = hud->swipeSubList(true);
        tops.push_back(mng.listOffset);
        return moved;
    });
    EXPECT_EQ(moves, "1000");
    EXPECT_EQ(hud->lists.getSelectIndex(), 3);
    EXPECT_EQ(tops, (std::vector<s32>{0, 0, 13, 26, 40, 40})) << "two still frames, then the scroll";
}

// L or R on the pad choose the switch button only while it is on the screen: without its
// widget the keys leave the list's choice alone.
TEST_F(HudTouchInputTest, LAndRChooseNothingWithoutTheSwitchButton)
{
    CTouchWidgetMng& mng = CTouchWidgetMng::instance();
    showCommands(2);
    for (const u16 key : {ds::kPadL, ds::kPadR}) {
        step();
        pick();
        step(key);
        EXPECT_EQ(mng.decidedId, 0) << key;
        EXPECT_EQ(pick(), -1) << key;
    }
    mng.createWidget(38, 0, 0, 40, 36, 3, 0, kTwButton);
    step();
    pick();
    step(ds::kPadL);
    EXPECT_EQ(mng.decidedId, 38);
}

}  // namespace
