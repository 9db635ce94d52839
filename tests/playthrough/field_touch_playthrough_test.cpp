// The field's lower-screen buttons tapped on the sample tree: in the town t00_00 the map
// button opens the navigation map on the lower screen, cancel closes it, and the menu button
// opens the field menu. The taps go through the platform's touch feed as a finger's would.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/os/touch.h"
#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tests/support/run_paths.h"
#include "user/world/lower_panel/lower_screen_panel.h"
#include "user/menu/touch_widget_mng.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/framework/part/part_api.h"
#include "user/world/state/world_state_context.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
// Frame numbers counted from the session's start. The test taps at kMapTap and kMenuTap itself,
// but it never presses cancel: that press comes from the loaded pad script, so kCancel has to
// agree with the frame written there.
constexpr u64 kMapTap = 300, kCancel = 340, kMenuTap = 380;
// The buttons' centres on the lower screen.
constexpr f32 kMapButtonX = 60, kMenuButtonX = 420, kButtonsY = 256;

// A finger down for two frames at (x, y), then lifted.
bool tap(PlaySession& session, f32 x, f32 y)
{
    // The position is written before the contact counts, so the frames that see a contact already
    // have its place. Both counts change together, for the press and for the lift, and a whole tap
    // takes three frames: a tap begun at frame 300 returns at 303.
    TouchPointer().firstX = x;
    TouchPointer().firstY = y;
    TouchPointer().contacts = TouchPointer().latchedContacts = 1;
    if (!session.step(2)) return false;
    TouchPointer().contacts = TouchPointer().latchedContacts = 0;
    return session.step(1);
}

bool mapShown()
{
    const auto* panel = static_cast<const menu::LowerScreenPanel*>(WorldPart::instance().eventNode().panel);
    // No panel counts as no map shown, so the check also holds before a panel exists.
    return panel && panel->isMapShown();
}

TEST(FieldTouchPlaythrough, TheMapAndMenuButtonsAnswerTouchInTheTown)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.load(orvtest::RunPath("PLAYTHROUGH_SCRIPTS") + "/field_touch.pad", &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    // Without a display the test is skipped; any other failure to start fails it.
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));
    // The messages below carry only the addresses of these two, so they are static to stay valid
    // however late the world part reads them. Positions are in 4096ths: this one is (1, 0, -1).
    static const FixedVec3 start = {4096, 0, -4096};
    static const s32 facing[3] = {0, 0x8000, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("t00_00"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    // The world part is requested first; ending the logo part then lets the change happen within
    // the ten frames allowed below.
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");
    // The subtraction on the next line is unsigned and would wrap to a huge step count if loading
    // had run past frame 300.
    ASSERT_LT(session.frame(), kMapTap);
    ASSERT_TRUE(session.step(kMapTap - session.frame()));
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(24), nullptr) << "the map button stands while walking";
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(23), nullptr) << "and the menu button";
    EXPECT_FALSE(mapShown());

    ASSERT_TRUE(tap(session, kMapButtonX, kButtonsY));
    EXPECT_TRUE(mapShown()) << "the map button opens the map on the lower screen";
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(23), nullptr) << "the map covers the buttons";

    // From 303, where the tap ended, this steps 39 frames to 342, two past the cancel press.
    ASSERT_TRUE(session.step(kCancel + 2 - session.frame()));
    EXPECT_FALSE(mapShown()) << "cancel closes it";
    ASSERT_TRUE(session.step(kMenuTap - session.frame()));
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(23), nullptr) << "the buttons are back";

    ASSERT_TRUE(tap(session, kMenuButtonX, kButtonsY));
    // The state may change some frames after the tap, so up to ten more are allowed.
    for (int i = 0; i < 10 && session.worldStateName() != "world menu"; ++i) ASSERT_TRUE(session.step(1));
    EXPECT_EQ(session.worldStateName(), "world menu") << "the menu button opens the field menu";
    playthrough::SetWorldStateNameSource(nullptr);
}

}  // namespace
