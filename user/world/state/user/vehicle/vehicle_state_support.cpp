/*
 * Small helpers through which the vehicle states reach nodes, sound, fades, effects and
 * characters. The wsRequire functions stop the program with the caller's text when something is
 * absent, while wsPlayerCharacter and wsVehicleOfType leave that check to the caller. The move,
 * turn and fade helpers add a strategy to the character and return at once, so the movement
 * happens over later frames. A state starts one and then polls wsStrategyRunning, or wsMotionEnded
 * for a motion, before it goes on.
 */
#include "user/world/state/user/vehicle/vehicle_state_support.h"

#include "platform/base/panic.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/sound/ds_sound.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/utility/egs_utility.h"
#include "user/state/flags/flag_manager.h"
#include "user/world/object/character_models.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/vehicle_state_support";

// The node is found by name and cast without a type check, so T must be the class registered under
// that name. A null root ends in the same panic as an absent node.
template <typename T>
T* require(WorldStateContext* root, const char* name, const char* text)
{
    auto* node = root ? static_cast<T*>(root->wscFindNode(name)) : nullptr;
    if (!node) ORV_PANIC(kSrc, "%s", text);
    return node;
}
}  // namespace

WSCVehicle* wsRequireVehicleNode(WorldStateContext* root, const char* text)
{
    return require<WSCVehicle>(root, "vehicle", text);
}
WSCSound* wsRequireSoundNode(WorldStateContext* root, const char* text) { return require<WSCSound>(root, "sound", text); }
WSCMenu* wsRequireMenuNode(WorldStateContext* root, const char* text) { return require<WSCMenu>(root, "menu", text); }

object::CharacterObject* wsPlayerCharacter(WorldStateContext* root)
{
    if (!root) return nullptr;
    // The type id is checked by asMapObjectOf before the static_cast, so the result must be tested
    // for null before use.
    return static_cast<object::CharacterObject*>(
        object::asMapObjectOf(root->player, object::CharacterObject::classTypeId(), true));
}

object::CharacterObject* wsRequirePlayer(WorldStateContext* root, const char* text)
{
    object::CharacterObject* pc = wsPlayerCharacter(root);
    if (!pc) ORV_PANIC(kSrc, "%s", text);
    return pc;
}

object::VehicleObject* wsRequireRidingVehicle(WSCVehicle* node, const char* text)
{
    auto* v = static_cast<object::VehicleObject*>(object::asMapObjectOf(
        node ? node->wscGetRidingVehicle() : nullptr, object::VehicleObject::classTypeId(), true));
    if (!v) ORV_PANIC(kSrc, "%s", text);
    return v;
}

// Meant for vehicles that may be absent: a null node gives null instead of a panic.
object::VehicleObject* wsVehicleOfType(WSCVehicle* node, s32 type)
{
    if (!node) return nullptr;
    return static_cast<object::VehicleObject*>(
        object::asMapObjectOf(node->wscGetVehicleObject(type), object::VehicleObject::classTypeId(), true));
}

void wsShowEffect(s16 id, s16 variant, const FixedVec3& at)
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    const s32 handle = effects.createEffect(id, variant);
    // A negative handle means no effect was created. It must be caught before the cast, which
    // would turn it into a huge unsigned index.
    if (handle >= 0) effects.setEffectPosition(static_cast<u32>(handle), at.x, at.y, at.z);
}

// While one record has finished and the other has not, neither this nor wsBothFadedIn is true, so
// a state waiting on either keeps waiting.
bool wsBothFadedOut() { return dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut(); }
bool wsBothFadedIn() { return dgs::FadeRecord(0).isFadedIn() && dgs::FadeRecord(1).isFadedIn(); }
bool wsFlag0(s32 index) { return evt::FlagManager::isValid(0, index) && evt::FlagManager::isOn(0, index); }

void wsStopFieldMusic(WSCSound* sound, u32 frames)
{
    if (!sound) return;
    // Stops all the music entries of the node, although wsPlayFieldMusic starts music in the first
    // one alone.
    for (auto& bgm : sound->bgm) ds::snd::dssndStopBgm(&bgm, frames);
}

bool wsAnyFieldMusicPlaying(WSCSound* sound)
{
    if (!sound) return false;
    // One playing entry is enough. After a stop with a fade length, a state can poll this to learn
    // when the music has ended.
    for (auto& bgm : sound->bgm)
        if (ds::snd::dssndIsPlayingBgm(&bgm)) return true;
    return false;
}

void wsPopMusicHeap(u32 levels)
{
    // Undoes wsPushMusicHeap, so the levels popped should equal the levels pushed; popping more
    // would release states that belong to someone else.
    for (u32 i = 0; i < levels; ++i) ds::snd::dssndPopHeapBgm();
}

void wsPushMusicHeap(u32 levels)
{
    for (u32 i = 0; i < levels; ++i) ds::snd::dssndBgmHeap().pushState();
}

void wsPushEffectHeap() { ds::snd::dssndSeHeap().pushState(); }

bool wsSoundLoadIdle() { return !ds::snd::dssndIsLoaderIdle(); }

void wsLoadMusic(u32 music, bool async)
{
    // Both ways issue two loads. Even with async false the second one goes through the
    // asynchronous loader, so it may still be running when this returns.
    if (async) {
        ds::snd::dssndLoadBgmAsync(music, 2);
        ds::snd::dssndLoadBgmAsync(music, 1);
    } else {
        ds::snd::dssndLoadBgm(music, 3);
        ds::snd::dssndLoadBgmAsync(music, 2);
    }
}

void wsPlayFieldMusic(WSCSound* sound, u32 music)
{
    if (sound) ds::snd::dssndPlayBgm(&sound->bgm[0], &music);
}

void wsShowCharacter(object::CharacterObject* c, bool shown)
{
    if (c && c->modelIndex >= 0) object::characterModels().setHidden(c->modelIndex, !shown);
}

void wsPlaceCharacter(object::CharacterObject* c, const FixedVec3& position, const s32 rotation[3])
{
    if (!c) return;
    // The previous position is set as well, so the placement does not look like a movement. A
    // character without a model still gets its position and rotation stored.
    c->moSetPosition(position);
    c->previousPosition = position;
    for (int i = 0; i < 3; ++i) c->rotation[i] = rotation[i];
    if (c->modelIndex >= 0) {
        object::characterModels().setPosition(c->modelIndex, &position);
        // Has to follow the loop above, since it takes the angles from the rotation just stored.
        c->applyRotation();
    }
}

void wsStartMotion(object::CharacterObject* c, u32 id, bool loop, s32 blend)
{
    if (c && c->modelIndex >= 0) object::characterModels().startMotion(c->modelIndex, id, loop, blend);
}

void wsPauseMotion(object::CharacterObject* c, bool pause)
{
    if (c && c->modelIndex >= 0) object::characterModels().setMotionPause(c->modelIndex, pause);
}

bool wsMotionEnded(const object::CharacterObject* c)
{
    // No character or no model counts as ended, so a state waiting for the motion cannot hang on
    // it.
    return !c || c->modelIndex < 0 || object::characterModels().isMotionEnd(c->modelIndex);
}

void wsMoveOverFrames(object::CharacterObject* c, const FixedVec3& from, const FixedVec3& to, s32 frames)
{
    object::OSLinearMoveByFrame::Parameter p;
    p.start = from;
    p.end = to;
    p.frames = frames;
    // The strategy goes into a free slot of the holder. Unlike the show and motion helpers, this
    // one and the other strategy helpers do not test c, so the caller must pass a real character.
    c->strategies.add(new object::OSLinearMoveByFrame(c, p), object::StrategyHolder::kFirstFreeOfFour);
}

void wsMoveBy(object::CharacterObject* c, const FixedVec3& offset, Fixed32 speed)
{
    // The move starts from the position at the time of the call and is given as an offset and a
    // speed, so its duration follows from those two; wsMoveOverFrames fixes the frame count
    // instead.
    c->strategies.add(new object::OSLinearMoveFixedAndRelative(c, c->moGetPosition(), offset, speed),
                      object::StrategyHolder::kFirstFreeOfFour);
}

void wsTurnTo(object::CharacterObject* c, u16 yaw, s32 frames)
{
    object::OSRotationByFrame::Parameter p;
    // Fills in the defaults and so must come before the assignments, which it would otherwise
    // overwrite.
    object::OSRotationByFrame::initParameter(&p);
    p.y = yaw;
    p.frames = frames;
    p.direction = 3;
    c->strategies.add(new object::OSRotationByFrame(c, p), object::StrategyHolder::kFirstFreeOfFour);
}

void wsTurnToFace(object::CharacterObject* c, const FixedVec3& point, s32 frames, s32 turning, s32 after)
{
    u16 angle = 0;
    // When no angle can be worked out, no turn is added and the character keeps its yaw. A state
    // polling for the rotation then finds nothing started by this call and goes straight on.
    if (!egsAngleToPointChecked(&c->moGetPosition(), &point, &angle)) return;
    object::OSRotationByFrame::Parameter p;
    object::OSRotationByFrame::initParameter(&p);
    p.y = angle;
    p.frames = frames;
    p.direction = 3;
    // These two are what sets this apart from wsTurnTo, which leaves both motions at their
    // defaults.
    p.turningMotion = turning;
    p.afterMotion = after;
    c->strategies.add(new object::OSRotationByFrame(c, p), object::StrategyHolder::kFirstFreeOfFour);
}

void wsFadeCharacter(object::CharacterObject* c, f32 alpha, f32 shadow, s32 frames, const char* alphaText,
                     const char* shadowText)
{
    // The model's alpha and its shadow are faded by two separate strategies over the same number
    // of frames, so the call needs two free slots.
    auto* a = new object::OSAlphaFader(c, {alpha, frames});
    if (!a) ORV_PANIC(kSrc, "%s", alphaText);
    c->strategies.add(a, object::StrategyHolder::kFirstFreeOfFour);
    auto* s = new object::OSShadowTransparencyFader(c, {shadow, frames});
    if (!s) ORV_PANIC(kSrc, "%s", shadowText);
    c->strategies.add(s, object::StrategyHolder::kFirstFreeOfFour);
}

bool wsStrategyRunning(const object::CharacterObject* c, u32 kind)
{
    // Looks through all slots, so it does not matter which one the strategy was put in. A null
    // character counts as not running.
    return c && c->strategies.isRunning(kind, object::StrategyHolder::kAllSlots);
}

}  // namespace world
