// The music player's track player and playback rules, frame by frame on a recording port.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/part/main/wayfowlmenu/music/mp_bgm_player.h"
#include "user/part/main/wayfowlmenu/music/mp_playback.h"

using music::MPBgmPlayer;
using music::MPPlayback;

namespace {

// A sound layer whose track stops playing fadeFrames after a stop, with a settable clock.
class FakePort : public music::MPSoundPort {
public:
    bool isLoading() override { return loading; }
    void play(s32 bgm) override
    {
        log.push_back("play " + std::to_string(bgm));
        playing = true;
        fadeLeft = -1;
    }
    void stop(u32 frames) override
    {
        log.push_back("stop " + std::to_string(frames));
        fadeLeft = static_cast<s32>(frames);
    }
    void stopNow() override { playing = false; }
    bool isPlaying() override { return playing; }
    // One frame of the sound layer: a fading track ends when its fade has run.
    void tick()
    {
        if (fadeLeft > 0 && --fadeLeft == 0) playing = false;
    }
    void pushHeap() override { ++level; }
    void popHeap() override
    {
        if (level > 1) --level;
    }
    u32 nowSeconds() override { return now; }

    bool loading = false;
    bool playing = false;
    s32 fadeLeft = -1;
    s32 level = 1;
    u32 now = 100;
    std::vector<std::string> log;
};

struct Rig {
    explicit Rig(u8 options, std::vector<music::MPTrack> tracks = {{11, 5}, {12, 3}, {13, 4}})
        : player(&port), playback(&player, tracks, options)
    {
    }
    // Frames until the port plays (at most limit); the frames run.
    int framesUntilPlay(int limit = 200)
    {
        const size_t before = port.log.size();
        for (int i = 1; i <= limit; ++i) {
            port.tick();
            playback.step();
            for (size_t k = before; k < port.log.size(); ++k) {
                if (port.log[k].rfind("play", 0) == 0) return i;
            }
        }
        return -1;
    }
    void runSeconds(u32 seconds)
    {
        for (u32 s = 0; s < seconds; ++s) {
            port.now += 1;
            port.tick();
            playback.step();
        }
    }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            port.tick();
            playback.step();
        }
    }
    FakePort port;
    MPBgmPlayer player;
    MPPlayback playback;
};

}  // namespace

TEST(MusicPlaybackTest, WhatFollowsATrackByOptions)
{
    struct Case {
        const char* name;
        u8 options;
        std::vector<std::string> plays;  // the tracks started in 25 seconds (first ones only when open-ended)
        bool endsThere;
    };
    const Case cases[] = {
        {"one, no repeat: stops", 0, {"play 12"}, true},
        {"one, repeat: the same again", music::kMPOptionRepeat, {"play 12", "play 12", "play 12"}, false},
        {"all, no repeat: on to the end, then stops", music::kMPOptionAll, {"play 12", "play 13"}, true},
        {"all, repeat: the first after the last", music::kMPOptionAll | music::kMPOptionRepeat,
         {"play 12", "play 13", "play 11", "play 12"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.options);
        rig.playback.choose(1);
        for (int second = 0; second < 25; ++second) {
            rig.frames(30);  // room for the fades and delays
            rig.runSeconds(1);
        }
        std::vector<std::string> plays;
        for (const std::string& line : rig.port.log) {
            if (line.rfind("play", 0) == 0) plays.push_back(line);
        }
        if (!c.endsThere) {
            ASSERT_GE(plays.size(), c.plays.size());
            plays.resize(c.plays.size());
        }
        EXPECT_EQ(plays, c.plays);
        if (c.endsThere) {
            EXPECT_FALSE(rig.port.playing);
            EXPECT_EQ(rig.port.log.back(), "stop 15");
        }
    }
}

TEST(MusicPlaybackTest, StopFadesFifteenFramesAndPlaybackEnds)
{
    Rig rig(music::kMPOptionAll | music::kMPOptionRepeat);
    rig.playback.choose(0);
    ASSERT_GT(rig.framesUntilPlay(), 0);
    rig.playback.stopPressed();
    EXPECT_EQ(rig.port.log.back(), "stop 15");
    EXPECT_EQ(rig.playback.playback(), MPPlayback::kStopAfter);
    for (int second = 0; second < 20; ++second) {
        rig.frames(30);
        rig.runSeconds(1);
    }
    EXPECT_EQ(rig.port.log, (std::vector<std::string>{"play 11", "stop 15"}));
    EXPECT_FALSE(rig.port.playing);
    EXPECT_EQ(rig.port.level, 1);  // the stopped player pops back to the heap's base level
}

TEST(MusicPlaybackTest, NewTrackFadesTheOldOneFirst)
{
    Rig rig(0);
    rig.playback.choose(0);
    ASSERT_EQ(rig.framesUntilPlay(), 3);  // queue and stop, pop and start, play
    EXPECT_EQ(rig.port.level, 2);
    rig.port.now += 1;
    rig.frames(1);
    rig.playback.choose(2);
    // The old track's 15-frame fade, then the 20 frames' wait, then the new track.
    const int frames = rig.framesUntilPlay();
    EXPECT_EQ(rig.port.log, (std::vector<std::string>{"play 11", "stop 15", "play 13"}));
    EXPECT_EQ(frames, 23);
    EXPECT_EQ(rig.port.level, 2);
    EXPECT_EQ(rig.player.current(), 13);
}

TEST(MusicPlaybackTest, ChooseWaitsForAPendingStart)
{
    Rig rig(0);
    rig.playback.choose(0);
    rig.frames(1);  // queued, not yet begun
    ASSERT_FALSE(rig.player.started());
    rig.playback.choose(2);
    EXPECT_EQ(rig.playback.trackIndex(), 0u);
    EXPECT_EQ(rig.framesUntilPlay(), 2);
    EXPECT_EQ(rig.port.log, (std::vector<std::string>{"play 11"}));
}

TEST(MusicPlaybackTest, OptionTogglesAndTheSavedByte)
{
    Rig rig(music::kMPOptionRepeat);
    EXPECT_EQ(rig.playback.playMode(), MPPlayback::kOne);
    EXPECT_TRUE(rig.playback.repeat());
    rig.playback.togglePlayMode();
    EXPECT_EQ(rig.playback.options(), music::kMPOptionAll | music::kMPOptionRepeat);
    EXPECT_EQ(rig.playback.playback(), MPPlayback::kStopAfter);  // nothing playing
    rig.playback.choose(0);
    rig.framesUntilPlay();
    rig.playback.toggleRepeat();  // all without repeat goes on while playing
    EXPECT_EQ(rig.playback.playback(), MPPlayback::kContinue);
    rig.playback.togglePlayMode();  // one without repeat stops after the track
    EXPECT_EQ(rig.playback.playback(), MPPlayback::kStopAfter);
    EXPECT_EQ(rig.playback.options(), 0);
    rig.playback.toggleRepeat();  // one with repeat goes on while playing
    EXPECT_EQ(rig.playback.playback(), MPPlayback::kContinue);
    EXPECT_EQ(rig.playback.options(), music::kMPOptionRepeat);

    Rig reopened(rig.playback.options());
    EXPECT_EQ(reopened.playback.playMode(), MPPlayback::kOne);
    EXPECT_TRUE(reopened.playback.repeat());
}

TEST(MusicPlaybackTest, LeavingPopsThePushedLevelOnce)
{
    Rig rig(0);
    rig.playback.choose(0);
    rig.framesUntilPlay();
    EXPECT_EQ(rig.player.heapLevels(), 1u);
    rig.player.release();
    rig.player.release();
    EXPECT_EQ(rig.player.heapLevels(), 0u);
    EXPECT_EQ(rig.port.level, 1);
}

TEST(MusicPlaybackDeathTest, FatalChecks)
{
    FakePort port;
    MPBgmPlayer player(&port);
    EXPECT_DEATH(player.start(-1), "Request BGM No is Wrong");
    EXPECT_DEATH(MPPlayback(&player, std::vector<music::MPTrack>(81, {1, 1}), 0), "vector size over");
    MPPlayback playback(&player, {{1, 1}}, 0);
    EXPECT_DEATH(playback.choose(1), "not find out");
}
