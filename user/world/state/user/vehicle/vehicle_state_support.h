// What the vehicle and camp states share: node look-ups that stop on a missing node, the
// player and the ridden vehicle, screen fades and the music steps they repeat.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace object {
class CharacterObject;
class VehicleObject;
}  // namespace object

namespace world {

class WorldStateContext;
class WSCVehicle;
class WSCSound;
class WSCMenu;

// Null (or a node missing) is fatal with the given text.
WSCVehicle* wsRequireVehicleNode(WorldStateContext* root, const char* text);
WSCSound* wsRequireSoundNode(WorldStateContext* root, const char* text);
WSCMenu* wsRequireMenuNode(WorldStateContext* root, const char* text);
// The player as a character, null when there is none (or it is no character).
object::CharacterObject* wsPlayerCharacter(WorldStateContext* root);
object::CharacterObject* wsRequirePlayer(WorldStateContext* root, const char* text);
// The vehicle node's riding vehicle as a vehicle object; null is fatal with the text.
object::VehicleObject* wsRequireRidingVehicle(WSCVehicle* node, const char* text);
object::VehicleObject* wsVehicleOfType(WSCVehicle* node, s32 type);

// Effect id/variant at a point (nothing when the manager has no such effect).
void wsShowEffect(s16 id, s16 variant, const FixedVec3& at);
// A landing refused or the hovercraft carried: effect 807/1 and a 30-frame pause, then riding again.
inline constexpr s16 kVehicleEffect = 807;

bool wsBothFadedOut();
bool wsBothFadedIn();
bool wsFlag0(s32 index);
// The four field music handles stop with a fade.
void wsStopFieldMusic(WSCSound* sound, u32 frames);
bool wsAnyFieldMusicPlaying(WSCSound* sound);
void wsPopMusicHeap(u32 levels);
// Keeps the music just loaded (and what plays from it) above a new music heap level, so
// that the next "pop the music heap" releases and stops it.
void wsPushMusicHeap(u32 levels);
// The same for a sound-effect bank: one level on the effect heap, popped with the bank.
void wsPushEffectHeap();
// No music or sound bank load is running (the loader's query answers busy).
bool wsSoundLoadIdle();
// Loads music (both parts) and plays it on the first field handle.
void wsLoadMusic(u32 music, bool async);
void wsPlayFieldMusic(WSCSound* sound, u32 music);

// Model helpers on a character (nothing without a model).
void wsShowCharacter(object::CharacterObject* c, bool shown);
void wsPlaceCharacter(object::CharacterObject* c, const FixedVec3& position, const s32 rotation[3]);
void wsStartMotion(object::CharacterObject* c, u32 id, bool loop, s32 blend);
// Holds the model's motion on its frame, or lets it run again.
void wsPauseMotion(object::CharacterObject* c, bool pause);
bool wsMotionEnded(const object::CharacterObject* c);
// Strategies started on a character (the holder owns them).
void wsMoveOverFrames(object::CharacterObject* c, const FixedVec3& from, const FixedVec3& to, s32 frames);
void wsMoveBy(object::CharacterObject* c, const FixedVec3& offset, Fixed32 speed);
// A turn to face the point (rotation record {0, 0, angle, frames, 3, motions}); nothing when
// the direction is undefined.
void wsTurnToFace(object::CharacterObject* c, const FixedVec3& point, s32 frames, s32 turning = -1, s32 after = -1);
void wsTurnTo(object::CharacterObject* c, u16 yaw, s32 frames);
void wsFadeCharacter(object::CharacterObject* c, f32 alpha, f32 shadow, s32 frames, const char* alphaText,
                     const char* shadowText);
bool wsStrategyRunning(const object::CharacterObject* c, u32 kind);

}  // namespace world
