// Shared set-up of the window tests: a GL context (the glyph atlases measure text), the heaps,
// the message set-up with its fonts and canvases, test messages, the menu archive in a scratch
// tree, the sprite and widget managers, and one frame as a part runs it.
#pragma once

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/frame/input.h"
#include "platform/frame/view.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/draw_callbacks.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/nitro/os/touch.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/device/pad/ds_touch_panel.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_sound.h"
#include "user/menu/touch_widget_mng.h"
#include "user/menu/window_system.h"

namespace wintest {

// The sound calls logged by the hook set in SetUp, in the order they were made. Being inline, it
// gives all files that include this header the same list.
inline std::vector<std::pair<u32, u32>>& Sounds()
{
    static std::vector<std::pair<u32, u32>> s;
    return s;
}

// Base for tests that need the whole window stack. Much of the state is process-wide, so it is
// reset on the way in and released on the way out, and a derived SetUp or TearDown must call this
// one.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but googletest still calls TearDown.
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        OS_SetSkipDraw(0);
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Geo3dMatrixMode(GEO3D_MTXMODE_POSITION);
        Emu2dFreeAllTextItems();
        // The tree must exist before any archive is put into it and opened by name below.
        tree_.emplace("orv-windows");
        ds::CHeap::initialize(0x10000);
        sys2d::NCDataRegistry::reset();
        sys2d::Manager::instance().initialize(false);
        DGSMessageInitialize();
        DGSClearWords();
        DGSClearTagHandlers();
        msgSetupClear();
        msgLoadFonts();
        msgRegisterTagHandlers();
        msgCreateCanvases();
        // Each id holds a list of strings, and message 100 has three for its pages. Changing a
        // text here affects the tests that look for it, such as the labels that read "A notice".
        const std::vector<u8> file = msdtool::WriteMsd({
            {100, {u"First page of three.", u"The second page.", u"The last page."}},
            {101, {u"Lina"}},
            {102, {u"Lina Orrowen"}},
            {103, {u"A notice"}},
            {104, {u"Harbour Town"}},
            {1000115, {u"Yes"}},
            {1000116, {u"No"}},
            {1000160, {u"%money% G"}},
            {501, {u"Potion"}},
            {601, {u"Key"}},
        });
        msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "windows.msd");
        tree_->put("MENU_Common.dat", menutool::WriteMenuCommonArchive());
        mass_.open("MENU_Common.dat");
        // The window system is given the address of mass_, so the archive has to be open by now
        // and stay open until bwSystemTerminate.
        bwSystemInitialize(0, 0, &mass_);
        gpGetGameParameter()->initialize();
        TouchReset();
        TouchPointer() = TouchPointerRecord{};
        ds::CTouchPanel::instance().initialize();
        ds::CPad::instance().initialize();
        frame::OS_SetPresentedPadWord(0);
        // The widget manager picks up the lower screen's canvas when initialized, so this comes
        // after msgCreateCanvases.
        CTouchWidgetMng::instance().initialize();
        Sounds().clear();
        // The hook captures nothing, so it reaches its log through the Sounds function.
        menuSetSoundHook([](u32 a, u32 i) { Sounds().push_back({a, i}); });
    }
    void TearDown() override
    {
        // Taken off first, so nothing that the rest of the clean-up might play is logged.
        menuSetSoundHook(nullptr);
        CTouchWidgetMng::instance().terminate();
        Emu2dRemoveDrawCallbacks(false);
        while (dgs::DGSMessage* m = dgs::DGSMessage::dgsllHead()) delete m;
        // Goes before the archive is closed, because the window system was set up with a pointer
        // to it.
        bwSystemTerminate();
        mass_.close();
        msgReleaseCanvases();
        while (auto* msd = static_cast<DGSMsd*>(FndGetNextListObject(DGSMsdList(), nullptr))) DGSMsdRelease(msd);
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            // Unlinked before it is freed, because the loop asks for the list's first object again
            // on each pass and must not meet freed memory.
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        DGSClearTagHandlers();
        Emu2dFreeAllTextItems();
        sys2d::Manager::instance().initialize(false);
        sys2d::NCDataRegistry::reset();
        frame::OS_SetPresentedPadWord(0);
        // Last, after the archive opened from this tree has been closed.
        tree_.reset();
    }

    // One frame: the pad word, the devices, the messages (tick, then update) and the widgets.
    static void Frame(u16 pad = 0, bool touch = false, s16 x = 0, s16 y = 0)
    {
        TouchPointer().firstX = x;
        TouchPointer().firstY = y;
        // The current and the latched contacts are set together, so each call is a complete touch
        // state: one finger or none.
        TouchPointer().contacts = TouchPointer().latchedContacts = touch ? 1 : 0;
        TouchUpdateFromPointer(1);
        frame::OS_SetPresentedPadWord(pad);
        // The devices sample only after the pad word and pointer are in place, and the messages
        // and widgets run after them, so all see this frame's input.
        ds::CPad::instance().update();
        ds::CTouchPanel::instance().update();
        msgTickAllWindows();
        msgUpdateAllWindows();
        // Updates without drawing, so a test that checks draw items calls the manager's draw
        // itself.
        CTouchWidgetMng::instance().update();
    }

    // Draws the upper screen's sprites and frames and checks that a window frame covers exactly
    // (left, top) .. (left + width - 1, top + height - 1): each corner point shows its corner
    // cell (colour set 0), and the points just outside it show something else.
    static void ExpectFrameAt(int left, int top, int width, int height)
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        const std::vector<u8> img = gl.Read();
        auto at = [&](int x, int y) { return GlTestContext::At(img, 480, x, y); };
        // The last covered point, not the one after it: a frame at 10 with width 20 ends at 29.
        const int right = left + width - 1, bottom = top + height - 1;
        // Each corner has its point, the direction leading outwards on both axes, and the cell
        // expected there.
        const struct {
            int x, y, outX, outY;
            u32 cell;
        } corners[] = {{left, top, -1, -1, 0}, {left, bottom, -1, 1, 2}, {right, top, 1, -1, 4}, {right, bottom, 1, 1, 6}};
        for (const auto& c : corners) {
            SCOPED_TRACE(testing::Message() << "corner cell " << c.cell << " at " << c.x << "," << c.y);
            const auto colour = menutool::CellColour(menutool::kSetWindow, 0, c.cell);
            // Allows a small colour difference from rendering. The outside points must differ by
            // more than the same amount.
            EXPECT_LE(RgbDistance(at(c.x, c.y), colour), 3);
            // Steps out on one axis at a time, so a frame one point too large is caught on the
            // side where it is wrong.
            EXPECT_GT(RgbDistance(at(c.x + c.outX, c.y), colour), 3);
            EXPECT_GT(RgbDistance(at(c.x, c.y + c.outY), colour), 3);
        }
    }

    // Optional, so that the tree is made in SetUp and removed in TearDown, not with the fixture
    // object.
    std::optional<orvtest::ScratchDataTree> tree_;
    ds::fs::CMassFile mass_;
    // Null until SetUp loads the messages. TearDown does not release it by name but empties the
    // whole message file list.
    DGSMsd* msd_ = nullptr;
};

}  // namespace wintest
