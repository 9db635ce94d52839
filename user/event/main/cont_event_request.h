// The record through which a cut-scene is asked for (by field scripts, the event theatre
// and the debug menus) and through which the cut-scene says where the game goes next. It
// also owns the cut-scene manager while a cut-scene exists.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace evt {

class ContEventManager;

inline constexpr s32 kCutscenePart = 7;

struct ContEventRequest {
    static constexpr u32 kMapNameBytes = 32;
    static constexpr u32 kOptionCount = 3;
    // The option bytes: each is cleared by the part once it has been used.
    enum Option : u32 {
        kKeepHeapsAtEnd = 0,
        kKeepHeapsAtStart = 1,
        kKeepSoundEffectsAtEnd = 2,
    };

    static ContEventRequest& instance();

    void setReturnPosition(s32 x, s32 y, s32 z) { returnPosition = {x, y, z}; }
    // At most 31 characters are kept; the field stays terminated.
    void setReturnMapName(const char* name);
    // Builds the manager when there is none; answers it (null only if it cannot be made).
    ContEventManager* createContEventManager();
    void destroyContEventManager();
    // A manager exists and either lets the player skip or the cut-scene part runs.
    bool isContEventActive() const;

    u8 group = 0;
    u8 number = 0;
    char returnMap[kMapNameBytes] = {};
    FixedVec3 returnPosition = {};
    u8 options[kOptionCount] = {};
    u8 endingValue = 0;
    u8 returnToDebugLobby = 0;
    ContEventManager* manager = nullptr;
    // Sound: music and "adx" voices stay silent while set; the default music fade.
    u8 soundOff = 0;
    u16 bgmFadeVolume = 127;
    u16 bgmFadeFrames = 0;
    // While set, the scripts' screen fades in a cut-scene run on the manager's colour mask
    // instead of the brightness; nothing sets it yet.
    u8 conteFade = 0;
};

}  // namespace evt
