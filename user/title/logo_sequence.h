// The logo sequence the company logo part runs: two logo screens, each faded in, held for
// 120 frames and faded out; then it names the title as the movie part's successor, requests
// the movie part and starts the opening movie on the platform's movie player.
#pragma once

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"

namespace title {

// The platform movie player calls the sequence makes at its end; tests put a recorder here.
struct MoviePlayerCalls {
    void (*init)();
    void (*open)(const char* name);
    bool (*resume)();
};
// The real player's calls; null restores them.
void SetMoviePlayerCalls(const MoviePlayerCalls* calls);

class LogoSequence {
public:
    static constexpr const char* kArchive = "/TITLE_Localize_Common.dat";
    static constexpr const char* kMovieFile = "opening.mkv";
    static constexpr u32 kHoldFrames = 120;
    static constexpr u32 kFrameRate = 30;
    static constexpr u32 kFirstScreen = 15, kFirstCharacters = 14;
    static constexpr u32 kSecondScreen = 9, kSecondCharacters = 8;
    static constexpr s32 kMoviePart = 2;
    static constexpr u32 kTitlePart = 3;

    enum State : u8 {
        kBlackOut = 0,
        kPlanes = 1,
        kFirstFadeIn = 2,
        kFirstHold = 3,
        kSecondLoad = 4,
        kSecondHold = 5,
        kMovie = 6,
    };

    LogoSequence() = default;
    ~LogoSequence();
    LogoSequence(const LogoSequence&) = delete;
    LogoSequence& operator=(const LogoSequence&) = delete;

    void start();
    void step();
    bool isFinished() const { return m_finished != 0; }

    u8 state() const { return m_state; }

private:
    void loadScreen(u32 slot, u32 screen, u32 characters);

    u8 m_counter = 0;
    u8 m_state = kBlackOut;
    sys2d::BgScreen m_screens[6];
    ds::fs::CMassFile m_archive;
    u8 m_finished = 0;
};

}  // namespace title
