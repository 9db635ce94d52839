// The battle part's own set-up and teardown steps around the battle: the heap group everything
// the battle allocates is counted in, the display (texture and palette memory, planes and
// their priorities), the screen colour planes, the pad's repeat while the battle runs, and the
// sound heaps put back when a battle hands over to the title.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

// The application heap's allocation group of the battle; the group before it comes back at
// the end, after every block of the battle's group is freed.
class BattleHeapGroup {
public:
    static constexpr u16 kGroup = 128;
    static constexpr u16 kNone = 0xFFFF;
    void enter();
    void leave();

private:
    u16 m_saved = kNone;
};

// The pad repeats after 15 frames, then every frame, while a battle runs; the previous delay
// and interval come back at its end.
class BattlePadRepeat {
public:
    static constexpr u32 kDelay = 15;
    static constexpr u32 kInterval = 1;
    void begin();
    // The saved repeat back, and the pad's debug toggle byte set to 1 as every battle leaves it.
    void end();

private:
    u32 m_savedDelay = 0;
    u32 m_savedInterval = 0;
    bool m_active = false;
};

struct BattleDisplayPlan {
    static constexpr u32 kTexVramSize = 0x60000;
    static constexpr u32 kTex4x4Size = 32768;
    static constexpr u32 kVramKeys = 64;
    static constexpr u32 kPlttVramSize = 32768;
    // Main: the four backgrounds and objects; sub: background 3 and objects.
    static constexpr u32 kMainPlanes = 0x1F;
    static constexpr u32 kSubPlanes = 0x18;
    static constexpr s32 kMainPriorities[4] = {3, 1, 0, 2};
    static constexpr s32 kSubPriorities[4] = {3, 2, 1, 0};
};
// Texture and palette memory for the battle, the planes shown and their priorities.
void setupBattleDisplay();
void releaseBattleDisplay();

// The screen colour planes as the battle starts: all three initialised; the main screen's
// enabled, colour and alpha 0 at once, depth 900.0; the sub screen's disabled, colour 0, alpha
// 15 at once, depth 1004.0.
inline constexpr u32 kMainColorPlane = 1;
inline constexpr u32 kSubColorPlane = 0;
inline constexpr Fixed32 kMainPlaneDepth = 900 * 4096;
inline constexpr Fixed32 kSubPlaneDepth = 1004 * 4096;
inline constexpr s32 kSubPlaneAlpha = 15;
void setupBattleColorPlanes();

// Going to the title: the sound-effect heap back to level 2 and the music heap to level 1.
inline constexpr s32 kTitleSeHeapLevel = 2;
inline constexpr s32 kTitleBgmHeapLevel = 1;
void restoreSoundHeapsForTitle();

}  // namespace btl
