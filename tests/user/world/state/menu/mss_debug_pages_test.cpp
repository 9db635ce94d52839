// The field menu's developer pages: "CAMERA" moves one value of the 3D view per line by the
// step the held buttons choose and sets the view again, and shows the values in whole units;
// "TIMER" edits hours, minutes and seconds within their ranges and, on a decide that changed
// nothing, sets the stored play time so that the shown duration is the edited one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/pad/ds_clock.h"
#include "system/ds/device/pad/ds_pad.h"
#include "tests/system/debug/dg_test_doubles.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/mss_debug_pages.h"

namespace {

using debug::IDGPad;
using dgtest::ScriptPad;

// The engine pad's held word (the camera page reads X and Y there).
void holdEngine(u16 word)
{
    ds::CPad& engine = ds::CPad::instance();
    engine.initialize();
    frame::OS_SetPresentedPadWord(word);
    engine.update();
}

void lookAt(FixedVec3 position, FixedVec3 target)
{
    const FixedVec3 up{0, 4096, 0};
    Emu3dGlobalLookAt(&position, &up, &target);
}

TEST(MenuCameraDebugPage, EachLineMovesItsValueByTheHeldStepAndSetsTheViewAgain)
{
    const struct Case {
        s32 line;
        u16 held;      // engine pad: X 0x0400, Y 0x0800
        u32 button;    // the menu pad's RIGHT or LEFT
        Fixed32 delta;
    } cases[] = {
        {0, 0x0000, IDGPad::kButtonRight, 410},
        {1, 0x0400, IDGPad::kButtonRight, 2048},
        {2, 0x0800, IDGPad::kButtonLeft, -4096},
        {3, 0x0C00, IDGPad::kButtonRight, 4096},  // Y before X
        {4, 0x0400, IDGPad::kButtonLeft, -2048},
        {5, 0x0000, IDGPad::kButtonLeft, -410},
    };
    world::MDMCamera& page = world::mssCameraDebugPage();
    for (const Case& c : cases) {
        const FixedVec3 position{10 * 4096, 20 * 4096, 30 * 4096}, target{-4096, 2 * 4096, -3 * 4096};
        lookAt(position, target);
        Fixed32 values[6] = {position.x, position.y, position.z, target.x, target.y, target.z};
        values[c.line] += c.delta;
        lookAt({values[0], values[1], values[2]}, {values[3], values[4], values[5]});
        const FixedMatrix43 expected = *Emu3dGlobalGetCameraMtx();
        lookAt(position, target);

        holdEngine(c.held);
        ScriptPad pad;
        pad.press(c.button);
        page.input(c.line, &pad);
        const FixedVec3& p = *Emu3dGlobalGetCameraPos();
        const FixedVec3& t = *Emu3dGlobalGetCameraTarget();
        const Fixed32 got[6] = {p.x, p.y, p.z, t.x, t.y, t.z};
        for (s32 i = 0; i < 6; ++i) EXPECT_EQ(got[i], values[i]) << "line " << c.line << " value " << i;
        EXPECT_EQ(std::memcmp(Emu3dGlobalGetCameraMtx(), &expected, sizeof expected), 0) << "line " << c.line;
    }
    holdEngine(0);
}

TEST(MenuCameraDebugPage, ShowsTheSixValuesInWholeUnits)
{
    lookAt({6144, -410, 0}, {4096 * 100, 1024, -8192});
    EXPECT_EQ(dgtest::drawPageLines(world::mssCameraDebugPage()),
              (std::vector<std::string>{"printLine 0 0 Pos x:[1.50]", "printLine 1 0 Pos y:[-0.10]",
                                        "printLine 2 0 Pos z:[0.00]", "printLine 3 0 Tgt x:[100.00]",
                                        "printLine 4 0 Tgt y:[0.25]", "printLine 5 0 Tgt z:[-2.00]"}));
}

class MenuTimerDebugPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gpGetGameParameter()->initialize();
        ds::CClock::instance().setPlaySeconds(100);
        page.hour = page.minute = page.second = 0;
    }
    void TearDown() override { ds::CClock::instance().setPlaySeconds(0); }
    static void key(s32 line, std::initializer_list<u32> buttons)
    {
        ScriptPad pad;
        for (u32 b : buttons) pad.press(b);
        page.input(line, &pad);
    }
    static inline world::MDMTimer& page = world::mssTimerDebugPage();
};

TEST_F(MenuTimerDebugPageTest, ValuesWrapWithinTheirRanges)
{
    const struct {
        s32 line;
        s32 start;
        u32 button;
        s32 want;
        s32 world::MDMTimer::*field;
    } cases[] = {
        {1, 99, IDGPad::kButtonRight, 0, &world::MDMTimer::hour},
        {1, 0, IDGPad::kButtonLeft, 99, &world::MDMTimer::hour},
        {2, 59, IDGPad::kButtonRight, 0, &world::MDMTimer::minute},
        {2, 0, IDGPad::kButtonLeft, 59, &world::MDMTimer::minute},
        {3, 59, IDGPad::kButtonRight, 0, &world::MDMTimer::second},
        {3, 7, IDGPad::kButtonLeft, 6, &world::MDMTimer::second},
    };
    for (const auto& c : cases) {
        page.hour = page.minute = page.second = 1;
        page.*c.field = c.start;
        key(c.line, {c.button});
        EXPECT_EQ(page.*c.field, c.want) << c.line << " " << c.start;
        // The other two values stay.
        EXPECT_EQ(page.hour + page.minute + page.second - page.*c.field, 2) << c.line;
    }
    page.hour = 5;
    key(0, {IDGPad::kButtonRight});  // line 0 edits nothing
    key(4, {IDGPad::kButtonRight});
    EXPECT_EQ(page.hour, 5);
}

TEST_F(MenuTimerDebugPageTest, DecideThatChangedNothingSetsTheShownDuration)
{
    page.hour = 2;
    page.minute = 3;
    page.second = 4;
    key(0, {IDGPad::kButtonB});  // the shown line: nothing
    EXPECT_EQ(gpGetGameParameter()->getPlaySeconds(), 0u);
    key(1, {IDGPad::kButtonB, IDGPad::kButtonRight});  // the hour changed this frame: no setting
    EXPECT_EQ(page.hour, 3);
    EXPECT_EQ(gpGetGameParameter()->getPlaySeconds(), 0u);
    for (s32 line : {1, 2, 3, 4}) {
        gpGetGameParameter()->setPlaySeconds(0);
        key(line, {IDGPad::kButtonB});
        // 3:03:04 = 10,984 seconds, less the clock's 100.
        EXPECT_EQ(gpGetGameParameter()->getPlaySeconds(), 10884u) << line;
    }
    EXPECT_EQ(dgtest::drawPageLines(page),
              (std::vector<std::string>{"printLine 0 0 Now PlayTime H:M:S [ 3:3:4 ] ", "printLine 1 0 Set Hour   H:3",
                                        "printLine 2 0 Set Minute M:3", "printLine 3 0 Set Second S:4",
                                        "printLine 4 0 Push Button To Apply"}));
    // The clock runs on: the shown duration follows it.
    ds::CClock::instance().setPlaySeconds(100 + 3600 + 60 + 1);
    EXPECT_EQ(dgtest::drawPageLines(page)[0], "printLine 0 0 Now PlayTime H:M:S [ 4:4:5 ] ");
}

}  // namespace
