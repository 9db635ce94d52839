// The cut-scene's staging: the manager's cast slots, rotations, fades, joint attachments and
// skip prompt; picture layers and modes; the event camera; effect attachments; toon tables.
#include <gtest/gtest.h>

#include "system/ds/device/pad/ds_pad.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/math/angle.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/system/ds/sys3d/camera/motion_fixture.h"
#include "tests/user/event/main/recording_stage.h"
#include "tools/cutscene/cutscene_writer.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/effect_attachments.h"
#include "user/event/main/message_backdrop.h"
#include "user/event/main/event_camera.h"
#include "user/event/main/toon_tables.h"
#include "user/menu/touch_widget_mng.h"

namespace {

using evt::ContEventManager;
using evt::ContEventPictures;
using evtest::RecordingStage;

using ds::kPadL;
using ds::kPadR;
// These are the ids the prompt gives its two buttons; touch() hands them to a frame as the touched
// widget.
constexpr s32 kYesWidget = 19, kNoWidget = 20;

// The manager is never handed the stage, yet its staging calls are recorded there, so the stage is
// declared first: it exists before the manager is built and outlives it.
class ContEventManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fade records and flags are global and outlive a manager. Without this reset, a screen
        // left dark or flag (0, 700) left on by one test would change how the next one fades.
        DGSFadeReset();
        evt::FlagManager::clearAll();
    }
    // Runs one whole manager frame with the buttons as newly pressed. The input is built afresh,
    // so a press lasts a single frame, and press(0) is an idle frame that only lets time pass.
    void press(u16 buttons)
    {
        ContEventManager::Input in;
        in.trigger = buttons;
        manager.frame(in);
    }
    // Sets the touched widget but not the general touched flag, so it stands for an answer to an
    // open prompt rather than the bare screen touch that opens one.
    void touch(s32 widget)
    {
        ContEventManager::Input in;
        in.touchedWidget = widget;
        manager.frame(in);
    }
    RecordingStage stage;
    ContEventManager manager;
};

TEST_F(ContEventManagerTest, RotationTurnsEveryFrameUntilStoppedWithZeroFrames)
{
    // Character 5, 30 frames, then three angles in degrees. A full turn is 65536 units, so 90
    // degrees is 16384 and 45 is 8192; the recorded turn is one frame's share, not the total.
    manager.addRotation(5, 30, 90, 0, 45);
    manager.drawRotations();
    manager.drawRotations();
    auto turns = stage.named("turn");
    ASSERT_EQ(turns.size(), 2u);
    // 16384 / 30 and 8192 / 30, truncated.
    EXPECT_EQ(turns[1].character, 5);
    EXPECT_EQ(turns[1].a, 546);
    EXPECT_EQ(turns[1].b, 0);
    EXPECT_EQ(turns[1].c, 273);
    // A frame count of zero is the stop order: it frees the character's record, so the next draw
    // adds no turn and the count stays at 2.
    manager.addRotation(5, 0, 0, 0, 0);
    manager.drawRotations();
    EXPECT_EQ(stage.named("turn").size(), 2u);
    EXPECT_EQ(manager.rotation(0).character, ContEventManager::kFreeRecord);
}

TEST_F(ContEventManagerTest, NinthRotationAndNinthFadeAreDropped)
{
    // Both tables hold eight records, so characters 0 to 7 fill them and character 8 finds no room
    // in either.
    for (s32 c = 0; c < 9; ++c) {
        manager.addRotation(c, 10, 10, 0, 0);
        manager.addAlphaFade(c, 10, 50);
    }
    manager.drawRotations();
    manager.drawFades();
    EXPECT_EQ(stage.named("turn").size(), 8u);
    EXPECT_EQ(stage.named("alpha").size(), 8u);
    // The count of eight alone would also hold if the ninth request had overwritten an older
    // record; this shows that the newcomer is the one that is lost.
    for (const auto& call : stage.calls) EXPECT_NE(call.character, 8) << call.what;
}

TEST_F(ContEventManagerTest, AlphaFadeStepsTowardItsTargetAndFreesItsRecord)
{
    stage.alpha[4] = 100;
    // From 100 to 3 is -97 over 4 frames. Truncated toward zero the offsets are -24, -48 and -72,
    // giving 76, 52 and 28; the fourth is the full -97. The start value is the character's own
    // alpha, which is why it is set beforehand.
    manager.addAlphaFade(4, 4, 3);
    std::vector<s32> seen;
    std::vector<s32> holder;  // the record's character after each frame
    // One frame more than the fade lasts, to show that a freed record no longer touches the alpha.
    for (int f = 0; f < 5; ++f) {
        manager.drawFades();
        seen.push_back(stage.alpha[4]);
        holder.push_back(manager.fade(0).character);
    }
    // start + (target - start) x frame / frames, truncated; the last frame lands on 3 and
    // frees the record at once.
    EXPECT_EQ(seen, (std::vector<s32>{76, 52, 28, 3, 3}));
    const s32 kFree = ContEventManager::kFreeRecord;
    EXPECT_EQ(holder, (std::vector<s32>{4, 4, 4, kFree, kFree}));

    // Zero frames: at once, no record.
    manager.addAlphaFade(6, 0, 40);
    EXPECT_EQ(stage.alpha[6], 40);
    EXPECT_EQ(manager.fade(0).character, ContEventManager::kFreeRecord);
}

TEST_F(ContEventManagerTest, CastSlots)
{
    // 127 is the last slot and -1 is how an empty one reads. Getting a slot out of range stops the
    // program, while freeing one out of range is ignored.
    EXPECT_EQ(manager.getCharacterSlot(127), -1);
    manager.setCharacterSlot(127, 9);
    EXPECT_EQ(manager.getCharacterSlot(127), 9);
    manager.freeCharacterSlot(127);
    EXPECT_EQ(manager.getCharacterSlot(127), -1);
    manager.freeCharacterSlot(500);  // out of range: nothing
}

TEST_F(ContEventManagerTest, BadCastSlotsAreFatal)
{
    EXPECT_DEATH(manager.getCharacterSlot(128), "CHARA_MAX");
    EXPECT_DEATH(manager.getCharacterSlot(-1), "CHARA_MAX");
    // -1 marks a free slot, so it can't be stored as a character; a slot is emptied with
    // freeCharacterSlot instead.
    EXPECT_DEATH(manager.setCharacterSlot(3, -1), "0 <= charaMngIdx");
    // Done outside EXPECT_DEATH, whose statement runs in a child process and leaves this manager
    // as it was. The slot has to be taken here for the next call to find it occupied; a slot must
    // be freed before it is given to another character.
    manager.setCharacterSlot(3, 1);
    EXPECT_DEATH(manager.setCharacterSlot(3, 2), "-1 == charaMngIdxList_");
}

TEST_F(ContEventManagerTest, SkipPromptOpensOnlyInSkipStatesOneAndTwo)
{
    // Skip states 0 to 3 are tried with skipping allowed; the last row takes a state that would
    // open the prompt and shows that the permission is needed as well.
    const struct {
        u8 allowed, state;
        bool opens;
    } rows[] = {{1, 0, false}, {1, 1, true}, {1, 2, true}, {1, 3, false}, {0, 1, false}};
    for (const auto& r : rows) {
        // A new manager for each row and each way of opening, since a prompt left open would make
        // the next check meaningless.
        ContEventManager m;
        m.skipAllowed = r.allowed;
        m.skipState = r.state;
        ContEventManager::Input in;
        in.trigger = kPadL;
        m.frame(in);
        EXPECT_EQ(m.promptShown(), r.opens) << int(r.allowed) << " " << int(r.state);
        // A touch opens it as L does.
        ContEventManager t;
        t.skipAllowed = r.allowed;
        t.skipState = r.state;
        ContEventManager::Input touch;
        touch.touched = true;
        t.frame(touch);
        EXPECT_EQ(t.promptShown(), r.opens);
    }
}

TEST_F(ContEventManagerTest, ConfirmedSkipWaitsForBothScreensThenRunsThrough)
{
    manager.skipAllowed = 1;
    manager.skipState = 1;
    press(kPadL);
    ASSERT_TRUE(manager.promptShown());
    press(0);  // the prompt takes answers from the frame after it opened
    ASSERT_TRUE(manager.promptActive());
    // Refusing leaves the skip state at 1 rather than clearing it, so the prompt can be opened
    // again, as the steps below do twice.
    press(kPadR);  // "no"
    EXPECT_FALSE(manager.promptShown());
    EXPECT_EQ(manager.skipState, 1);

    // "No" pressed as a widget closes it the same way.
    press(kPadL);
    press(0);
    touch(kNoWidget);
    EXPECT_FALSE(manager.promptShown());
    EXPECT_EQ(manager.skipState, 1);

    press(kPadL);
    touch(kYesWidget);  // the frame it opened in: not yet an answer
    EXPECT_TRUE(manager.promptShown());
    touch(kYesWidget);
    EXPECT_FALSE(manager.promptShown());
    EXPECT_EQ(manager.skipState, ContEventManager::kSkipping);
    EXPECT_EQ(manager.skipRun, 0);
    // The fades are advanced before the manager's frame, so the manager sees the new value in the
    // same pass. Fourteen updates leave them unfinished; the fifteenth completes them and the run
    // starts in that very frame.
    for (int f = 0; f < 14; ++f) {
        DGSFadeUpdate();
        press(0);
        ASSERT_EQ(manager.skipRun, 0) << f;
    }
    DGSFadeUpdate();
    press(0);
    EXPECT_EQ(manager.skipRun, 1);
}

// "Yes" fades the main screen to black (unless it is dark already) and the sub screen to white
// only when flag (0, 700) is on and the sub screen's fade asks for white, else to black.
TEST_F(ContEventManagerTest, TheSubScreenFadesWhiteOnlyInTheTheatreWithAWhiteFade)
{
    // The four combinations of flag and white request, with the sub screen's final brightness: 16
    // is full white, -16 full black. Only the row with both conditions met ends at 16.
    const struct {
        bool theatre;
        u32 white;
        s16 sub;
    } rows[] = {{true, 1, 16}, {true, 0, -16}, {false, 1, -16}, {false, 0, -16}};
    for (const auto& r : rows) {
        // The fade records outlast each row's manager. Without the reset the main screen would
        // still be at -16 from the row before, and a screen already dark is not faded.
        DGSFadeReset();
        ContEventManager m;
        if (r.theatre) evt::FlagManager::set(0, 700);
        else evt::FlagManager::clear(0, 700);
        dgs::FadeRecord(1).white = r.white;
        m.skipAllowed = 1;
        m.skipState = 1;
        // Three frames: L opens the prompt, the second is too early for an answer so its L changes
        // nothing, and the third touches "yes". Widget 0 is none of the prompt's widgets.
        for (s32 widget : {0, 0, kYesWidget}) {
            ContEventManager::Input in;
            in.trigger = widget == 0 ? kPadL : 0;
            in.touchedWidget = widget;
            m.frame(in);
        }
        ASSERT_EQ(m.skipState, ContEventManager::kSkipping);
        // Fifteen updates are the whole length of the fades started by "yes", so the values below
        // are their end points.
        for (int f = 0; f < 15; ++f) DGSFadeUpdate();
        EXPECT_EQ(dgs::FadeRecord(1).current, r.sub) << r.theatre << " " << r.white;
        EXPECT_EQ(dgs::FadeRecord(0).current, -16) << r.theatre << " " << r.white;
    }
}

// The scripts run through only once both screens are dark: a main screen already faded out
// (to white here) is left as it is, and the run waits for the sub screen's 15 frames.
TEST_F(ContEventManagerTest, TheRunThroughWaitsForTheSecondScreen)
{
    // A one-frame fade to white, finished by the single update that follows; the main screen then
    // counts as faded out before the prompt is opened.
    dgs::FadeRecord(0).fadeOut(1, true);
    DGSFadeUpdate();
    ASSERT_TRUE(dgs::FadeRecord(0).isFadedOut());
    manager.skipAllowed = 1;
    manager.skipState = 1;
    press(kPadL);
    press(0);
    touch(kYesWidget);
    ASSERT_EQ(manager.skipState, ContEventManager::kSkipping);
    // The main screen needs no fade, yet the wait is still 15 frames: being faded out on one
    // screen is not enough to start the run.
    for (int f = 1; f < 15; ++f) {
        DGSFadeUpdate();
        press(0);
        ASSERT_EQ(manager.skipRun, 0) << f;
    }
    DGSFadeUpdate();
    press(0);
    EXPECT_EQ(manager.skipRun, 1);
    // A second fade would have gone to black and ended at -16, so 16 proves the white main screen
    // was left alone.
    EXPECT_EQ(dgs::FadeRecord(0).current, 16) << "not faded again";

    // While the exit blur runs, "yes" only closes the prompt.
    DGSFadeReset();
    ContEventManager blurred;
    blurred.skipAllowed = 1;
    blurred.skipState = 1;
    // The same three frames as a successful "yes", with only the blur state different. Both fades
    // staying inactive and the skip state staying 1 show that the answer started nothing.
    blurred.blurState = ContEventManager::kBlurRunning;
    for (s32 widget : {0, 0, kYesWidget}) {
        ContEventManager::Input in;
        in.trigger = widget == 0 ? kPadL : 0;
        in.touchedWidget = widget;
        blurred.frame(in);
    }
    EXPECT_FALSE(blurred.promptShown());
    EXPECT_EQ(blurred.skipState, 1);
    EXPECT_EQ(dgs::FadeRecord(0).active, 0);
    EXPECT_EQ(dgs::FadeRecord(1).active, 0);
    blurred.blurState = ContEventManager::kBlurIdle;
}

// Scripts scroll the backgrounds; ending the scene puts every plane of both screens back.
TEST_F(ContEventManagerTest, TeardownPutsTheScrolledPlanesBack)
{
    GxResetAllState();
    // Only four of the eight planes are moved, with offsets of both signs, but the loop below
    // checks all eight on both engines.
    Main2dSetBg1Offset(3, 4);
    Main2dSetBg3Offset(-5, 6);
    Sub2dSetBg0Offset(7, -8);
    Sub2dSetBg2Offset(9, 10);
    manager.teardown();
    for (u32 engine : {0u, 1u}) {
        for (int bg = 0; bg < 4; ++bg) {
            EXPECT_EQ(GxGetEngineState(engine).bgOffsetX[bg], 0) << engine << " " << bg;
            EXPECT_EQ(GxGetEngineState(engine).bgOffsetY[bg], 0) << engine << " " << bg;
        }
    }
}

TEST_F(ContEventManagerTest, PromptPutsItsWidgetsUpAndTakesThemAllDown)
{
    // The widget manager is shared by the whole program, so the prompt's widgets can be looked up
    // here without going through the event manager.
    CTouchWidgetMng& widgets = CTouchWidgetMng::instance();
    manager.skipAllowed = 1;
    manager.skipState = 2;
    press(kPadL);
    ASSERT_TRUE(manager.promptShown());
    // The layout is symmetric about x 240: the buttons span 80 to 200 and 280 to 400, and the box
    // spans 90 to 390. The box carries label 0, unlike the buttons.
    const struct {
        s32 id, x, y, width, height, label;
        u32 kind;
    } rows[] = {
        {19, 80, 184, 120, 36, 1000115, kTwButton},
        {20, 280, 184, 120, 36, 1000116, kTwButton},
        {35, 90, 100, 300, 36, 0, kTwBox},
    };
    for (const auto& r : rows) {
        const CTouchWidget* w = widgets.findWidget(r.id);
        ASSERT_NE(w, nullptr) << r.id;
        EXPECT_EQ(w->x, r.x) << r.id;
        EXPECT_EQ(w->y, r.y) << r.id;
        EXPECT_EQ(w->width, r.width) << r.id;
        EXPECT_EQ(w->height, r.height) << r.id;
        EXPECT_EQ(w->labelMsg, r.label) << r.id;
        EXPECT_EQ(w->kind(), r.kind) << r.id;
    }
    // The cursor starts on "no".
    ASSERT_NE(widgets.findWidget(1), nullptr);
    EXPECT_EQ(widgets.getFocusedId(), 20);

    press(0);
    press(kPadR);
    ASSERT_FALSE(manager.promptShown());
    // Closing has to remove the cursor, widget 1, and the box as well as the two buttons; anything
    // left would remain in the shared widget manager.
    for (s32 id : {19, 20, 1, 35}) EXPECT_EQ(widgets.findWidget(id), nullptr) << id;
}

TEST_F(ContEventManagerTest, JointAttachmentFollowsItsParentAndHidesWithIt)
{
    const s32 rotation[3] = {0, 0, 0};
    // Character 7 is hung on a joint of character 2. The offset has 12 fraction bits, so 4096 is
    // one unit.
    manager.addJointAttachment(7, 2, {4096, 0, 0}, rotation, "hand_right_long_name");
    // The joint name is cut to 15 characters plus the terminator, so two longer names that agree
    // in their first 15 can't be told apart.
    EXPECT_STREQ(manager.attachment(0).joint, "hand_right_long");
    FixedMatrix43 joint{};
    Matrix43Identity(&joint);
    // Row 3 of the matrix holds the translation; the other rows stay the identity, so the joint is
    // moved but not turned.
    joint.m[3][0] = 100;
    joint.m[3][1] = 200;
    stage.joints[2] = joint;
    manager.drawAttachments();
    EXPECT_FALSE(stage.hidden[7]);
    stage.hidden[2] = true;
    manager.drawAttachments();
    EXPECT_TRUE(stage.hidden[7]);
    stage.hidden[2] = false;
    // The attachment's own hidden flag holds even though the parent is visible again: either of
    // the two is enough to hide character 7.
    manager.setJointAttachmentHidden(7, true);
    manager.drawAttachments();
    EXPECT_TRUE(stage.hidden[7]);
    // Parent -1 removes it.
    manager.addJointAttachment(7, -1, {}, rotation, "");
    EXPECT_EQ(manager.attachment(0).used, 0);
}

TEST_F(ContEventManagerTest, ScreenBlendingPerScreen)
{
    GxResetAllState();
    // The first argument picks the screen: 0 main, 1 sub, 2 both. The plane sets are bit masks: 4
    // is bit 2 alone, and 59 = 63 - 4 is the other five of six planes.
    ContEventManager::setBlend(0, 10);
    EXPECT_EQ(GxGetEngineState(0).blendFirstPlanes, 4u);
    EXPECT_EQ(GxGetEngineState(0).blendSecondPlanes, 59u);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 10);
    EXPECT_EQ(GxGetEngineState(1).blendAlpha, 0);
    ContEventManager::setBlend(1, 20);
    EXPECT_EQ(GxGetEngineState(1).blendFirstPlanes, 1u);
    // Not simply the complement of the first set: 58 = 63 - 1 - 4, so on the sub screen plane 2 is
    // left out of the blend altogether.
    EXPECT_EQ(GxGetEngineState(1).blendSecondPlanes, 58u);
    EXPECT_EQ(GxGetEngineState(1).blendAlpha, 20);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 10);
    ContEventManager::setBlend(2, 3);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 3);
    EXPECT_EQ(GxGetEngineState(1).blendAlpha, 3);
    ContEventManager::setBlend(3, 30);  // no such screen
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 3);
    EXPECT_EQ(GxGetEngineState(1).blendAlpha, 3);
    // Without a saved battle mode the message blend stays neutral.
    manager.setMessageBlend(true);
    EXPECT_EQ(manager.windowBlend, 0);
    EXPECT_EQ(GxGetEngineState(0).blendAlpha, 0);
    GxResetAllState();
}

TEST_F(ContEventManagerTest, ColourMaskFadesInToWhiteOrBlackAndOut)
{
    manager.startMaskFadeIn(4, 2);  // neither white nor black: ignored
    EXPECT_EQ(manager.mask().flags & dgs::ScreenColorPlane::kFlagEnabled, 0u);
    // The second argument chooses the colour, 1 for white and 0 for black. White is 0x7FFF, five
    // full bits per channel, and the alpha climbs to its top value of 31.
    manager.startMaskFadeIn(4, 1);
    // No manager frame runs in this test, so the mask is advanced by hand, one update per frame of
    // the fade.
    for (int f = 0; f < 4; ++f) manager.mask().update();
    EXPECT_EQ(manager.mask().alpha, 31);
    EXPECT_EQ(manager.mask().colors[3], 0x7FFF);
    EXPECT_EQ(manager.mask().depth, 0x400000);
    manager.startMaskFadeOut(2);
    for (int f = 0; f < 2; ++f) manager.mask().update();
    EXPECT_EQ(manager.mask().alpha, 0);
    manager.startMaskFadeIn(1, 0);
    manager.mask().update();
    EXPECT_EQ(manager.mask().colors[0], 0);
    EXPECT_EQ(manager.mask().alpha, 31);
}

TEST_F(ContEventManagerTest, FlashSceneLetsTheCastGoWithItsSlots)
{
    manager.setCharacterSlot(3, 7);
    manager.setCharacterSlot(9, 2);
    // Slots 3 and 40 share character 7, so three slots give only two deletions. They come in slot
    // order, 7 and then 2, and deleting per slot would delete 7 twice.
    manager.setCharacterSlot(40, 7);  // a second slot of the same character
    manager.pictures().setMode(ContEventPictures::kFlashScene);
    press(0);
    const auto deleted = stage.named("delete");
    ASSERT_EQ(deleted.size(), 2u);
    EXPECT_EQ(deleted[0].character, 7);
    EXPECT_EQ(deleted[1].character, 2);
    for (s32 slot : {3, 9, 40}) EXPECT_EQ(manager.getCharacterSlot(slot), -1) << slot;
    press(0);  // only once, at the scene's start
    EXPECT_EQ(stage.named("delete").size(), 2u);
}

// ---- pictures

class PictureHost : public ContEventPictures::Host {
public:
    // True when at least one button of the mask is down, not only when the whole mask is.
    bool buttonPressed(u16 mask) override { return (buttons & mask) != 0; }
    // Answers alike for every flag, so longCredits alone decides between the short and the long
    // list of credit lines.
    bool flagOn(u32, u32) override { return longCredits; }
    // Counts the calls instead of noting that one happened, so that a test can tell a single end
    // from a repeated one.
    void skipAsConfirmed() override { ++skips; }
    void timedPictureEnded() override { ++timedEnds; }
    u16 buttons = 0;
    bool longCredits = false;
    int skips = 0;
    int timedEnds = 0;
};

TEST(CutscenePicturesTest, FadeFromZeroToThirtyOneOverThirtyOneFrames)
{
    ContEventPictures p;
    p.reset();
    ASSERT_TRUE(p.setupLayer(2));
    // Layer, start, end, frames. With 31 levels over 31 frames the alpha rises by exactly one a
    // frame, so the fifteenth value, seen[14], is 15. At alpha 0 the layer is not visible.
    p.startFade(2, 0, 31, 31);
    EXPECT_EQ(p.layer(2).alpha, 0);
    EXPECT_EQ(p.layer(2).visible, 0);
    std::vector<s32> seen;
    for (int f = 0; f < 31; ++f) {
        p.stepFades();
        seen.push_back(p.layer(2).alpha);
    }
    EXPECT_EQ(seen.front(), 1);
    EXPECT_EQ(seen[14], 15);
    EXPECT_EQ(seen.back(), 31);
    EXPECT_EQ(p.layer(2).fadeActive, 0);
    EXPECT_EQ(p.layer(2).visible, 1);

    // With zero frames startFade sets the end value itself and leaves no fade active, so no
    // stepFades call is needed; ending at 0 also hides the layer.
    p.startFade(2, 31, 0, 0);
    EXPECT_EQ(p.layer(2).alpha, 0);
    EXPECT_EQ(p.layer(2).visible, 0);
    EXPECT_EQ(p.layer(2).fadeActive, 0);
}

TEST(CutscenePicturesTest, LayersAndModesOutOfRangeAreIgnored)
{
    ContEventPictures p;
    p.reset();
    // Layers run from 0 to 3, so 4 is the first bad index. The calls that return nothing drop such
    // an index silently, and a bad mode leaves the current one in place.
    EXPECT_FALSE(p.setupLayer(4));
    p.startFade(4, 0, 31, 3);
    p.setLayerPosition(9, 1, 2);
    p.setMode(6);
    EXPECT_EQ(p.mode(), ContEventPictures::kNoMode);
    p.setMode(1);
    p.command(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(p.parameter(0), 1u);
    EXPECT_EQ(p.parameter(5), 6u);
    p.setLayerPosition(1, 3, -2);
    // Positions are given in whole pixels and kept with 12 fraction bits, so 3 becomes 12288 and
    // -2 becomes -8192.
    EXPECT_EQ(p.layer(1).x, 3 << 12);
    EXPECT_EQ(p.layer(1).y, -2 * 4096);
}

TEST(CutscenePicturesTest, CreditLineMovesUpAPixelPerFrameAndLeavesAfterMinusSixteen)
{
    ContEventPictures p;
    PictureHost host;
    p.reset();
    p.setMode(ContEventPictures::kCreditLineMode);
    // The first step only loads, so nothing moves in it; the line is started afterwards and its
    // frames are counted from there.
    p.step(host);  // loads the lines
    EXPECT_EQ(p.creditLineCount(), 10u);
    // In this mode the command takes a line number and a speed in tenths of a pixel. -10 is one
    // pixel up per frame; it travels as an unsigned value and is read back as signed.
    p.command(3, static_cast<u32>(-10), 0, 0, 0, 0);
    p.command(17, 5, 0, 0, 0, 0);  // no line 17: ignored
    // y 336 -> 160: fully shown in the band.
    for (int f = 0; f < 176; ++f) p.step(host);
    // Positions are in tenths of a pixel too: 336 - 176 = 160 pixels is stored as 1600, and
    // another 176 frames give -16, stored as -160.
    EXPECT_EQ(p.creditLine(3).position, 1600);
    EXPECT_EQ(p.creditLine(3).alpha, 31);
    EXPECT_EQ(p.creditLine(3).visible, 1);
    // y 336 -> 330 on the way: below the band by 90 -> 31 - 45 -> 0, hidden.
    // y -16: still there (alpha 31 - 48 -> 0); one more frame and it is gone.
    for (int f = 0; f < 176; ++f) p.step(host);
    EXPECT_EQ(p.creditLine(3).position, -160);
    EXPECT_EQ(p.creditLine(3).active, 1);
    // The line goes to -17 and is freed. The limit is passed, not reached: at exactly -16 the
    // record was still active.
    p.step(host);
    EXPECT_EQ(p.creditLine(3).active, 0);
    EXPECT_EQ(p.creditLine(3).visible, 0);

    ContEventPictures longer;
    host.longCredits = true;
    longer.reset();
    longer.setMode(ContEventPictures::kCreditLineMode);
    longer.step(host);
    EXPECT_EQ(longer.creditLineCount(), 17u);
}

TEST(CutscenePicturesTest, CreditAlphaAtTheBandEdges)
{
    // The band runs from y 80 to y 240. Outside it the alpha loses one level per two pixels of
    // distance, truncated: 10 pixels away gives 31 - 5 = 26. Results below zero are held at 0,
    // which also hides the line.
    ContEventPictures p;
    PictureHost host;
    p.reset();
    p.setMode(ContEventPictures::kCreditLineMode);
    p.step(host);
    p.command(0, static_cast<u32>(-10), 0, 0, 0, 0);
    p.step(host);  // y 335: 95 below the band -> 31 - 47 -> 0
    EXPECT_EQ(p.creditLine(0).alpha, 0);
    EXPECT_EQ(p.creditLine(0).visible, 0);
    for (int f = 0; f < 85; ++f) p.step(host);  // y 250: 10 below -> 26
    EXPECT_EQ(p.creditLine(0).alpha, 26);
    for (int f = 0; f < 180; ++f) p.step(host);  // y 70: 10 above -> 26
    EXPECT_EQ(p.creditLine(0).alpha, 26);
}

TEST(CutscenePicturesTest, WaitForTheButtonEndsAsIfSkipped)
{
    ContEventPictures p;
    PictureHost host;
    p.reset();
    p.setMode(ContEventPictures::kWaitButton);
    p.step(host);
    p.step(host);
    EXPECT_EQ(host.skips, 0);
    // Another button is down and must not end the wait; only the one with mask 0x0001 does.
    host.buttons = 0x0002;
    p.step(host);
    EXPECT_EQ(host.skips, 0);
    host.buttons = 0x0001;
    p.step(host);
    // The button is still down in this second step, yet the count stays at 1: the mode reports its
    // end once and not once per frame.
    p.step(host);
    EXPECT_EQ(host.skips, 1);
}

// The timed picture shows while its count has not passed parameter 1, then ends once and
// asks the scene to bring its message band and canvases back.
TEST(CutscenePicturesTest, TimedPictureEndsOnceItsCountPassesParameterOne)
{
    ContEventPictures p;
    PictureHost host;
    p.reset();
    p.setMode(ContEventPictures::kTimedPicture);
    // The second value is parameter 1, the limit of 3. The loading step below is not counted, so
    // counts 1 to 3 keep the picture and the fourth counted step ends it.
    p.command(0, 3, 0, 0, 0, 0);
    p.step(host);  // the picture loaded
    for (u32 counted = 1; counted <= 3; ++counted) {
        p.step(host);
        ASSERT_EQ(p.mode(), ContEventPictures::kTimedPicture) << counted;
    }
    EXPECT_EQ(host.timedEnds, 0);
    p.step(host);  // 4 passes 3
    EXPECT_EQ(p.mode(), ContEventPictures::kNoMode);
    EXPECT_EQ(host.timedEnds, 1);
    p.step(host);
    EXPECT_EQ(host.timedEnds, 1);
    // Other modes that end or stop do not ask for it.
    p.setMode(ContEventPictures::kWaitButton);
    host.buttons = 0x0001;
    for (int i = 0; i < 3; ++i) p.step(host);
    EXPECT_EQ(host.timedEnds, 1);
}

TEST(CutscenePicturesTest, FlashSceneFlashesSixTimesWhileItsPicturesMove)
{
    ContEventPictures p;
    PictureHost host;
    p.reset();
    p.setMode(ContEventPictures::kFlashScene);
    p.step(host);  // pictures loaded, flying pictures at their start
    // A reference, so the checks below read the scene's current values after each advance.
    const ContEventPictures::FlashScene& f = p.flash();
    EXPECT_EQ(f.flyX[0], 364 << 12);
    EXPECT_EQ(f.flyY[1], 131 << 12);
    p.step(host);  // screens white: the scroll starts with the next frame
    EXPECT_EQ(p.frame(), 0u);
    // Frame n of the scene: stepped until the mode's frame counter reads n.
    auto until = [&](u32 n) {
        while (p.frame() < n) p.step(host);
    };
    // The helper only steps forward, so the frame numbers in this test have to rise. The scroll
    // moves one pixel per ten frames, truncated: 59 gives 5, 400 gives 40 and 2500 gives 250.
    until(59);
    EXPECT_EQ(f.flashing, 0);
    EXPECT_EQ(f.scrollX, 5);
    until(60);  // frame % 400 == 60: the first flash, one level up
    EXPECT_EQ(f.flashing, 1);
    EXPECT_EQ(f.level, 1);
    EXPECT_EQ(f.alternate, 1);
    // One level per frame: frame 60 is level 1, so frame 90 is level 31, the top. It holds there
    // to frame 349 and falls by one a frame from 350, which brings it to 0 at 380.
    until(90);
    EXPECT_EQ(f.level, 31);
    until(349);  // flash frame 290: still at the top
    EXPECT_EQ(f.level, 31);
    until(350);  // flash frame 291: falling
    EXPECT_EQ(f.level, 30);
    until(380);
    EXPECT_EQ(f.level, 0);
    // Level 0 still belongs to the flash, which ends only when the level would drop below it. A
    // flash thus covers frames 60 to 380, 321 in all, and the level is left at 0, not -1.
    EXPECT_EQ(f.flashing, 1);
    until(381);  // below 0: the flash ends
    EXPECT_EQ(f.flashing, 0);
    EXPECT_EQ(f.alternate, 0);
    EXPECT_EQ(f.count, 1u);
    EXPECT_EQ(f.level, 0);
    until(399);
    EXPECT_EQ(f.flashing, 0);
    until(400);  // 400 % 340 == 60: the second flash
    EXPECT_EQ(f.flashing, 1);
    EXPECT_EQ(f.scrollX, 40);
    EXPECT_EQ(f.driftX, 16 * 400);
    // The flying pictures: (-0x400, -0x200) and (-0x300, -0x100) per frame; the first leaves
    // over the top after frame 960, the second over the left edge after frame 1648.
    until(960);
    // 512 units a frame for 960 frames is 120 pixels, so from 80 the picture stands at exactly
    // -40. That is still visible; the next step passes the limit and hides it.
    EXPECT_EQ(f.flyVisible[0], 1);
    EXPECT_EQ(f.flyY[0], (80 << 12) - 0x200 * 960);
    until(961);
    EXPECT_EQ(f.flyVisible[0], 0);
    until(1648);
    // 768 units a frame for 1648 frames is 309 pixels, so from 229 the picture stands at exactly
    // -80, the last visible position on the left.
    EXPECT_EQ(f.flyVisible[1], 1);
    until(1649);
    EXPECT_EQ(f.flyVisible[1], 0);
    EXPECT_EQ(f.flyX[1], (229 << 12) - 0x300 * 1649);
    // Flashes start at 60 + 340k; the sixth ends at 1760 + 321 and the scroll goes on alone.
    until(2080);
    // The sixth flash starts at 60 + 5 x 340 = 1760 and is at level 0 here. The count rises when a
    // flash ends, so it is still 5.
    EXPECT_EQ(f.count, 5u);
    EXPECT_EQ(p.modeStep(), 2u);
    until(2081);
    EXPECT_EQ(f.count, 6u);
    EXPECT_EQ(p.modeStep(), 3u);
    // A further flash would have started at 60 + 7 x 340 = 2440 and still be running at 2500, so a
    // clear flag here shows that no more begin after the sixth.
    until(2500);
    EXPECT_EQ(f.flashing, 0);
    EXPECT_EQ(f.scrollX, 250);
}

// ---- the event camera

TEST(EventCameraTest, DefaultsAndFieldOfViewTransitions)
{
    evt::EventCamera camera;
    camera.resetToDefaults();
    // Sine and cosine of half the field of view with 12 fraction bits: 1060 / 4096 is about
    // 0.2588, the sine of 15 degrees, so the default field is 30 degrees.
    EXPECT_EQ(camera.fovySin, 1060);
    EXPECT_EQ(camera.fovyCos, 3956);
    EXPECT_EQ(camera.distance, 1024 * 4096);
    EXPECT_EQ(camera.position.x, 65 * 4096);
    EXPECT_EQ(camera.position.y, 25 * 4096);
    EXPECT_EQ(camera.position.z, -5 * 4096);
    EXPECT_EQ(camera.target.y, 10 * 4096);
    EXPECT_EQ(camera.near, 2 * 4096);
    EXPECT_EQ(camera.far, 2048 * 4096);

    // 60 degrees: half is 30 degrees, index 5461 (truncated).
    const Fixed32 sine = AngleSin(5461), cosine = AngleCos(5461);
    camera.startFieldOfViewTransition(60, 10);
    // Nine of the ten updates leave the transition running and short of its target; the tenth
    // lands on the exact sine and cosine and ends it.
    for (int f = 0; f < 9; ++f) {
        camera.update();
        ASSERT_TRUE(camera.transitionActive()) << f;
    }
    EXPECT_NE(camera.fovySin, sine);
    camera.update();
    EXPECT_FALSE(camera.transitionActive());
    EXPECT_EQ(camera.fovySin, sine);
    EXPECT_EQ(camera.fovyCos, cosine);

    // 90 degrees at once: index 8192.
    camera.startFieldOfViewTransition(90, 0);
    // No update is made first: a transition of zero frames is applied inside the call.
    EXPECT_EQ(camera.fovySin, AngleSin(8192));
    EXPECT_EQ(camera.fovyCos, AngleCos(8192));
    EXPECT_FALSE(camera.transitionActive());
}

class EventCameraFileTest : public ::testing::Test {
protected:
    // The heap is set up before a test loads anything. The archive gets one set, "c01", with a
    // single motion, so motion 0 is the one to play and a name such as "c99" is not found.
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        orvtool::MassWriter cameras;
        orvtool::AddCameraMotionSet(cameras, "c01", {motion_fixture::StillMotion(3, 0x1000, 0x2000, -0x3000, 5)});
        tree.put("EVT_CAMERA.dat", cameras.build());
    }
    orvtest::ScratchDataTree tree{"orv-event-camera"};
};

TEST_F(EventCameraFileTest, PlaysAMotionFromTheArchive)
{
    evt::EventCamera camera;
    camera.resetToDefaults();
    camera.loadMotionSet(evt::kEventCameraArchive, "c01");
    camera.playMotion(0, 3, 0, false);
    EXPECT_TRUE(camera.isMotionPlaying());
    camera.update();
    EXPECT_EQ(camera.position.x, 0x1000);
    EXPECT_EQ(camera.position.y, 0x2000);
    EXPECT_EQ(camera.position.z, -0x3000);
    // Seven updates in all, enough to carry the short motion past its end; playing then stops by
    // itself while the set stays loaded.
    for (int f = 0; f < 6; ++f) camera.update();
    EXPECT_FALSE(camera.isMotionPlaying());
    // A set has to be released before another load, even of the same name, because loading over a
    // held set stops the program.
    camera.releaseMotionSet();
    EXPECT_FALSE(camera.hasMotionSet());
    // Released, it may load again.
    camera.loadMotionSet(evt::kEventCameraArchive, "c01");
    EXPECT_TRUE(camera.hasMotionSet());
}

TEST_F(EventCameraFileTest, LoadingTwiceMissingSetsAndPlayingWithoutASetAreFatal)
{
    evt::EventCamera camera;
    camera.loadMotionSet(evt::kEventCameraArchive, "c01");
    EXPECT_DEATH(camera.loadMotionSet(evt::kEventCameraArchive, "c01"), "motion_data_ == NULL");
    // Each fatal call dies in a child process, so this camera still has no set for the two checks
    // that follow. Even asking whether a motion plays needs a set.
    evt::EventCamera empty;
    EXPECT_DEATH(empty.loadMotionSet(evt::kEventCameraArchive, "c99"), "c99.dsc.lz not found");
    EXPECT_DEATH(empty.playMotion(0, 1, 0, false), "motion_set_ != NULL");
    EXPECT_DEATH(empty.isMotionPlaying(), "motion_set_ != NULL");
}

// ---- effect attachments

TEST(EffectAttachmentTest, EndedEffectsFreeTheirRecordsAndHiddenCharactersHideTheirs)
{
    RecordingStage stage;
    evt::EffectAttachmentList& list = evt::EffectAttachmentList::instance();
    // The list is a single shared object, so its records are made here and given up by destroy()
    // at the end. Joint attachments need no scene, hence the null.
    list.create(nullptr, 16);
    for (u16 e = 0; e < 17; ++e) list.attachToJoint(e, 2, {0, 4096, 0}, "head");
    EXPECT_EQ(list.record(15)->effect, 15);  // the 17th is dropped
    for (s32 i = 0; i < 16; ++i) ASSERT_TRUE(list.record(i)->used());

    FixedMatrix43 joint{};
    Matrix43Identity(&joint);
    joint.m[3][0] = 0x5000;
    stage.joints[2] = joint;
    // The effects are marked as running before the first update, because update() frees the record
    // of any effect that is not, as effect 4 shows.
    for (u16 e = 0; e < 16; ++e) stage.running[e] = true;
    stage.running[4] = false;
    list.update();
    EXPECT_FALSE(list.record(4)->used());
    EXPECT_TRUE(stage.effectVisible[5]);
    // The joint matrix is unrotated, so the place is its translation plus the offset: x 0x5000
    // from the joint and y 4096 from the offset.
    EXPECT_EQ(stage.effectAt[5].x, 0x5000);
    EXPECT_EQ(stage.effectAt[5].y, 4096);

    // Hiding the character hides its effects but keeps their records, so they come back by
    // themselves once it is shown again.
    stage.hidden[2] = true;
    list.update();
    EXPECT_FALSE(stage.effectVisible[5]);
    stage.hidden[2] = false;
    list.update();
    EXPECT_TRUE(stage.effectVisible[5]);

    list.registerJoints();
    // One call per record still in use, 16 less the freed one, although they all name the same
    // joint of the same character.
    EXPECT_EQ(stage.named("watch head").size(), 15u);
    list.destroy();
    EXPECT_EQ(list.count(), 0);
}

TEST(EffectAttachmentTest, CameraFixedEffectsSitInTheCamerasFrame)
{
    RecordingStage stage;
    ds::sys3d::Scene scene;
    ds::sys3d::CCamera camera;
    camera.position = {0, 0, 0};
    camera.target = {0, 0, 4096};
    camera.up = {0, 4096, 0};
    scene.setCamera(&camera);
    evt::EffectAttachmentList& list = evt::EffectAttachmentList::instance();
    // The scene is handed over because effects fixed to the camera take their place from the
    // scene's current camera, set just above.
    list.create(&scene, 16);
    // The offset runs along the camera's own axes: 4096 along s, 8192 along u and 12288 along d.
    // The camera sits at the origin and adds nothing, so only the x sign changes.
    list.attachToCamera(1, {4096, 8192, 12288});
    stage.running[1] = true;
    list.update();
    // d = (0, 0, 1), u = (0, 1, 0), s = d x u = (-1, 0, 0).
    EXPECT_EQ(stage.effectAt[1].x, -4096);
    EXPECT_EQ(stage.effectAt[1].y, 8192);
    EXPECT_EQ(stage.effectAt[1].z, 12288);
    list.destroy();
}

// ---- toon tables

TEST(ToonTableTest, ColoursAndTheFatalIndex)
{
    EXPECT_EQ(evt::getToonTable(0)[7], 0x51F1);
    EXPECT_EQ(evt::getToonTable(2)[8], 0x5612);
    EXPECT_EQ(evt::getToonTable(1)[31], 0x6BFE);
    EXPECT_EQ(evt::getToonTable(4)[5], 0x42FC);
    EXPECT_EQ(evt::getToonTable(5)[31], 0x0CD1);
    EXPECT_EQ(evt::getToonTable(6)[12], 0x7FDD);
    EXPECT_EQ(evt::getToonTable(7)[16], 0x2E8A);
    EXPECT_EQ(evt::getToonTable(7)[31], 0x1184);
    EXPECT_EQ(evt::getToonTable(8)[0], 0x7FFF);
    // Tables 0 to 8 exist, so 9 and -1 are the nearest indices outside on either side.
    EXPECT_DEATH(evt::getToonTable(9), "TOON_TABLE_NUM");
    EXPECT_DEATH(evt::getToonTable(-1), "TOON_TABLE_NUM");
}

}  // namespace

namespace {

// The message background's files: missing ones leave no background; a damaged one stops with
// its name (both stop before anything reaches the screen).
TEST(MessageBackdropFileTest, MissingFilesLeaveNoBackgroundAndDamagedOnesAreNamed)
{
    ds::CHeap::initialize(0x10000);
    orvtest::ScratchDataTree tree{"orv-message-band"};
    // Only the outer tag is that of a screen; the block inside is a cell bank. It is enough for
    // the checks here, which stop before a screen is shown.
    const std::vector<u8> screen =
        gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{Quad2d{0, 0, 16, 16, 0, 0, 0}}})}});
    const std::vector<u8> junk = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'i', 'l', 'e'};
    evt::MessageBackdrop backdrop;
    backdrop.loadBackground();
    EXPECT_FALSE(backdrop.backgroundLoaded()) << "no files";
    tree.put("winsample.NSCR", screen);
    backdrop.loadBackground();
    EXPECT_FALSE(backdrop.backgroundLoaded()) << "a screen without its picture";

    const struct {
        const char* name;
        std::vector<u8> bytes;
    } damaged[] = {
        {"winsample.NSCR", junk},
        {"winsample.NCGR", junk},
    };
    for (const auto& d : damaged) {
        // The intact screen is put back for every row, since the first row replaces it with junk.
        // In that row both files are damaged and the screen is named, so it is checked before the
        // picture; the second row leaves only the picture to blame.
        tree.put("winsample.NSCR", screen);
        tree.put("winsample.NCGR", junk);
        tree.put(d.name, d.bytes);
        EXPECT_DEATH(backdrop.loadBackground(), d.name);
    }
}

}  // namespace
