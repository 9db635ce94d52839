// The first start on a full disk as the player sees it: the error screen's text stands on the
// main screen, centred where the screen places it, and is still there long after the fade-in.
#include <algorithm>
#include <cerrno>

#include "platform/nitro/gfx2d/draw2d.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/geo3d.h"
#include "platform/port/user_file.h"
#include "system/dgs/fade/dgs_fade.h"
#include "tests/support/gl_test_context.h"
#include "tests/user/part/backup/backup_part_fixture.h"
#include "user/egs/message/msg_setup.h"

namespace backuptest {
namespace {

constexpr int kWidth = 480, kHeight = 320;

struct Box {
    int left = kWidth, top = kHeight, right = -1, bottom = -1;
    int count = 0;
};

// The pixels that are not black.
Box Lit(const std::vector<u8>& picture)
{
    Box box;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (RgbDistance(GlTestContext::At(picture, kWidth, x, y), {0, 0, 0, 255}) > 40) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
    return box;
}

// Two seconds of the game's 60 frames.
constexpr int kFramesAfterFadeIn = 120;

int fullDisk(AtomicWriteStep step) { return step == AtomicWriteStep::kChunkWritten ? ENOSPC : 0; }

class FullDiskPictureTest : public BackupPartTest {
protected:
    void SetUp() override
    {
        BackupPartTest::SetUp();
        ASSERT_TRUE(GlTestContext::Shared().ok()) << "no GL context (run under xvfb-run)";
        GxResetAllState();
        Emu2dSetGlobalOffset(0, 0);
        Geo3dResetState();
        Emu2dFreeAllTextItems();
        msgLoadFonts();
    }
    void TearDown() override
    {
        OS_SetAtomicWriteFault(nullptr);
        // The error screen never ends here (the program would stop): let go of what it holds.
        if (gmGetCurrentPartId() == 25) ErrMessagePart::instance().doUninitialize();
        Emu2dFreeAllTextItems();
        BackupPartTest::TearDown();
    }
    // Runs the first start on a full disk until the error screen has faded in and two
    // seconds more (the screen stays for good), and draws that frame.
    std::vector<u8> lastFrame()
    {
        OS_SetAtomicWriteFault(&fullDisk);
        startCheck();
        EXPECT_GT(runUntilPart(25, 60), 0);
        EXPECT_EQ(ErrMessagePart::instance().textNumber(), 50834u);
        const dgs::BrightnessFade& fade = dgs::FadeRecord(0);
        for (int i = 0; i < 200 && !fade.isFadedIn(); ++i) frame();
        EXPECT_TRUE(fade.isFadedIn());
        for (int i = 0; i < kFramesAfterFadeIn; ++i) frame(i % 2 ? 0x0001 : 0);  // the button too
        EXPECT_EQ(gmGetCurrentPartId(), 25) << "the error screen stays";
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        ErrMessagePart::instance().draw();
        return gl.Read();
    }
};

// The text is drawn with its top at y = 152, centred across x = 240, as one line; nothing
// else is lit. A longer text grows to both sides of the centre.
TEST_F(FullDiskPictureTest, TheFormattingErrorTextStandsCentredOnTheScreen)
{
    const Box text = Lit(lastFrame());
    ASSERT_GT(text.count, 40) << "the text is on the screen";
    EXPECT_NEAR((text.left + text.right) / 2, ErrMessagePart::kTextX, 2);
    EXPECT_NEAR(text.top, ErrMessagePart::kTextY, 4);
    EXPECT_LT(text.bottom - text.top, 20) << "one line";
    EXPECT_GT(text.right - text.left, 40) << "\"format failed\" is wider than a few letters";

    TearDown();
    SetUp();
    s_tree->put("morvo_menu.msd", msdtool::WriteMsd({{50834, {u"format failed, format failed"}}}));
    const Box longer = Lit(lastFrame());
    s_tree->put("morvo_menu.msd", msdtool::WriteMsd({{50825, {u"state"}},
                                                      {50833, {u"failed"}},
                                                      {50834, {u"format failed"}},
                                                      {50839, {u"re-created"}}}));
    EXPECT_LT(longer.left, text.left - 20);
    EXPECT_GT(longer.right, text.right + 20);
    EXPECT_NEAR((longer.left + longer.right) / 2, ErrMessagePart::kTextX, 2);
}

}  // namespace
}  // namespace backuptest
