// The field's touch buttons and the field menu's hint bubble as the sample tree draws them,
// played on the program's main loop from the title: New game by pad into the town t00_00, a
// finger held on the map button (its pressed face), the map closed with the cancel key, then
// the menu key and the leader's hint in its bubble at the top of the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/os/touch.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/pad_driver.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_buttons.h"
#include "user/framework/part/part_api.h"
#include "user/part/main/difficulty_part.h"
#include "user/part/main/world_part.h"
#include "user/title/title_part.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;
using playthrough::inPart;

using part::WorldPart;
using playthrough::PadDriver;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr u32 kDecide = frame::kPadB, kCancel = frame::kPadA, kMenuKey = frame::kPadX;

// The field's buttons: 104 x 40 points from row 236, the map's at x 8, the menu's at x 368;
// each face 36 high in the middle of its rectangle.
constexpr int kButtonY = 236, kButtonW = 104, kButtonH = 40, kMapX = 8, kMenuX = 368;
constexpr int kFaceY = kButtonY + (kButtonH - orvtool::kButtonFaceHeight) / 2;
constexpr int kChannelSlack = 4;
// The hint bubble's anchor; the leader's line starts at (16, 36) in dark text (colour 2).
constexpr int kBubbleX = 144, kBubbleY = 56;
constexpr u32 kHintText = 2;
// Frames for the bubble's opening and the typewriter to write the line out.
constexpr u64 kHintFrames = 90;

bool mapShown()
{
    const auto* panel = static_cast<const menu::LowerScreenPanel*>(WorldPart::instance().eventNode().panel);
    return panel && panel->isMapShown();
}

bool near(const std::array<u8, 4>& got, lettering::Rgba want)
{
    return std::abs(got[0] - want.r) <= kChannelSlack && std::abs(got[1] - want.g) <= kChannelSlack &&
           std::abs(got[2] - want.b) <= kChannelSlack;
}

// Points of `art`'s opaque pixels in the column range [from, to) that the picture does not
// show at (x, y) + their place; `*checked` counts the compared points.
int Differing(const Picture& shown, const lettering::Picture& art, int x, int y, int from, int to, int rows0, int rows1,
              int* checked)
{
    int wrong = 0;
    for (int j = rows0; j < rows1; ++j)
        for (int i = from; i < to; ++i) {
            const lettering::Rgba want = art.at(i, j);
            if (want.a != 255) continue;
            ++*checked;
            if (!near(shown.at(x + i, y + j), want)) ++wrong;
        }
    return wrong;
}

// The face of a button at x in the given look: both caps whole, and the middle's top and
// bottom rows (the label stands between them).
testing::AssertionResult FaceShown(const Picture& shown, int x, orvtool::ButtonLook look)
{
    constexpr int kClearRows = 6;
    const lettering::Picture face = orvtool::ButtonFace(look, kButtonW);
    const int h = face.height(), cap = orvtool::kButtonCapWidth;
    int checked = 0, wrong = 0;
    wrong += Differing(shown, face, x, kFaceY, 0, cap, 0, h, &checked);
    wrong += Differing(shown, face, x, kFaceY, kButtonW - cap, kButtonW, 0, h, &checked);
    wrong += Differing(shown, face, x, kFaceY, cap, kButtonW - cap, 0, kClearRows, &checked);
    wrong += Differing(shown, face, x, kFaceY, cap, kButtonW - cap, h - kClearRows, h, &checked);
    if (checked == 0) return testing::AssertionFailure() << "no opaque point in the face";
    if (wrong) return testing::AssertionFailure() << wrong << " of " << checked << " points differ";
    return testing::AssertionSuccess();
}

// A finger on (x, y) in the platform's touch feed.
void fingerDown(int x, int y)
{
    TouchPointer().firstX = static_cast<f32>(x);
    TouchPointer().firstY = static_cast<f32>(y);
    TouchPointer().contacts = TouchPointer().latchedContacts = 1;
}
void fingerUp() { TouchPointer().contacts = TouchPointer().latchedContacts = 0; }

class FieldButtonsPlaythrough : public ::testing::Test {
protected:
    void SetUp() override { playthrough::SetWorldStateNameSource(worldState); }
    void TearDown() override
    {
        fingerUp();
        playthrough::SetWorldStateNameSource(nullptr);
    }
    PlaySession session;
    PadDriver pad{session};
};

TEST_F(FieldButtonsPlaythrough, TheButtonsShowTheirFacesAndTheMenuItsHintBubble)
{
    if (!session.start(playthrough::PadScript{})) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::TitlePart::kPartId); }, 2000));
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return inPart(part::DifficultyPart::kPartId); }, 200));
    ASSERT_TRUE(session.step(40));
    ASSERT_TRUE(pad.press(kDecide));
    ASSERT_TRUE(pad.waitUntil([] { return worldState() == "world move"; }, 400));
    ASSERT_TRUE(session.step(60));

    // Both buttons at rest: the normal face.
    EXPECT_TRUE(FaceShown(session.shownFrame(), kMapX, orvtool::ButtonLook::kNormal)) << "the map button at rest";
    EXPECT_TRUE(FaceShown(session.shownFrame(), kMenuX, orvtool::ButtonLook::kNormal)) << "the menu button at rest";

    // A finger held on the map button: its pressed face, the menu's unchanged; lifted, the map.
    fingerDown(kMapX + kButtonW / 2, kButtonY + kButtonH / 2);
    ASSERT_TRUE(session.step(3));
    EXPECT_TRUE(FaceShown(session.shownFrame(), kMapX, orvtool::ButtonLook::kPressed)) << "the map button held";
    EXPECT_TRUE(FaceShown(session.shownFrame(), kMenuX, orvtool::ButtonLook::kNormal)) << "the menu button beside it";
    fingerUp();
    ASSERT_TRUE(pad.waitUntil(mapShown, 10)) << "the map button did not open the map";
    ASSERT_TRUE(pad.tapUntil(kCancel, [] { return !mapShown(); }, 30, 4)) << "the cancel key did not close the map";
    ASSERT_TRUE(session.step(10));
    EXPECT_TRUE(FaceShown(session.shownFrame(), kMapX, orvtool::ButtonLook::kNormal)) << "the map button again";

    // The field menu: the leader's line in the pale bubble at the top of the picture.
    ASSERT_TRUE(pad.press(kMenuKey));
    ASSERT_TRUE(pad.waitUntil([] { return worldState() == "world menu"; }, 30));
    ASSERT_TRUE(session.step(kHintFrames));
    const Picture menu = session.shownFrame();
    std::filesystem::create_directories(playthrough::TestOutputDir());
    playthrough::SavePng(playthrough::TestOutputDir() + "/menu.png", menu);
    const lettering::Picture bubble = orvtool::HintBubble(false);
    const menutool::CellRect r = orvtool::kHintBubbleRect;
    const int left = kBubbleX + r.x, top = kBubbleY + r.y;
    // Its top rows, its tail's rows and its left and right ends as drawn (the line's text
    // stands between them).
    int checked = 0;
    const int wrongEdge = Differing(menu, bubble, left, top, 0, r.w, 0, 4, &checked) +
                          Differing(menu, bubble, left, top, 0, r.w, r.h - orvtool::kHintBubbleTail, r.h, &checked) +
                          Differing(menu, bubble, left, top, 0, 4, 0, r.h, &checked) +
                          Differing(menu, bubble, left, top, r.w - 4, r.w, 0, r.h, &checked);
    EXPECT_GT(checked, 0);
    EXPECT_EQ(wrongEdge, 0) << "the bubble's outline differs at " << wrongEdge << " of " << checked << " points";
    // The line's dark text inside the bubble, from its start at (16, 36).
    const u32 text = Emu2dTextColour(kHintText);
    const lettering::Rgba dark{static_cast<u8>(text >> 24), static_cast<u8>((text >> 16) & 0xFF),
                               static_cast<u8>((text >> 8) & 0xFF), 255};
    int inked = 0, firstColumn = menu.width;
    // Inside the plate, clear of its rounded corners (the picture behind shows past them).
    constexpr int kCorner = 10;
    for (int y = top + kCorner; y < top + r.h - orvtool::kHintBubbleTail - kCorner; ++y)
        for (int x = left + kCorner; x < left + r.w - kCorner; ++x)
            if (near(menu.at(x, y), dark)) {
                ++inked;
                firstColumn = std::min(firstColumn, x);
            }
    EXPECT_GT(inked, 0) << "no text in the bubble";
    EXPECT_GE(firstColumn, 16) << "the text starts left of its window";
}

}  // namespace
