// The name entry screen as drawn: the prompt, the hint and the typed name stand where the screen
// places them, on the main screen's canvas, and the name's pixels follow what was typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/frame/text_input.h"
#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/overlay/menu_strings.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys2d/ds_sys2d_ncd.h"
#include "tests/support/gl_test_context.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/framework/part/test_part.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/state/param/game_parameter.h"
#include "user/egs/message/msg_setup.h"
#include "user/menu/menu_resources.h"
#include "user/framework/part/part_api.h"
#include "user/framework/part/part_system.h"
#include "user/scribwell/name_entry_editor.h"
#include "user/scribwell/name_entry_part.h"
#include "user/scribwell/name_entry_request.h"

namespace {

using scribwell::NameEntryEditor;

// Bounds are inclusive and start inverted, so the first pixel found sets all four through min and
// max. Check empty() before reading a centre: an untouched box gives centreX (480 - 1) / 2 = 239,
// which would pass a check for 240 within 2.
struct Box {
    int left = 480, top = 320, right = -1, bottom = -1;
    int count = 0;
    bool empty() const { return count == 0; }
    int centreX() const { return (left + right) / 2; }
    int centreY() const { return (top + bottom) / 2; }
};

// The pixels that differ between two pictures.
Box Difference(const std::vector<u8>& a, const std::vector<u8>& b)
{
    // A pixel counts only when its colour distance is above 40, so fainter changes leave the box
    // alone. The order of the two pictures should not matter to the result.
    Box box;
    for (int y = 0; y < 320; ++y)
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

// The texts of a screen (one item a glyph) joined in the order they were drawn.
std::string TextsOfEngine(u8 engine)
{
    // Nothing separates one text from the next, so a prompt followed by a name reads back as "Who
    // is it?Kell". Expected strings therefore fix the drawing order as well as the wording.
    std::string out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next)
        if (it->engine == engine) out += it->text;
    return out;
}

// Runs the real name entry part inside the part system, with a plain test part as the one it is
// entered from. Much of what it touches is global or a singleton, so SetUp resets that state
// before building on it and TearDown takes it down again for the next test.
class NameEntryPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here leaves SetUp at once and skips the test body, but TearDown still
        // runs.
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Emu2dFreeAllTextItems();
        tree_.emplace("orv-name-entry");
        tree_->put("MENU_Common.dat", menutool::WriteMenuCommonArchive());
        tree_->put("MENU.dat", menutool::WriteMenuArchive());
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            tree_->put(s, stagetool::FlatQuadModel(0x7FFF, 4096, 0));
        tree_->put("morvo_menu.msd", msdtool::WriteMsd({{50763, {u"Who is it?"}}, {50718, {u"OK"}}}));
        // The heap comes before the fonts, since TearDown gives the font memory back through it.
        ds::CHeap::initialize(0x10000);
        sys2d::NCDataRegistry::reset();
        DGSMessageInitialize();
        DGSClearWords();
        DGSClearTagHandlers();
        msgSetupClear();
        msgLoadFonts();
        msgRegisterTagHandlers();
        // The hint is the seventh line; the digits before it only fill the six earlier places.
        overlay::ParseMenuStrings("1\n2\n3\n4\n5\n6\nType with the keyboard\n", 0);
        gpGetGameParameter()->initialize();
        DGSFadeReset();
        frame::TextInputReset();
        system().reset();
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        field_ = std::make_unique<parttest::TestPart>(6, &log_);
        gmRegisterPart(6, field_.get());
        gmRegisterPart(kNameEntryPartId, &part::NameEntryPart::instance());
        // The part is a single instance shared by the tests, so a request left by an earlier one
        // is dropped here.
        part::NameEntryPart::instance().clearRequest();
        system().start(6);
        frame();
    }
    void TearDown() override
    {
        // A part still on screen is ended first, while the system, fonts and canvases it works
        // with still exist and name_ can still take the name written back.
        if (gmGetCurrentPartId() == kNameEntryPartId) part::NameEntryPart::instance().doUninitialize();
        // The call is a toggle, hence the check: it is made only when a test left typing open.
        if (OS_IsTextInputActive()) OS_ToggleTextInput(nullptr);
        frame::TextInputReset();
        frame::OS_SetPresentedPadWord(0);
        system().reset();
        overlay::ClearMenuStrings();
        while (auto* msd = static_cast<DGSMsd*>(FndGetNextListObject(DGSMsdList(), nullptr))) DGSMsdRelease(msd);
        // Each pass asks for the first font again, so the loop ends only because the font is
        // unlinked. Unlinking comes before the free because the list still refers to that memory.
        while (auto* font = static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr))) {
            FndRemoveListObject(DGSFontList(), font);
            ds::CHeap::free_app(font);
        }
        DGSClearTagHandlers();
        Emu2dFreeAllTextItems();
        sys2d::NCDataRegistry::reset();
        tree_.reset();
    }
    static sys::MorvoPartSystem& system() { return sys::MorvoPartSystem::instance(); }
    static void frame(u16 pad = 0)
    {
        // The pad word is set before the update that reads it. With the default of 0 the next
        // plain frame() releases the button, so a press lasts one frame.
        frame::OS_SetPresentedPadWord(pad);
        system().update(23);
    }
    // The name lives in the fixture: the part writes it back when it ends, which for a test
    // that leaves the part running is the teardown, after the test body's locals are gone.
    void enter(const char16_t* name, s32 mode)
    {
        // copy() writes no terminator. At most 12 of the 13 units are filled, so the zero at the
        // end of name_ survives; a shorter name over a longer one would keep the old tail, "Io"
        // over "Kell" giving "Ioll".
        std::u16string(name).copy(name_, std::size(name_) - 1);
        nepRequestNameEntry(5, name_, mode);
        gmRequestPart(kNameEntryPartId);
        // The test part has to finish before the requested part can take over, and the loop allows
        // up to five frames for that change.
        field_->setFinished(true);
        for (int i = 0; i < 5 && gmGetCurrentPartId() != kNameEntryPartId; ++i) frame();
        // A failure here returns from enter() only; the calling test carries on.
        ASSERT_EQ(gmGetCurrentPartId(), kNameEntryPartId);
    }
    // Draws without updating, so two pictures taken in a row differ only by what the test changed
    // between them.
    static std::vector<u8> picture()
    {
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        part::NameEntryPart::instance().draw();
        return gl.Read();
    }

    std::optional<orvtest::ScratchDataTree> tree_;
    // Declared before field_, which holds a pointer to it, so the log is destroyed after the part.
    std::vector<std::string> log_;
    std::unique_ptr<parttest::TestPart> field_;
    char16_t name_[13] = {};
};

TEST_F(NameEntryPictureTest, TheTypedNameStandsCentredInTheField)
{
    enter(u"Kell", kNameEntryModePlayer);
    // Before the first update: the prompt and the name, no hint yet.
    EXPECT_EQ(TextsOfEngine(0), "Who is it?Kell");
    frame();
    EXPECT_EQ(TextsOfEngine(0), "Who is it?Type with the keyboardKell");

    // The name typed anew: its pixels are what taking the texts out of the name field removes,
    // centred on (240, 41).
    frame(NameEntryEditor::kPadDecide);
    ASSERT_TRUE(OS_IsTextInputActive());
    // One backspace for each letter of "Kell". The screen takes up typed changes at the next
    // frame, hence the frame() before the texts are read.
    for (int i = 0; i < 4; ++i) frame::TextInputBackspace();
    frame();
    EXPECT_EQ(TextsOfEngine(0), "Who is it?Type with the keyboard");
    frame::TextInputAppend("WWWW");
    frame();
    EXPECT_EQ(TextsOfEngine(0), "Who is it?Type with the keyboardWWWW");
    auto nameBox = [] {
        const std::vector<u8> with = picture();
        // The cleared area spans x 180 to 299 and y 28 to 53, around (240, 41). It really removes
        // the name, so a second measurement needs an update that draws the name again, as the
        // added W brings about below.
        Emu2dCharCanvasClearArea(&msgSetup().canvases[0]->canvas, 0, 180, 28, 120, 26);
        return Difference(picture(), with);
    };
    const Box name_box = nameBox();
    ASSERT_FALSE(name_box.empty());
    EXPECT_NEAR(name_box.centreX(), 240, 2);
    EXPECT_NEAR(name_box.centreY(), 41, 3);
    EXPECT_GT(name_box.right - name_box.left, 20) << "four wide letters";
    EXPECT_LT(name_box.bottom - name_box.top, 20);
    // A longer name grows to both sides of the centre.
    frame::TextInputAppend("W");
    frame();
    const Box longer = nameBox();
    // Both edges must move: a left-aligned name would grow only to the right and fail the first
    // check.
    EXPECT_LT(longer.left, name_box.left);
    EXPECT_GT(longer.right, name_box.right);
    EXPECT_NEAR(longer.centreX(), 240, 2);
}

TEST_F(NameEntryPictureTest, ThePromptAndTheHintStandCentredUnderTheName)
{
    enter(u"Io", kNameEntryModeCreature);
    // The hint: what the first update adds.
    const std::vector<u8> first = picture();
    frame();
    // No button is pressed and nothing is typed between the pictures, so the update itself
    // accounts for the difference.
    const Box hint = Difference(first, picture());
    ASSERT_FALSE(hint.empty()) << "the hint appears with the first update";
    EXPECT_NEAR(hint.centreX(), 240, 2);
    EXPECT_GE(hint.top, 94) << "the hint hangs from its line";
    EXPECT_LT(hint.bottom, 94 + 24);
    // The prompt: with the canvas's texts removed, the rows from its line down to the hint
    // lose pixels, centred on 240.
    const std::vector<u8> withTexts = picture();
    Emu2dCharCanvasClear(&msgSetup().canvases[0]->canvas, 0);
    const std::vector<u8> bare = picture();
    // Difference() would take in the name and the hint too, so only rows 56 to 93 are scanned,
    // between the two.
    Box prompt;
    for (int y = 56; y < 94; ++y)
        for (int x = 0; x < 480; ++x)
            if (RgbDistance(GlTestContext::At(withTexts, 480, x, y), GlTestContext::At(bare, 480, x, y)) > 40) {
                prompt.left = std::min(prompt.left, x);
                prompt.right = std::max(prompt.right, x);
                prompt.top = std::min(prompt.top, y);
                prompt.bottom = std::max(prompt.bottom, y);
                ++prompt.count;
            }
    ASSERT_FALSE(prompt.empty());
    // The scan starts six rows higher, at 56, so a prompt drawn too high is caught here instead of
    // being cut off unseen.
    EXPECT_GE(prompt.top, 62);
    EXPECT_NEAR(prompt.centreX(), 240, 2);
    // Over the whole picture the top edge belongs to the name: the prompt was just found to start
    // at row 62 or lower.
    const Box all = Difference(bare, withTexts);
    EXPECT_LE(all.top, 41) << "the name above the prompt";
}

TEST_F(NameEntryPictureTest, TheCameraViewFollowsTheMode)
{
    struct Case {
        s32 mode;
        s32 position[3];
        s32 target[3];
    };
    // Values are in 4096ths: 43008 is 10.5 and 30720 is 7.5. Mode 0 expects the same view as the
    // player mode.
    const Case cases[] = {
        {kNameEntryModeCreature, {0, 5 * 4096, 21 * 4096}, {0, 1 * 4096, -45 * 4096}},
        {kNameEntryModePlayer, {0, 43008, 44 * 4096}, {0, 30720, -15 * 4096}},
        {0, {0, 43008, 44 * 4096}, {0, 30720, -15 * 4096}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        enter(u"Io", c.mode);
        const ds::sys3d::CCamera& cam = part::NameEntryPart::instance().camera();
        EXPECT_EQ(cam.position.x, c.position[0]);
        EXPECT_EQ(cam.position.y, c.position[1]);
        EXPECT_EQ(cam.position.z, c.position[2]);
        EXPECT_EQ(cam.target.x, c.target[0]);
        EXPECT_EQ(cam.target.y, c.target[1]);
        EXPECT_EQ(cam.target.z, c.target[2]);
        EXPECT_EQ(cam.near, 11 * 4096);
        EXPECT_EQ(cam.far, 2048 * 4096);
        // Sine and cosine in 4096ths: 852 / 4096 is about 0.208 and 4006 / 4096 about 0.978, an
        // angle of 12 degrees.
        EXPECT_EQ(cam.fovySin, 852);
        EXPECT_EQ(cam.fovyCos, 4006);
        EXPECT_EQ(cam.up.y, 4096);
        ASSERT_NE(part::NameEntryPart::instance().wallpaper(), nullptr);
        EXPECT_FALSE(part::NameEntryPart::instance().wallpaper()->isHidden());
        // The part is ended by hand, behind the system's back, so the system is then reset and
        // started again on part 6. That also keeps TearDown from ending the name entry part a
        // second time.
        part::NameEntryPart::instance().doUninitialize();
        EXPECT_EQ(part::NameEntryPart::instance().wallpaper(), nullptr);
        EXPECT_EQ(TextsOfEngine(0), "") << "the texts leave with the screen";
        system().reset();
        gmRegisterPart(6, field_.get());
        gmRegisterPart(kNameEntryPartId, &part::NameEntryPart::instance());
        // enter() marked this part finished; without clearing that, it would start the next case
        // already finished.
        field_->setFinished(false);
        system().start(6);
        frame();
    }
}

}  // namespace
