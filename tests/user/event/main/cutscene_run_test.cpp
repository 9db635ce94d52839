// The sample cut-scene on the sample data tree, stepped frame by frame with the platform's
// game frame under an offscreen GL context: the town's caller asks for it as a field event,
// the field's event states hand over, the scene plays with its camera moving, and the town
// comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/field_run.h"
#include "platform/frame/input.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/device/pad/ds_pad.h"
#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "system/dgs/message/dgs_message.h"
#include "tools/orv-mkdata/sample_tree_cutscene.h"
#include "tools/orv-mkdata/sample_tree_e2d.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_part.h"
#include "user/event/main/cont_event_request.h"
#include "user/script/event_manager.h"
#include "user/menu/touch_widget_mng.h"
#include "user/world/state/world_state_context.h"

namespace {

using part::WorldPart;

class CutsceneRunTest : public orvtest::FieldRunTest {};

TEST_F(CutsceneRunTest, TheTownCallsTheCutsceneItPlaysAndTheTownComesBack)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";
    sendFieldStart({.direction = {0, 0x4000, 0}, .vehicle = -1});
    // The pad's input-mode byte as the field leaves it (start-up set it to 1): the scene sets
    // 1 and puts this back.
    ds::CPad::instance().m_debugToggle = 0;
    // The town's caller asks for the cut-scene when this flag is on as the town loads.
    evt::FlagManager::set(orvtool::kSampleCutsceneFlagBank, orvtool::kSampleCutsceneFlag);
    ASSERT_TRUE(enterFieldFromLogo());
    // The caller runs as a field event: the field's event states hand over to the cut-scene
    // part by themselves.
    const evt::ContEventRequest& request = evt::ContEventRequest::instance();
    std::vector<std::string> seen;
    for (int i = 0; i < 60 && gmGetCurrentPartId() != evt::ContEventPart::kPartId; ++i) {
        const std::string c = currentState();
        if (!c.empty() && (seen.empty() || seen.back() != c)) seen.push_back(c);
        step();
    }
    ASSERT_EQ(gmGetCurrentPartId(), evt::ContEventPart::kPartId) << currentState();
    // The caller's event starts as the town's logic runs; walking hands it to the event
    // states, and the event state sees the request.
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(seen.end() - 4, seen.end()),
              (std::vector<std::string>{"world move", "field event prepare", "field event", "call conte event"}));
    EXPECT_FALSE(evt::FlagManager::isOn(orvtool::kSampleCutsceneFlagBank, orvtool::kSampleCutsceneFlag));
    EXPECT_EQ(request.group, orvtool::kSampleCutsceneGroup);
    EXPECT_EQ(request.number, orvtool::kSampleCutsceneNumber);
    EXPECT_STREQ(request.returnMap, "t00_00");
    ASSERT_NE(request.manager, nullptr);

    // Two moments of the scene: the camera has moved between them.
    for (int i = 0; i < 10; ++i) step();
    ASSERT_NE(request.manager, nullptr);
    EXPECT_EQ(request.manager->skipAllowed, 1);
    // The scene's line of text is up and typing while the camera slides.
    ASSERT_TRUE(request.manager->isMessageOpen());
    EXPECT_EQ(request.manager->messageId, static_cast<s32>(orvtool::kSampleCutsceneMessage));
    EXPECT_GT(request.manager->primaryMessage()->dgsmGetShownLength(), 0u);
    // The line lies on the message band; the prompt's cursor and the marker are at hand.
    EXPECT_TRUE(request.manager->backdrop().backgroundLoaded());
    EXPECT_TRUE(request.manager->backdrop().markerLoaded());
    EXPECT_TRUE(request.manager->promptView().cursorLoaded());
    // The scene's settings of the input mode and the renderer, and the battle picture kept
    // ready, hidden.
    EXPECT_EQ(ds::CPad::instance().m_debugToggle, 1);
    EXPECT_EQ(Emu3dGlobalGetState().translucentThreshold, 20u);
    EXPECT_FLOAT_EQ(Emu3dGlobalGetState().depthOffset, 0.05f);
    const evt::CutsceneBattleSprite& battle = evt::ContEventPart::instance().battleSprite();
    ASSERT_TRUE(battle.loaded());
    EXPECT_EQ(battle.sprite().flags & sys2d::SPRITE_HIDDEN, sys2d::SPRITE_HIDDEN);
    EXPECT_GE(sys2d::Manager::instance().indexOfSprite(const_cast<sys2d::Sprite3d*>(&battle.sprite())), 0);
    const std::vector<u8> early = GlTestContext::Shared().Read();
    const s32 earlyX = request.manager->camera().position.x;
    // The scene's picture layer, from the files its script names, where the script placed it.
    ASSERT_TRUE(request.manager->pictureView().layerLoaded(0));
    {
        const int left = orvtool::kSamplePictureX - static_cast<int>(orvtool::kSamplePictureW) / 2;
        const int top = orvtool::kSamplePictureY - static_cast<int>(orvtool::kSamplePictureH) / 2;
        int bad = 0;
        for (int y = top + 2; y < top + static_cast<int>(orvtool::kSamplePictureH) - 2; ++y)
            for (int x = left + 2; x < left + static_cast<int>(orvtool::kSamplePictureW) - 2; ++x)
                if (RgbDistance(GlTestContext::At(early, 480, x, y), orvtool::kSamplePictureColour) > 3) ++bad;
        EXPECT_EQ(bad, 0) << "the picture layer is not where the scene placed it";
        // Just outside its left edge the scene shows through.
        EXPECT_GT(RgbDistance(GlTestContext::At(early, 480, left - 3, orvtool::kSamplePictureY), orvtool::kSamplePictureColour), 3);
    }
    for (int i = 0; i < 30; ++i) step();
    ASSERT_NE(request.manager, nullptr);
    const std::vector<u8> later = GlTestContext::Shared().Read();
    EXPECT_GT(request.manager->camera().position.x, earlyX);
    EXPECT_NE(early, later);
    EXPECT_EQ(evt::ContEventPart::instance().sceneA().getCamera(), &request.manager->camera());

    // L offers the skip: the prompt comes up with its buttons; R answers "no" and the scene
    // goes on.
    step(ds::kPadL);
    ASSERT_NE(request.manager, nullptr);
    EXPECT_TRUE(request.manager->promptShown());
    EXPECT_NE(CTouchWidgetMng::instance().findWidget(19), nullptr);
    bool yesLabel = false;
    for (const Emu2dTextItem* t = Emu2dFirstTextItem(); t; t = t->next) yesLabel = yesLabel || t->text == "Yes";
    EXPECT_TRUE(yesLabel) << "the sample's common messages label the buttons";
    step();
    step(ds::kPadR);
    ASSERT_NE(request.manager, nullptr);
    EXPECT_FALSE(request.manager->promptShown());
    EXPECT_EQ(CTouchWidgetMng::instance().findWidget(19), nullptr);
    EXPECT_EQ(request.manager->skipState, evt::ContEventManager::kSkipOffered);

    // The scene ends, with no key pressed, only once its line has been typed out, and the town
    // comes back at the return place.
    bool typedOut = false;
    ASSERT_TRUE(runUntil(
        [&] {
            if (request.manager && request.manager->isMessageOpen() && request.manager->isCurrentMessageComplete())
                typedOut = true;
            return gmGetCurrentPartId() != evt::ContEventPart::kPartId;
        },
        900));
    EXPECT_TRUE(typedOut) << "the scene ended before its line was typed out";
    ASSERT_TRUE(runUntilWalking("t00_00", 120)) << currentState();
    EXPECT_EQ(request.manager, nullptr);
    EXPECT_EQ(WorldPart::instance().root().position.x, 4096);
    EXPECT_EQ(WorldPart::instance().root().position.z, -4096);
    EXPECT_EQ(ds::CPad::instance().m_debugToggle, 0);
    EXPECT_EQ(Emu3dGlobalGetState().translucentThreshold, 16u);
    EXPECT_FALSE(evt::ContEventPart::instance().battleSprite().loaded());

    // Leaving the field lets go of the party's models before the program ends.
    ASSERT_TRUE(leaveFieldForLogo());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
