// What the player sees of the cut-scene's skip prompt and around its message, drawn offscreen
// and compared with pictures built here from the writers' colours and the prompt's and the
// message band's places: the prompt's buttons, box, question and cursor, gone again when it
// closes; the background band under the message, translucent while the message blends and
// gone without it; the next-page marker blinking once the message is complete.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "system/ds/device/pad/ds_pad.h"
#include "platform/overlay/menu_strings.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/script/script_rig.h"
#include "tests/user/menu/window_fixture.h"
#include "tools/menu/menu_cells_writer.h"
#include "tools/orv-mkdata/sample_tree_cutmsg.h"
#include "user/event/cast/cutscene_control_commands.h"
#include "user/event/cast/message_commands.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"

namespace {

using evtest::End;
using evtest::kNone;
using evtest::ScriptRig;
using orvtool::ScriptAssembler;
using Rgb = std::array<int, 3>;

using ds::kPadL;
using ds::kPadR;
constexpr int kW = 480, kH = 320;
// Cells of the menu archive's sets as the prompt and the marker draw them.
constexpr u32 kBarLeft = 1, kBarRight = 2, kBarMiddle = 0;
constexpr u32 kPlayingCell = 1;  // animation sequence 1 shows cell 1

struct Rect {
    int x, y, w, h;
};

// A picture built from solid rectangles, with areas nobody checks (glyphs, blended edges).
class Expected {
public:
    Expected() : rgb_(kW * kH, Rgb{0, 0, 0}), skip_(kW * kH, false) {}
    void fill(const Rect& r, Rgb c)
    {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) rgb_[y * kW + x] = c;
        // Texel filtering softens a rectangle's outline.
        ignoreOutline(r);
    }
    void ignore(const Rect& r)
    {
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                if (x >= 0 && y >= 0 && x < kW && y < kH) skip_[y * kW + x] = true;
    }
    // Pixels off by more than 3 in a channel, outside the ignored areas.
    int differences(const std::vector<u8>& img, std::string* first) const
    {
        int n = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                if (skip_[y * kW + x]) continue;
                const std::array<u8, 4> p = GlTestContext::At(img, kW, x, y);
                const Rgb& e = rgb_[y * kW + x];
                bool same = true;
                for (int i = 0; i < 3; ++i) same = same && std::abs(p[i] - e[i]) <= 3;
                if (same) continue;
                if (n++ == 0 && first)
                    *first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(p[0]) +
                             "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + " not " +
                             std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]);
            }
        return n;
    }

private:
    void ignoreOutline(const Rect& r)
    {
        ignore({r.x - 1, r.y - 1, r.w + 2, 2});
        ignore({r.x - 1, r.y + r.h - 1, r.w + 2, 2});
        ignore({r.x - 1, r.y - 1, 2, r.h + 2});
        ignore({r.x + r.w - 1, r.y - 1, 2, r.h + 2});
    }
    std::vector<Rgb> rgb_;
    std::vector<bool> skip_;
};

Rgb cellColour(u32 set, u32 cell)
{
    const menutool::Rgba c = menutool::CellColour(set, 0, cell);
    return {c[0], c[1], c[2]};
}

// A colour times num / den: an opaque picture drawn at that alpha over black, or tinted by that
// share.
Rgb scaled(Rgb c, int num, int den)
{
    return {c[0] * num / den, c[1] * num / den, c[2] * num / den};
}

class CutsceneArtTest : public wintest::WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        tree_->put("winsample.NSCR", orvtool::WriteMessageBandScreen());
        tree_->put("winsample.NCGR", orvtool::WriteMessageBandPicture());
        // The question is line 5 of the language's seven overlay lines.
        overlay::ParseMenuStrings("one\ntwo\nthree\nfour\nSkip?\nsix\nseven\n", 0);
        evt::ContEventRequest& r = evt::ContEventRequest::instance();
        r.destroyContEventManager();
        manager = r.createContEventManager();
        ASSERT_NE(manager, nullptr);
        manager->loadMenuPictures();
    }
    void TearDown() override
    {
        if (manager) manager->teardown();
        evt::ContEventRequest::instance().destroyContEventManager();
        overlay::ClearMenuStrings();
        WindowTest::TearDown();
    }
    // One frame as the cut-scene part runs it: devices and widgets, the scripts, the manager.
    void frame(u16 pad = 0, bool touch = false, s16 x = 0, s16 y = 0)
    {
        const bool before = ds::CTouchPanel::instance().isTouching();
        Frame(pad, touch, x, y);
        rig.frame();
        evt::ContEventManager::Input input;
        input.trigger = pad;
        input.touched = ds::CTouchPanel::instance().isTouching() && !before;
        input.touchedWidget = CTouchWidgetMng::instance().touchedId;
        manager->frame(input);
    }
    static std::vector<u8> draw()
    {
        CTouchWidgetMng::instance().draw();
        GlTestContext& gl = GlTestContext::Shared();
        gl.BeginFrame();
        sys2d::Manager::instance().draw(0);
        return gl.Read();
    }
    template <typename Body>
    void run(Body body)
    {
        ScriptAssembler a(3, 1);
        const u32 code = a.here();
        body(a);
        End(a);
        a.setEntry(0, 1, kNone, code, kNone);
        rig.setup(a.build());
        rig.start(1);
    }
    static bool hasText(const char* utf8)
    {
        for (const Emu2dTextItem* t = Emu2dFirstTextItem(); t; t = t->next)
            if (t->text == utf8) return true;
        return false;
    }

    ScriptRig rig;
    evt::ContEventManager* manager = nullptr;
};

TEST_F(CutsceneArtTest, TheSkipPromptShowsItsBoxButtonsQuestionAndCursorThenGoes)
{
    ASSERT_TRUE(manager->promptView().cursorLoaded());
    manager->skipAllowed = 1;
    manager->skipState = evt::ContEventManager::kSkipOffered;
    frame(kPadL);
    ASSERT_TRUE(manager->promptShown());
    const std::vector<u8> open = draw();

    Expected e;
    // Each button is a bar: left cap, stretched middle, right cap, 36 high.
    for (int x : {80, 280}) {
        e.fill({x, 184, 24, 36}, cellColour(menutool::kSetBar, kBarLeft));
        e.fill({x + 24, 184, 72, 36}, cellColour(menutool::kSetBar, kBarMiddle));
        e.fill({x + 96, 184, 24, 36}, cellColour(menutool::kSetBar, kBarRight));
    }
    // The box runs from the window colour 3 at its ends to colour 2 in its middle.
    const BwRgb end = kBwColourTable[0][3], middle = kBwColourTable[0][2];
    for (int x = 90; x < 390; ++x) {
        const int d = x < 240 ? x - 90 : 390 - x;
        const Rgb c = {end.r + (middle.r - end.r) * d / 150, end.g + (middle.g - end.g) * d / 150,
                       end.b + (middle.b - end.b) * d / 150};
        e.fill({x, 100, 1, 36}, c);
    }
    // The cursor points at "no": 24 in from its left edge, at half its height.
    e.fill({304 - 8, 202 - 8, 16, 16}, cellColour(menutool::kSetCursor, kPlayingCell));
    // Glyphs: the question in the box, the labels on the buttons.
    e.ignore({150, 104, 180, 28});
    e.ignore({110, 190, 60, 24});
    e.ignore({315, 190, 60, 24});
    std::string first;
    EXPECT_EQ(e.differences(open, &first), 0) << first;
    EXPECT_TRUE(hasText("Skip?"));
    EXPECT_TRUE(hasText("Yes"));
    EXPECT_TRUE(hasText("No"));

    // R answers "no": everything goes, and the screen under the prompt is empty again.
    frame();
    frame(kPadR);
    ASSERT_FALSE(manager->promptShown());
    const std::vector<u8> closed = draw();
    first.clear();
    EXPECT_EQ(Expected().differences(closed, &first), 0) << first;
    EXPECT_FALSE(hasText("Skip?"));
    EXPECT_FALSE(hasText("Yes"));
}

TEST_F(CutsceneArtTest, DecidingOnYesThroughTheWidgetsStartsTheSkip)
{
    manager->skipAllowed = 1;
    manager->skipState = evt::ContEventManager::kSkipOfferedAlways;
    frame(kPadL);
    ASSERT_TRUE(manager->promptShown());
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), 20);
    frame(0x0020);  // left: the cursor goes to "yes"
    EXPECT_EQ(CTouchWidgetMng::instance().getFocusedId(), 19);
    frame(0x0002);  // the decide button presses the button under the cursor
    EXPECT_FALSE(manager->promptShown());
    EXPECT_EQ(manager->skipState, evt::ContEventManager::kSkipping);
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(19), nullptr);
}

TEST_F(CutsceneArtTest, TouchesOpenThePromptAndAnswerOnTheButtons)
{
    manager->skipAllowed = 1;
    manager->skipState = evt::ContEventManager::kSkipOffered;
    frame(0, true, 20, 20);  // anywhere
    frame();
    ASSERT_TRUE(manager->promptShown());
    frame(0, true, 399, 219);  // the last point of "no"
    frame();
    EXPECT_FALSE(manager->promptShown());
    EXPECT_EQ(manager->skipState, evt::ContEventManager::kSkipOffered);

    frame(0, true, 20, 20);
    frame();
    ASSERT_TRUE(manager->promptShown());
    frame(0, true, 200, 200);  // just right of "yes": nothing
    frame();
    EXPECT_TRUE(manager->promptShown());
    frame(0, true, 80, 184);  // the first point of "yes"
    EXPECT_FALSE(manager->promptShown());
    EXPECT_EQ(manager->skipState, evt::ContEventManager::kSkipping);
}

TEST_F(CutsceneArtTest, TheMessageLiesOnItsBandAndTheMarkerBlinksOnceItIsComplete)
{
    ASSERT_TRUE(manager->backdrop().markerLoaded());
    manager->skipAllowed = 1;  // the cut-scene counts as running outside its part
    run([](ScriptAssembler& a) {
        a.op(evt::kOpCeStartEvent);
        a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(2).u8v(0);
    });
    manager->skipAllowed = 1;
    frame();
    ASSERT_TRUE(manager->backdrop().backgroundLoaded());
    ASSERT_TRUE(manager->isMessageOpen());
    manager->primaryMessage()->dgsmSetCharsPerStep(255);
    manager->primaryMessage()->dgsmSetStepInterval(0);
    EXPECT_TRUE(manager->backdrop().markerHidden()) << "not before the message is complete";

    // Complete from its second frame shown: the marker shows, in its first colour for ten
    // frames and its second for the next ten.
    std::vector<u32> colours;
    int shownAt = -1;
    for (int f = 1; f <= 24; ++f) {
        frame();
        if (!manager->backdrop().markerHidden()) {
            if (shownAt < 0) shownAt = f;
            colours.push_back(manager->backdrop().markerColour());
        }
    }
    EXPECT_EQ(shownAt, 2);
    std::vector<u32> want;
    for (int i = 0; i < 23; ++i) want.push_back(i % 20 < 10 ? 0xFFFFFFu : 0x7F7F7Fu);
    EXPECT_EQ(colours, want);

    // The band at 24 of 31 over the black scene, the marker on it: 22 frames since it showed,
    // in its first colour; eight frames on, tinted to half.
    const Rect band{orvtool::kMessageBandX, orvtool::kMessageBandY, orvtool::kMessageBandWidth,
                    orvtool::kMessageBandHeight};
    const Rgb bandRgb = {orvtool::kMessageBandColour[0], orvtool::kMessageBandColour[1], orvtool::kMessageBandColour[2]};
    const int bandAlpha = 24 * 255 / 31;
    const Rect marker{448 - 8, 304 - 8, 16, 16};
    const Rgb markerRgb = cellColour(menutool::kSetPageMarker, kPlayingCell);
    const Rect text{160, 264, 160, 48};
    Expected bright;
    bright.fill(band, scaled(bandRgb, bandAlpha, 255));
    bright.fill(marker, markerRgb);
    bright.ignore(text);
    std::string first;
    EXPECT_EQ(bright.differences(draw(), &first), 0) << first;
    for (int f = 0; f < 8; ++f) frame();
    Expected dim;
    dim.fill(band, scaled(bandRgb, bandAlpha, 255));
    dim.fill(marker, scaled(markerRgb, 0x7F, 255));
    dim.ignore(text);
    first.clear();
    EXPECT_EQ(dim.differences(draw(), &first), 0) << first;

    // Read: the message closes, the marker goes to rest, the blending goes neutral and the
    // band with it.
    manager->allowAdvance = 1;
    frame(0x0002);
    ASSERT_FALSE(manager->isMessageOpen());
    EXPECT_TRUE(manager->backdrop().markerHidden());
    EXPECT_EQ(manager->backdrop().markerColour(), 0xFFFFFFu);
    first.clear();
    EXPECT_EQ(Expected().differences(draw(), &first), 0) << first;
}

TEST_F(CutsceneArtTest, OnlyGroupTwentyFiveStartsWithoutTheBand)
{
    for (const auto& [group, loaded] : {std::pair{25u, false}, std::pair{24u, true}, std::pair{26u, true}}) {
        manager->releaseMessageBackground();
        manager->group = group;
        manager->skipAllowed = 1;
        run([](ScriptAssembler& a) { a.op(evt::kOpCeStartEvent); });
        frame();
        EXPECT_EQ(manager->backdrop().backgroundLoaded(), loaded) << group;
    }
}

TEST_F(CutsceneArtTest, AMessageStartedWithoutAdvanceShowsNoMarker)
{
    manager->skipAllowed = 1;
    run([](ScriptAssembler& a) { a.op(evt::kOpStartMessage2).u16v(0).u32v(101).u8v(3).u8v(0); });
    frame();
    ASSERT_TRUE(manager->isMessageOpen());
    manager->primaryMessage()->dgsmSetCharsPerStep(255);
    manager->primaryMessage()->dgsmSetStepInterval(0);
    for (int f = 0; f < 5; ++f) frame();
    ASSERT_TRUE(manager->isMessageComplete());
    EXPECT_TRUE(manager->backdrop().markerHidden());
}

}  // namespace
