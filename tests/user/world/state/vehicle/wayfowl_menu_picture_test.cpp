// The wayfowl menu window's items as drawn: each item's text (or the "not yet" text of an item
// whose flag is off) centred in its widget on the lower screen, and gone when the window closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/user/menu/window_fixture.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/state/user/vehicle/wayfowl_menu_states.h"

namespace {

using world::WSCMWindow;

struct Box {
    int left = 480, top = 320, right = -1, bottom = -1, count = 0;
};

// Pixels that differ between two pictures inside rows [top, bottom).
Box Difference(const std::vector<u8>& a, const std::vector<u8>& b, int top, int bottom)
{
    Box box;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < 480; ++x)
            if (RgbDistance(GlTestContext::At(a, 480, x, y), GlTestContext::At(b, 480, x, y)) > 40) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

class WayfowlMenuPictureTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const std::vector<u8> file = msdtool::WriteMsd({
            {51501, {u"Monster book"}},
            {51502, {u"Theatre"}},
            {51503, {u"Music"}},
            {51599, {u"- - -"}},
            {1000117, {u"Close"}},
        });
        items_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "wayfowl.msd");
        evt::FlagManager::clearAll();
        WSCMWindow::instance().clearState();
    }
    void TearDown() override
    {
        WSCMWindow::instance().clearItemTexts();
        WSCMWindow::instance().clearState();
        evt::FlagManager::clearAll();
        WindowTest::TearDown();
    }
    static std::vector<u8> picture()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }
    // The lower screen's texts (one item a glyph) joined in the order they were drawn.
    static std::string lowerTexts()
    {
        std::string out;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
            if (it->engine == 1) out += it->text;
        return out;
    }
    DGSMsd* items_ = nullptr;
};

TEST_F(WayfowlMenuPictureTest, EachItemTextStandsCentredInItsWidget)
{
    evt::FlagManager::set(0, 750);
    evt::FlagManager::set(0, 752);
    WSCMWindow& w = WSCMWindow::instance();
    w.flags = WSCMWindow::kOpen;
    w.windowUpdate();
    ASSERT_TRUE(w.flags & WSCMWindow::kItemsBuilt);
    EXPECT_EQ(lowerTexts(), "Monster book- - -MusicClose");
    const std::vector<u8> shown = picture();
    w.clearItemTexts();
    EXPECT_TRUE(lowerTexts().empty());
    const std::vector<u8> bare = picture();
    // Item i's widget spans rows 2 + 40 i .. 42 + 40 i and columns 290 .. 478; its text is
    // centred on (384, 22 + 40 i).
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const Box box = Difference(bare, shown, 2 + 40 * i, 42 + 40 * i);
        ASSERT_GT(box.count, 0);
        EXPECT_GE(box.left, 290);
        EXPECT_LE(box.right, 478);
        EXPECT_NEAR((box.left + box.right) / 2, 384, 2);
        EXPECT_NEAR((box.top + box.bottom) / 2, 22 + 40 * i, 3);
    }
    const Box all = Difference(bare, shown, 0, 320);
    EXPECT_GE(all.left, 290);
    EXPECT_LT(all.bottom, 162) << "nothing below the items";
    // Built again and closed: the texts leave with the widgets.
    CTouchWidgetMng::instance().clear();
    w.flags = WSCMWindow::kOpen;
    w.windowUpdate();
    EXPECT_EQ(lowerTexts(), "Monster book- - -MusicClose");
    w.startClosing();
    EXPECT_TRUE(lowerTexts().empty());
}

}  // namespace
