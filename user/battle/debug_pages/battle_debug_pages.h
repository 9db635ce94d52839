// The battle's pages of the developer menu, under the category "BATTLE": the fighters of both
// sides, the battle type and speed, two read-only flag views, the three screen colour planes,
// the battle debug switches with a few tuning values, the battle camera and the command
// window's sizes. The battle part creates them once its resources are loaded
// (btlCreateDebugPages) and removes them when it ends (btlDestroyDebugPages); the pages reach
// the running battle only through the BattleDebugHost the part hands over.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace ds::sys3d {
class CCamera;
}
namespace dgs {
class ScreenColorPlane;
}

namespace btl {

// What the pages read and change in the running battle. Slots out of range, and fighters that
// are not present, are answered by the host with present = false; the pages ask nothing
// more about them.
class BattleDebugHost {
public:
    virtual ~BattleDebugHost() = default;

    // Player slots 0-4.
    virtual bool isPlayerPresent(s32 slot) const = 0;
    virtual s32 playerId(s32 slot) const = 0;  // the character id, 0-14
    // Monster slots 0-5.
    virtual bool isMonsterPresent(s32 slot) const = 0;
    virtual s32 monsterId(s32 slot) const = 0;
    virtual s32 monsterAtbRate(s32 slot) const = 0;
    virtual s32 monsterAtbRateMin(s32 slot) const = 0;
    virtual s32 monsterAtbRateMax(s32 slot) const = 0;
    virtual void setMonsterAtbRate(s32 slot, s32 rate) = 0;
    // Either side: monster = false for the player party.
    virtual s16 battleCharacterId(bool monster, s32 slot) const = 0;
    virtual s32 characterManageId(bool monster, s32 slot) const = 0;
    virtual FixedVec3 modelPosition(bool monster, s32 slot) const = 0;
    virtual void setPosition(bool monster, s32 slot, const FixedVec3& position) = 0;

    // The flag views: the outside-to-battle flags 0-2 and the battle state flags 0-10.
    virtual bool isOutsideFlag(s32 index) const = 0;
    virtual bool isStateFlag(s32 index) const = 0;

    // The screen colour plane of a location (0 top, 1 middle, 2 bottom) and the battle camera.
    virtual dgs::ScreenColorPlane& colorPlane(s32 location) = 0;
    virtual ds::sys3d::CCamera& camera() = 0;

    // The HUD: the command window's sizes and the fighters' touch rectangles.
    virtual void setCommandWindowSizes(s32 frameHeight, s32 windowHeight) = 0;
    virtual void showFighterTouchAreas() = 0;
    virtual void hideFighterTouchAreas() = 0;

    // The monster id in a slot of the current encounter's party record, -1 for none, and the
    // drop item in a slot (0-3) of that monster's drop table.
    virtual s16 encounterMonsterId(s32 slot) const = 0;
    virtual s16 encounterDrop(s32 slot, s32 dropSlot) const = 0;

    // The field's music volume (0-127) and the cursor sound.
    virtual void setBgmVolume(s32 volume) = 0;
    virtual void playCursorSound() = 0;
};

class BattleDebugPages;

// Builds the pages and registers the category "BATTLE" at the menu's top; the host must
// outlive the pages. Null host is fatal.
BattleDebugPages* btlCreateDebugPages(BattleDebugHost* host);
// Takes the pages out of the menu and deletes them; null does nothing.
void btlDestroyDebugPages(BattleDebugPages* pages);

}  // namespace btl
