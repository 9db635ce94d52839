// The cut-scene part's sound and screens around a scene: the ending group's song waiting
// paused for the first frame, the common sound effects loaded again after the heaps were
// popped, the ending flag the player clears, and the brightness cut-scene 1-0 leaves.
#include <string>

#include <gtest/gtest.h>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/sound/bridge/bridge_test_support.h"
#include "user/egs/voice/egs_voice.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_part.h"
#include "user/event/main/cont_event_request.h"
#include "user/framework/part/part_api.h"

namespace {

using evt::ContEventPart;
using evt::ContEventRequest;
using namespace ds::snd;

class EmptyPart : public sys::MorvoGamePart {
public:
    void doInitialize() override {}
    void doUninitialize() override {}
    void draw() override {}
    void update() override {}
};

class ContEventSoundTest : public bridgetest::BridgeTest {
protected:
    void SetUp() override
    {
        BridgeTest::SetUp();
        bridgetest::WriteFile(root / "files" / "SOUND" / "VOICE" / "en_song_edit_32k.akb", soundtest::PcmImage(320000));
        SoundConfig config{memory + kSeHeapSize, memory, kBgmHeapSize, kSeHeapSize, "SOUND/BGM/sound_data.sdat",
                           "SOUND/SE/sound_data.sdat"};
        ASSERT_EQ(dssndInit(&config), 0);
        for (s32 id : {0, 6, 15}) gmRegisterPart(id, &parts[id]);
        evt::registerContEventPart();
        ContEventRequest& r = ContEventRequest::instance();
        r.destroyContEventManager();
        r = ContEventRequest();
        r.createContEventManager();
        evt::FlagManager::clearAll();
    }
    void TearDown() override
    {
        egsVoiceTerminate();
        ContEventRequest::instance().destroyContEventManager();
        dssndBgmHeap().destroy();
        dssndSeHeap().destroy();
        dssndDestroyLoader();
        BridgeTest::TearDown();
    }
    // The bridge slot that plays the named sound, or null.
    static const SndBridgeSlot* SlotNamed(const char* name)
    {
        for (int i = 0; i < kSndBridgeSlotCount; ++i) {
            const SndBridgeSlot* s = SndBridgeGetSlot(i);
            if ((s->flags & SND_SLOT_PLAYING) && std::string(s->name) == name) return s;
        }
        return nullptr;
    }
    // Pushes sound-effect heap levels until the heap stands at level.
    static void RaiseSeHeapTo(s32 level)
    {
        while (dssndGetHeapLevelSe() < level) ASSERT_TRUE(dssndLoadSe(0, 0));
    }

    static u8 memory[kSoundMemorySize];
    EmptyPart parts[16];
};
u8 ContEventSoundTest::memory[kSoundMemorySize];

TEST_F(ContEventSoundTest, TheEndingSongWaitsPausedAndGoesOnOnceAtTheFirstFrame)
{
    ContEventPart::startVoices(ContEventPart::kEndingGroup);
    EXPECT_FALSE(egsVoiceDeferred());
    const SndBridgeSlot* song = SlotNamed(ContEventPart::kEndingSong);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->flags & SND_SLOT_PAUSED, SND_SLOT_PAUSED);
    EXPECT_TRUE(egsVoiceIsPlaying(0));
    EXPECT_TRUE(egsVoiceIsIdle(1));

    ContEventPart& part = ContEventPart::instance();
    part.stepEnding(0, false);
    EXPECT_EQ(song->flags & (SND_SLOT_PLAYING | SND_SLOT_PAUSED), SND_SLOT_PLAYING);
    // Only the first frame resumes the channels: a pause made later stays.
    egsVoicePause(0, true);
    part.stepEnding(0, false);
    EXPECT_EQ(song->flags & SND_SLOT_PAUSED, SND_SLOT_PAUSED);
    egsVoiceTerminate();

    // Other groups start the channels deferred, with nothing on them.
    ContEventPart::startVoices(10);
    EXPECT_TRUE(egsVoiceDeferred());
    EXPECT_EQ(SlotNamed(ContEventPart::kEndingSong), nullptr);
    EXPECT_TRUE(egsVoiceIsIdle(0));
}

TEST_F(ContEventSoundTest, PadBOrANewTouchClearsTheEndingFlag)
{
    const struct {
        u16 trigger;
        bool touched;
        bool cleared;
    } rows[] = {{0x0002, false, true}, {0x0000, true, true}, {0x0001, false, false}, {0x0200, false, false},
                {0x0000, false, false}};
    for (const auto& r : rows) {
        evt::FlagManager::set(10, 3);
        ContEventPart::instance().stepEnding(r.trigger, r.touched);
        EXPECT_EQ(evt::FlagManager::isOn(10, 3), !r.cleared) << r.trigger << " " << r.touched;
    }
    // Bank 10 is bank 2 for flags: nothing else of that bank is touched.
    evt::FlagManager::set(10, 4);
    ContEventPart::instance().stepEnding(0x0002, true);
    EXPECT_TRUE(evt::FlagManager::isOn(10, 4));
}

TEST_F(ContEventSoundTest, LeavingForTheLobbyOrTheTheatreLoadsTheSoundEffectsAgain)
{
    ContEventRequest& r = ContEventRequest::instance();
    // The lobby: two levels of each heap popped, then the common effects pushed again.
    RaiseSeHeapTo(6);
    ASSERT_TRUE(dssndLoadBgm(1, 0));
    ASSERT_TRUE(dssndLoadBgm(1, 0));
    ASSERT_TRUE(dssndLoadBgm(1, 0));
    const s32 bgm = dssndGetHeapLevelBgm();
    r.returnToDebugLobby = 1;
    r.options[ContEventRequest::kKeepHeapsAtStart] = 1;
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 0);
    EXPECT_EQ(dssndGetHeapLevelSe(), 5);
    EXPECT_EQ(dssndGetHeapLevelBgm(), bgm - 2);
    EXPECT_EQ(r.options[ContEventRequest::kKeepHeapsAtStart], 0);

    // The theatre: four sound-effect levels, the music heap kept.
    RaiseSeHeapTo(7);
    const s32 bgmBefore = dssndGetHeapLevelBgm();
    evt::FlagManager::set(0, 700);
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 15);
    EXPECT_EQ(dssndGetHeapLevelSe(), 4);
    EXPECT_EQ(dssndGetHeapLevelBgm(), bgmBefore);

    // The field: the part's end does the heaps, not the choice.
    evt::FlagManager::clear(0, 700);
    r.setReturnMapName("t00_00");
    ContEventPart::chooseNextPart();
    EXPECT_EQ(gmGetNextPartId(), 6);
    EXPECT_EQ(dssndGetHeapLevelSe(), 4);
}

TEST_F(ContEventSoundTest, CutsceneOneZeroEndsBlackUnlessTheSubScreenIsFullyFaded)
{
    const struct {
        u32 group, number;
        s32 sub;
        s32 mainAfter, subAfter;
    } rows[] = {
        {1, 0, 5, -16, -16},  {1, 0, -3, -16, -16}, {1, 0, 0, -16, -16},  {1, 0, 16, 7, 16},
        {1, 0, -16, 7, -16},  {1, 1, 5, 7, 5},      {2, 0, 5, 7, 5},      {0, 1, 5, 7, 5},
    };
    for (const auto& r : rows) {
        GX_SetMainBrightness(7);
        GX_SetSubBrightness(r.sub);
        DGSFadeReset();
        ContEventPart::settleClosingBrightness(r.group, r.number);
        SCOPED_TRACE(testing::Message() << r.group << "-" << r.number << " sub " << r.sub);
        EXPECT_EQ(GX_GetMainBrightness(), r.mainAfter);
        EXPECT_EQ(GX_GetSubBrightness(), r.subAfter);
        if (r.mainAfter == -16) {
            EXPECT_EQ(dgs::FadeRecord(0).current, -16);
            EXPECT_EQ(dgs::FadeRecord(1).current, -16);
        }
    }
    GX_SetMainBrightness(0);
    GX_SetSubBrightness(0);
    DGSFadeReset();
}

}  // namespace
