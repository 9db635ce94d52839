// The ending scene and a scene on a stage from separate files, played on the sample data
// tree through the platform's game frame: the ending song waits paused for the first frame,
// the ending pages run, and the sound effects are loaded again after every scene but the
// ending; the other scene's stage is built from its two files once they have loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/game_run.h"
#include "platform/nitro/gfx3d/global3d.h"
#include "system/ds/sound/ds_sound.h"
#include "tools/orv-mkdata/sample_tree_cutctl.h"
#include "user/egs/stage_mng.h"
#include "user/egs/voice/egs_voice.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_part.h"
#include "user/event/main/cont_event_request.h"
#include "user/part/main/company_logo_part.h"

namespace {

using evt::ContEventPart;
using evt::ContEventRequest;

constexpr s32 kLogoPart = 1;
constexpr s32 kSeLevelBefore = 6;

class CutsceneEndingRunTest : public orvtest::GameRunTest {
protected:
    // From the logo: the sound-effect heap raised to a known level, then the cut-scene.
    static void startScene(u8 group)
    {
        while (ds::snd::dssndGetHeapLevelSe() < kSeLevelBefore) ds::snd::dssndLoadSe(0, 0);
        ContEventRequest& r = ContEventRequest::instance();
        r.group = group;
        r.number = 0;
        gmRequestPart(ContEventPart::kPartId);
        part::CompanyLogoPart::instance().setFinished(true);
    }
    // Steps until the scene has finished, then sends the game back to the logo in place of
    // the part the scene chose.
    static bool finishSceneToLogo(int limit, s32* chosen)
    {
        const ContEventRequest& r = ContEventRequest::instance();
        for (int i = 0; i < limit && r.manager && !r.manager->finished; ++i) step();
        if (r.manager == nullptr || !r.manager->finished) return false;
        *chosen = gmGetNextPartId();
        gmRequestPart(kLogoPart);
        return true;
    }
    // Pixels of the event stage's quad (pure yellow, unlit) in a picture.
    static int stagePixels(const std::vector<u8>& rgba)
    {
        int n = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) n += rgba[i] > 200 && rgba[i + 1] > 200 && rgba[i + 2] < 60;
        return n;
    }
    static const SndBridgeSlot* songSlot()
    {
        for (int i = 0; i < kSndBridgeSlotCount; ++i) {
            const SndBridgeSlot* s = SndBridgeGetSlot(i);
            if ((s->flags & SND_SLOT_PLAYING) && std::string(s->name) == ContEventPart::kEndingSong) return s;
        }
        return nullptr;
    }

};

TEST_F(CutsceneEndingRunTest, TheEndingThenAStageFromFiles)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runUntilPart(kLogoPart, 600)) << "the backup check did not hand over to the logo";
    ContEventPart& part = ContEventPart::instance();

    // The ending, resumed at its second page (of three, each longer than the scene): the
    // song is on channel 0, paused until the scene's first frame.
    ContEventRequest::instance().endingValue = 1;
    startScene(orvtool::kSampleEndingGroup);
    ASSERT_TRUE(runUntilPart(ContEventPart::kPartId, 5));
    ASSERT_NE(part.endingRun(), nullptr);
    // The ending keeps the renderer's translucency threshold and builds no battle picture.
    EXPECT_EQ(Emu3dGlobalGetState().translucentThreshold, 16u);
    EXPECT_FALSE(part.battleSprite().loaded());
    const SndBridgeSlot* song = songSlot();
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->flags & SND_SLOT_PAUSED, SND_SLOT_PAUSED);
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), kSeLevelBefore - 2);
    step();
    EXPECT_EQ(song->flags & (SND_SLOT_PLAYING | SND_SLOT_PAUSED), SND_SLOT_PLAYING);
    s32 chosen = -1;
    ASSERT_TRUE(finishSceneToLogo(120, &chosen));
    EXPECT_EQ(chosen, 6);
    EXPECT_GE(ContEventRequest::instance().manager->frameCounter, orvtool::kSampleEndingFrames);
    ASSERT_TRUE(runUntilPart(kLogoPart, 3));
    // The pages and the voices are gone, the page reached kept for the next run; the ending
    // leaves the sound effects unloaded.
    EXPECT_EQ(part.endingRun(), nullptr);
    EXPECT_EQ(ContEventRequest::instance().endingValue, 1);
    EXPECT_EQ(songSlot(), nullptr);
    EXPECT_TRUE(egsVoiceIsIdle(0));
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), kSeLevelBefore - 4);

    // The stage from files: built once its two files have loaded.
    startScene(orvtool::kSampleStageFilesGroup);
    ASSERT_TRUE(runUntilPart(ContEventPart::kPartId, 5));
    EXPECT_EQ(part.endingRun(), nullptr);
    int frames = 0;
    while (!CStageMng::instance().isLoaded() && frames < 30) {
        step();
        ++frames;
    }
    EXPECT_GE(frames, 2) << "the files load over frames";
    ASSERT_TRUE(CStageMng::instance().isLoaded());
    EXPECT_EQ(CStageMng::instance().modelSet().modelCount(), 1u);
    step();
    EXPECT_GT(stagePixels(GlTestContext::Shared().Read()), 1000) << "the stage's yellow quad is drawn";
    ASSERT_TRUE(finishSceneToLogo(60, &chosen));
    EXPECT_EQ(chosen, 6);
    ASSERT_TRUE(runUntilPart(kLogoPart, 3));
    // Any other scene loads the common sound effects again at its end.
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), kSeLevelBefore - 4 + 1);

    // Unless the request keeps them as they are: the byte is used up.
    ContEventRequest::instance().options[ContEventRequest::kKeepSoundEffectsAtEnd] = 1;
    startScene(orvtool::kSampleStageFilesGroup);
    ASSERT_TRUE(runUntilPart(ContEventPart::kPartId, 5));
    ASSERT_TRUE(finishSceneToLogo(60, &chosen));
    ASSERT_TRUE(runUntilPart(kLogoPart, 3));
    EXPECT_EQ(ds::snd::dssndGetHeapLevelSe(), kSeLevelBefore - 4);
    EXPECT_EQ(ContEventRequest::instance().options[ContEventRequest::kKeepSoundEffectsAtEnd], 0);

    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
