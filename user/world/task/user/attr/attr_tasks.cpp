/*
 * Plays sounds and emits effects while the player stands on a given kind of ground. Each task
 * compares its own ground kind with attrGroundKind's answer for the player, and subclasses add a
 * movement condition or a rule for entering and leaving. Tasks link a node of their own into one
 * of two global lists, which lets resumeAll, pauseAll and deleteAll reach them as a group. Output
 * goes through two replaceable function pointers, and setting either to null brings the default
 * back.
 */
#include "user/world/task/user/attr/attr_tasks.h"

#include "platform/base/panic.h"
#include "system/ds/sound/ds_sound.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/object/character_object.h"
#include "user/world/param/map_parameter.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/task/user/attr/attr_tasks";
// The ground kind is read from the battle-map row taken as 25 values.
constexpr s32 kGroundKindValues = 25;

ds::SLBaseList g_effects;
ds::SLBaseList g_sounds;

void emitEffect(u16 effectId, u16 effectSub, const FixedVec3& at)
{
    eff::CEffectMng& effects = eff::CEffectMng::instance();
    const s32 slot = effects.createEffect(static_cast<s16>(effectId), static_cast<s16>(effectSub));
    // A negative slot means no effect was created, so there is nothing to position.
    if (slot >= 0) effects.setEffectPosition(static_cast<u32>(slot), at.x, at.y, at.z);
}

// A one-shot sound through a handle of its own. This mixer has no pan for effects, so the
// pan is not applied.
void playSound(s32 archive, s32 index, s8 volume, s8)
{
    // Static, so it outlives both the call and the task that asked for the sound; all default
    // plays share it.
    static ds::snd::SeHandle handle;
    ds::snd::dssndPlaySE(&handle, static_cast<u32>(archive), static_cast<u32>(index), volume);
}

WTAttrEffect::Emitter g_emitter = emitEffect;
WTAttrSE::Player g_player = playSound;

// Each task of a list in turn; the next node is read first, so the call may unlink.
template <typename T, typename F>
void forEach(ds::SLBaseList& list, F f)
{
    for (ds::SLNode* n = list.head(); n;) {
        // deleteAll depends on this: the node is a member of the task being deleted, so n must not
        // be read after the call.
        ds::SLNode* next = n->next;
        f(static_cast<T*>(n->data));
        n = next;
    }
}
}  // namespace

// Gives -1 for a null player or an area attribute outside 0 to 24; otherwise the attribute picks
// one value from row 0 of the battle map.
s32 attrGroundKind(const object::PCObject* player)
{
    if (!player || player->areaAttribute < 0 || player->areaAttribute >= kGroundKindValues) return -1;
    return MapParameter::instance().mpBattleMapValue(0, static_cast<u32>(player->areaAttribute));
}

// ---- effects

WTAttrEffect::WTAttrEffect(const AttrEffectParams& p)
    : WorldTask(p.name), m_player(p.player), m_groundKind(p.groundKind), m_offset(p.offset), m_effectId(p.effectId),
      m_effectSub(p.effectSub), m_interval(p.interval)
{
    // forEach casts this pointer straight back to the task type, so each list may hold only its
    // own family of tasks.
    m_node.data = this;
    g_effects.insert(nullptr, &m_node, 1);
}

WTAttrEffect::~WTAttrEffect() { g_effects.erase(&m_node); }

void WTAttrEffect::setEmitter(Emitter emitter) { g_emitter = emitter ? emitter : emitEffect; }

void WTAttrEffect::wtUpdateTask()
{
    // With an interval of 3 the next three updates leave 2, 1 and 0 and return, and the fourth
    // reaches -1 and acts, so the period is the interval plus one.
    if (--m_countdown >= 0) return;
    if (m_player && attrGroundKind(m_player) == m_groundKind && movementHolds(m_player->moveFlags)) {
        FixedVec3 at;
        VectorAdd(&m_player->moGetPosition(), &m_offset, &at);
        g_emitter(static_cast<u16>(m_effectId), static_cast<u16>(m_effectSub), at);
    }
    // Restarts even when the ground or movement did not match, so a player who steps onto the
    // ground waits out the rest of the current count.
    m_countdown = m_interval;
}

void WTAttrEffect::resumeAll() { forEach<WTAttrEffect>(g_effects, [](WTAttrEffect* t) { wtResume(t); }); }
void WTAttrEffect::pauseAll() { forEach<WTAttrEffect>(g_effects, [](WTAttrEffect* t) { wtPause(t); }); }
void WTAttrEffect::deleteAll() { forEach<WTAttrEffect>(g_effects, [](WTAttrEffect* t) { delete t; }); }
u32 WTAttrEffect::count() { return g_effects.count(); }

namespace {
constexpr u32 kMoving = object::PCObject::kMoveMoving;
constexpr u32 kDashing = object::PCObject::kMoveDashing;
}  // namespace

// The three conditions exclude one another, so at most one of these tasks emits for a given state.
// Dashing without moving satisfies none of them.
bool WTAlarmRunningAttrEffect::movementHolds(u32 f) const { return (f & kMoving) && (f & kDashing); }
bool WTAlarmWalkingAttrEffect::movementHolds(u32 f) const { return (f & kMoving) && !(f & kDashing); }
bool WTAlarmWaitingAttrEffect::movementHolds(u32 f) const { return !(f & kMoving) && !(f & kDashing); }

// ---- sounds

WTAttrSE::WTAttrSE(const AttrSEParams& p)
    : WorldTask(p.name), m_player(p.player), m_groundKind(p.groundKind), m_soundArchive(p.soundArchive),
      m_soundIndex(p.soundIndex), m_volume(p.volume), m_pan(p.pan), m_interval(p.interval)
{
    m_node.data = this;
    g_sounds.insert(nullptr, &m_node, 1);
}

WTAttrSE::~WTAttrSE() { g_sounds.erase(&m_node); }

void WTAttrSE::setPlayer(Player player) { g_player = player ? player : playSound; }

bool WTAttrSE::matches() const { return m_player && attrGroundKind(m_player) == m_groundKind; }
void WTAttrSE::play() const { g_player(m_soundArchive, m_soundIndex, m_volume, m_pan); }

void WTAttrSE::resumeAll() { forEach<WTAttrSE>(g_sounds, [](WTAttrSE* t) { wtResume(t); }); }
void WTAttrSE::pauseAll() { forEach<WTAttrSE>(g_sounds, [](WTAttrSE* t) { wtPause(t); }); }
void WTAttrSE::deleteAll() { forEach<WTAttrSE>(g_sounds, [](WTAttrSE* t) { delete t; }); }
u32 WTAttrSE::count() { return g_sounds.count(); }

void WTActionMovingAttrSE::wtUpdateTask()
{
    if (--m_countdown >= 0) return;
    // Dashing is not looked at, so walking and running sound alike here.
    if (matches() && (m_player->moveFlags & kMoving)) play();
    m_countdown = m_interval;
}

WTAlarmAttrSE::WTAlarmAttrSE(const AttrSEParams& p) : WTAttrSE(p)
{
    // The base class takes a null player and just never matches; the alarm tasks make it fatal at
    // creation.
    if (!p.player) ORV_PANIC(kSrc, "Pointer must not be NULL (pc_)");
}

void WTAlarmAttrSE::wtUpdateTask()
{
    if (!matches()) {
        m_inside = 0;
        return;
    }
    // Entering the ground sounds at once and starts the count. Leaving clears m_inside, so coming
    // back sounds at once again whatever the count was.
    if (!m_inside) {
        play();
        m_countdown = m_interval;
        m_inside = 1;
        return;
    }
    // Unlike the countdown of the moving sound, this one acts on reaching 0: an interval of 3
    // repeats on every third update, and 0 or 1 on each update.
    if (--m_countdown < 1) {
        play();
        m_countdown = m_interval;
    }
}

WTTrapAttrSE::WTTrapAttrSE(const AttrSEParams& p) : WTAttrSE(p)
{
    if (!p.player) ORV_PANIC(kSrc, "Pointer must not be NULL (pc_)");
}

void WTTrapInAttrSE::wtUpdateTask()
{
    if (!matches()) {
        m_inside = 0;
        return;
    }
    // One sound for each entry: m_inside stays set while the player remains, and only an update
    // off the ground re-arms it.
    if (!m_inside) {
        play();
        m_inside = 1;
    }
}

void WTTrapOutAttrSE::wtUpdateTask()
{
    if (matches()) {
        m_inside = 1;
        return;
    }
    // Sounds on the first update after a matching one, then stays silent until a match sets
    // m_inside again.
    if (m_inside) {
        play();
        m_inside = 0;
    }
}

}  // namespace world
