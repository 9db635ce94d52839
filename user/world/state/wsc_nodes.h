// The field's context nodes other than "menu" and "vehicle": event data, event sprites and
// backgrounds, the map-jump target, field sounds, encounter and debug values.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sound/ds_sound.h"
#include "system/ds/sys2d/ds_sys2d_bg.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/framework/sound/sound_context.h"
#include "user/world/misc/event_camera.h"
#include "user/world/state/world_state_context.h"

namespace world {

// "event": the map's event data, the field's windows and the event partner.
class WSCEvent : public WorldStateContextNode {
public:
    static constexpr u32 kWindowCount = 7;
    static constexpr u32 kRewardBytes = 24;

    // Frees the three buffers and the messages, drops the panel, resets the partner. The
    // windows stay: the world part releases them when it ends.
    void wscReleaseEvent();
    void wscResetPartner()
    {
        partnerId = -1;
        partner = nullptr;
    }
    void wscClearRecord();
    void wscGetRecord(u8 out[kRewardBytes]) const;
    void wscSetRecord(const u8 in[kRewardBytes]);
    object::MapObject* wscGetTresureObject() const { return tresureObject; }

    // Owned OS_Alloc blocks: the cast list, the global and the map script images.
    void* castList = nullptr;
    void* globalScript = nullptr;
    void* mapScript = nullptr;
    void* eventMessages = nullptr;  // the map's message file (a DGSMsd), released with the node
    u32 castListSize = 0;
    u32 globalScriptSize = 0;
    u32 mapScriptSize = 0;
    // Set by the commands that leave the field (map jump, battle, menu, title) so that the
    // end of the event does not resume walking.
    u8 leavesField = 0;
    u8 cameraFollowsPlayer = 0;
    u8 cameraShakeHold = 0;
    // The view while an event runs: taken from the field camera when the event starts,
    // applied by "field event".
    EventCamera eventCamera;
    s32 eventEntry = -1;
    u8 eventBattle = 0;
    s32 partnerId = -1;
    object::MapObject* partner = nullptr;
    u8 partnerTurned = 0;
    u8 eventStarted = 1;
    void* windows[kWindowCount] = {};  // message, name, confirm, money, map-name, item, reward
    void* panel = nullptr;
    u32 boxBattleMap = 1;
    u32 innPrice = 0;  // what the inn the event opened charges
    object::MapObject* tresureObject = nullptr;
    u8 pendingReward[kRewardBytes] = {};
};

// "wsces": 8 event sprites and a value carried across world part runs.
class WSCEventSprite : public WorldStateContext {
public:
    static constexpr u32 kSpriteCount = 8;

    // Index 8 or more is fatal.
    sys2d::Sprite3d* wscGetSprite(u32 index);
    // Every sprite out of the sprite manager and released; the carried value 0.
    void wscRemoveSprites();
    void wscSaveCarriedValue();
    void wscRestoreCarriedValue();

    sys2d::Sprite3d sprites[kSpriteCount];
    u8 spriteStates[kSpriteCount] = {};  // per sprite: '2' once an event command has taken it
    u32 carriedValue = 0;
};

// "wscbg": 8 background screens for events.
class WSCBg : public WorldStateContext {
public:
    static constexpr u32 kScreenCount = 8;
    sys2d::BgScreen screens[kScreenCount];
};

// "wscmj": the map-jump target and a stack of up to 4 jump attributes.
class WSCMapJump : public WorldStateContext {
public:
    static constexpr u32 kAttributeCount = 4;
    static constexpr u32 kAttributeBytes = 8;
    static constexpr u32 kTargetNameBytes = 16;

    // False when 4 are stored; a null name is fatal. A name is kept to 7 characters.
    bool wscPushAttribute(const char* name);
    // Copies the newest out and removes it; false when empty. A null buffer is fatal.
    bool wscPopAttribute(char* buffer);
    void wscClearAttributes();
    u32 wscAttributeCount() const { return attributeCount; }
    // A null name stores an empty one; longer names are cut to 15 characters.
    void wscSetJumpTarget(const char* name, const FixedVec3& position, const s32 direction[3]);
    void wscGetJumpTarget(char* name, FixedVec3* position, s32 direction[3]) const;

    char attributes[kAttributeCount][kAttributeBytes] = {};
    u32 attributeCount = 0;
    char targetName[kTargetNameBytes] = {};
    FixedVec3 targetPosition = {};
    s32 targetDirection[3] = {};
    s32 travelDirection = -1;
};

// "sound": the field's music and sound handles (those of the game's sound context, which
// the other parts share); the battle reaches it between field runs.
class WSCSound : public WorldStateContext {
public:
    static constexpr u32 kHandleCount = sys::SoundContext::kHandleCount;
    // Index 4 or more is fatal.
    ds::snd::SeHandle* wscGetSeHandle(u32 index);

    ds::snd::BgmHandle (&bgm)[kHandleCount] = sys::gmSoundContext().bgm;
    ds::snd::SeHandle (&se)[kHandleCount] = sys::gmSoundContext().se;
    u8 battleMusic = 0;
};

// "encount": the encounter states' working values.
class WSCEncount : public WorldStateContextNode {
public:
    u8 flag = 0;
    s32 lastParty = -1;
};

// "debug": the debug encounter mode and the forced values of the debug pages.
class WSCDebug : public WorldStateContextNode {
public:
    s32 encounterMode = 0;
    s32 forcedBattleKind = 0;
    u8 forceEnableSave = 0;
};

}  // namespace world
