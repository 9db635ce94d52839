/*
 * Loads, shows and turns the four layers of the final battle's background. A start either loads
 * them all in the call and marks the map ready, or only sets the load step and leaves the work to
 * the per-frame step. That step goes through loading, placing and readying in order, and once the
 * map is ready it does nothing but turn the layers. A character of -1 marks a layer without a
 * model, which is what load and release go by.
 */
#include "user/battle/last_battle_map.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/egs/character_mng.h"

namespace btl {

namespace {

constexpr const char* kSrc = "user/battle/map/last_battle_map";
constexpr u32 kSceneLayer = 0;
constexpr s32 kRampFrames = 6;  // frames from rest to full speed
constexpr u32 kFirstLoadStep = 1, kPlaceStep = 5, kReadyStep = 6;

// The synchronous load names the layers from the root, the divided one without the '/'.
void LayerName(char* out, std::size_t size, u32 layer, bool divided)
{
    // Layers count from 0 and file names from 1: layer 0 divided gives "MAP/BATTLE/b024_01". The
    // longest result, with the '/', takes 20 bytes with its terminator and fits the callers' 32.
    std::snprintf(out, size, "%sMAP/BATTLE/b024_%02u", divided ? "" : "/", layer + 1);
}

// A layer starts at its full speed, not from rest; the ramp matters only after the direction has
// changed.
void ResetTurning(LastBattleMap* map, u32 layer)
{
    map->angle[layer] = 0;
    map->speed[layer] = kLastBattleMapSpeeds[layer];
    map->direction = 1;
}

void LoadLayer(LastBattleMap* map, u32 layer)
{
    if (map->character[layer] == -1) {
        char name[32];
        LayerName(name, sizeof name, layer, true);
        CCharacterMng& mng = CCharacterMng::instance();
        map->character[layer] = mng.setCharacterAsyncSameName(name, kSceneLayer);
        if (map->character[layer] == -1) ORV_PANIC(kSrc, "\nMiss!!\n");
        // Hidden until the place step, so that the four layers appear together and not one by one.
        mng.setHidden(map->character[layer], true);
    }
    ResetTurning(map, layer);
}

void PlaceLayers(LastBattleMap* map)
{
    CCharacterMng& mng = CCharacterMng::instance();
    for (s32 c : map->character) {
        mng.setPosition(c, &kLastBattleMapPosition);
        mng.setHidden(c, false);
    }
}

// One turn of the 16-bit angle index in 20.12 steps: the angle is kept within one turn so
// that it never overflows however long the battle lasts; the index drawn is the same.
constexpr u32 kTurnMask = (1u << 28) - 1u;

// Adding as unsigned lets a negative speed wrap below zero: from angle 0, a speed of -447392 gives
// 267988064, which is index 65426 after the shift by 12.
Fixed32 NextAngle(Fixed32 angle, Fixed32 speed)
{
    return static_cast<Fixed32>((static_cast<u32>(angle) + static_cast<u32>(speed)) & kTurnMask);
}

void Turn(LastBattleMap* map)
{
    CCharacterMng& mng = CCharacterMng::instance();
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
        // The present angle is drawn before it advances, so the first turning frame shows angle 0.
        mng.setRotation(map->character[i], 0, static_cast<u16>(map->angle[i] >> 12), 0);
        map->angle[i] = NextAngle(map->angle[i], map->speed[i]);
        const Fixed32 full = kLastBattleMapSpeeds[i];
        // The division drops a remainder and the clamps below make up for it. For layer 0 the ramp
        // is 74565: six steps from rest reach 447390, and the next is cut to 447392.
        const Fixed32 ramp = full / kRampFrames;
        if (map->direction == 1) {
            map->speed[i] += ramp;
            if (map->speed[i] > full) map->speed[i] = full;
        } else {
            map->speed[i] -= ramp;
            if (map->speed[i] < -full) map->speed[i] = -full;
        }
    }
}

}  // namespace

void lbmCreate(LastBattleMap* map) { *map = LastBattleMap{}; }

void lbmStart(LastBattleMap* map, bool divided)
{
    if (divided) {
        map->ready = 0;
        map->loadStep = kFirstLoadStep;
        return;
    }
    CCharacterMng& mng = CCharacterMng::instance();
    for (u32 i = 0; i < LastBattleMap::kLayers; ++i) {
        if (map->character[i] == -1) {
            char name[32];
            LayerName(name, sizeof name, i, false);
            map->character[i] = mng.setCharacterSameName(name, kSceneLayer);
            mng.setPosition(map->character[i], &kLastBattleMapPosition);
        }
        ResetTurning(map, i);
    }
    map->ready = 1;
    map->loadStep = 0;
}

void lbmStep(LastBattleMap* map)
{
    if (map->ready) {
        Turn(map);
        return;
    }
    // Step 0 means that nothing was started or that the map was released, so the call does
    // nothing. Otherwise no step is taken while a load is running, so each layer is in before the
    // next is requested.
    if (map->loadStep == 0 || CCharacterMng::instance().isAnyLoading()) return;
    if (map->loadStep < kPlaceStep) {
        LoadLayer(map, map->loadStep - kFirstLoadStep);
    } else if (map->loadStep == kPlaceStep) {
        PlaceLayers(map);
    } else if (map->loadStep >= kReadyStep) {
        map->ready = 1;
        map->loadStep = 0;
        // Returns before the increment, which would turn the cleared step into 1. Turning begins
        // with the next call.
        return;
    }
    ++map->loadStep;
}

void lbmRelease(LastBattleMap* map)
{
    CCharacterMng& mng = CCharacterMng::instance();
    for (s32& c : map->character) {
        if (c != -1) mng.deleteCharacter(c);
        c = -1;
    }
    // Both are cleared so that a later step neither turns deleted layers nor goes on with a
    // half-done load.
    map->ready = 0;
    map->loadStep = 0;
}

}  // namespace btl
