// The title part (3): the title screen with its menu. It hands over to the new-game part (4)
// or the load display part (9); Quit opens the platform's quit dialog without leaving.
#pragma once

#include "platform/base/types.h"
#include "user/framework/part/game_part.h"
#include "user/title/title_contents.h"

namespace title {

// The title part's own record: the menu's state machine and the palette pulse.
class TitleRecord {
public:
    enum State : u32 { kCountdown = 0, kReset = 1, kLeaving = 2, kMenu = 3 };
    static constexpr u8 kCountdownFrames = 15;
    static constexpr u32 kMusicFadeFrames = 20;
    static constexpr u32 kWhiteFadeFrames = 30;
    static constexpr u32 kMusicVolume = 76;

    void setup();
    void teardown(s32 nextPart);
    void step();
    // The pulse of the title's palette level 0-15 (kept; nothing shows it here).
    void pulse();

    TitleContents* contents() { return m_contents; }
    u32 state() const { return m_state; }
    bool isFinished() const { return m_finished != 0; }
    u8 pulseLevel() const { return m_pulseLevel; }

private:
    TitleContents* m_contents = nullptr;
    u8 m_countdown = 0;
    u32 m_state = kCountdown;
    u32 m_nextState = kReset;
    u32 m_repeatDelay = 0;
    u32 m_repeatInterval = 0;
    u8 m_finished = 0;
    u8 m_pulseLevel = 0;
    u8 m_pulseCounter = 0;
    u8 m_pulseDown = 0;
};

}  // namespace title

namespace part {

class TitlePart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 3;
    static constexpr u32 kOverlaySlot = 8;

    static TitlePart& instance();
    ~TitlePart() override;

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    title::TitleRecord* record() { return m_record; }
    void clearWord() { m_word = 0; }

private:
    u32 m_word = 0;
    title::TitleRecord* m_record = nullptr;
    u32 m_entries = 0;
    u32 m_appFreeAtStart = 0;
    u32 m_sysFreeAtStart = 0;
};

}  // namespace part
