/*
 * Tracks the effect instances and numbered packages a battle has started on top of an
 * EffectBackend. Both sit in packed arrays with a count, where a removed record is replaced by the
 * last one, so order is not kept. The backend is set up by initialize before anything is loaded or
 * created, update drops instances that have ended, and terminate releases the rest. Other code
 * holds plain integer handles, which destroy ignores once they have no record.
 */
#include "user/battle/effect/battle_effect.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "user/battle/effect/effect_backend.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_effect";
constexpr const char* kUtilSrc = "SYSTEM/DS/UTILITY/ds_util";
// Owns nothing. The destructor clears it only if it still points to the dying object, so a manager
// installed later stays reachable.
BattleEffect* g_instance = nullptr;
}  // namespace

BattleEffect::BattleEffect(EffectBackend& backend) : m_backend(backend) {}

BattleEffect::~BattleEffect()
{
    if (g_instance == this) g_instance = nullptr;
}

BattleEffect* BattleEffect::instance() { return g_instance; }

void BattleEffect::install(BattleEffect* effects) { g_instance = effects; }

void BattleEffect::initialize(ds::sys3d::Scene* scene, s32 encounter)
{
    m_backend.initialize(scene);
    m_backend.loadResident(kResidentEntry);
    m_liveCount = 0;
    m_packageCount = 0;
    // Packages loaded by entry get no record in m_packages, so destroyAllAndUnload leaves them
    // loaded; terminate releases them through unloadAll.
    for (u32 entry : kBattleEntries) m_backend.loadByEntry(entry);
    if (encounter == kFinalEncounters[0] || encounter == kFinalEncounters[1]) m_backend.loadByEntry(kFinalBattleEntry);
}

void BattleEffect::terminate()
{
    // Instances go first, while the backend is still up to destroy them. The package records can
    // then be dropped without single unloads, as unloadAll follows.
    destroyAll();
    m_packageCount = 0;
    m_backend.unloadAll();  // the battle's entry packages too
    m_backend.terminate();
}

void BattleEffect::update()
{
    // Advancing first lets an effect that ends in this step be released in the same call.
    m_backend.update();
    u32 i = 0;
    while (i < m_liveCount) {
        if (!m_backend.isRunning(m_live[i])) {
            m_backend.destroy(m_live[i]);
            removeLive(i);  // the last record moved here: look at this place again
        } else {
            ++i;
        }
    }
}

void BattleEffect::flush() { m_backend.flush(); }

void* BattleEffect::load(s32 number, bool async)
{
    // A recorded number returns here, whatever async says, so its file is not requested again. A
    // new number 7 becomes e007.efp.
    if (void* data = findPackage(number)) return data;
    char name[16];
    std::snprintf(name, sizeof name, "e%03d.efp", number);
    void* data = async ? m_backend.loadAsync(name) : m_backend.load(name);
    if (!data) OS_PanicHalt(kSrc, 169, "loading failed efp.");
    if (m_packageCount >= kMaxPackages) OS_PanicHalt(kUtilSrc, __LINE__, "vector size over.");
    m_packages[m_packageCount++] = {static_cast<u32>(number), data};
    return data;
}

void BattleEffect::unload(void* data)
{
    m_backend.unload(data);
    for (u32 i = 0; i < m_packageCount; ++i) {
        if (m_packages[i].data == data) {
            removePackage(i);
            return;
        }
    }
}

void* BattleEffect::findPackage(s32 number) const
{
    for (u32 i = 0; i < m_packageCount; ++i) {
        if (m_packages[i].number == static_cast<u32>(number)) return m_packages[i].data;
    }
    return nullptr;
}

s32 BattleEffect::create(s16 package, s16 number)
{
    // Checked before the backend creates anything, so a new instance has room for its record.
    if (m_liveCount >= kMaxLive) OS_PanicHalt(kSrc, 262, "managing effect index over.");
    const s32 handle = m_backend.create(package, number);
    if (handle < 0) return kNoHandle;
    m_live[m_liveCount++] = static_cast<u32>(handle);
    m_backend.setViewClip(static_cast<u32>(handle), false);
    return handle;
}

void BattleEffect::destroy(s32 handle)
{
    const s32 i = findLive(handle);
    if (i < 0) return;
    m_backend.destroy(static_cast<u32>(handle));
    removeLive(static_cast<u32>(i));
}

// Works from the end, so each removal just shortens the list. Recorded handles are non-negative,
// so destroy finds each one and the loop ends.
void BattleEffect::destroyAll()
{
    while (m_liveCount > 0) destroy(static_cast<s32>(m_live[m_liveCount - 1]));
}

void BattleEffect::destroyAllAndUnload()
{
    destroyAll();
    while (m_packageCount > 0) unload(m_packages[m_packageCount - 1].data);
}

bool BattleEffect::isAlive(s32 handle) const { return findLive(handle) >= 0; }

bool BattleEffect::isRunning(s32 handle) const
{
    // Asks the backend directly, so unlike isAlive it needs no record here.
    return handle >= 0 && m_backend.isRunning(static_cast<u32>(handle));
}

bool BattleEffect::anyRunning() const
{
    for (u32 i = 0; i < m_liveCount; ++i) {
        if (m_backend.isRunning(m_live[i])) return true;
    }
    return false;
}

bool BattleEffect::isLoadPending() const { return m_backend.isLoading(); }

void BattleEffect::setPosition(s32 handle, Fixed32 x, Fixed32 y, Fixed32 z)
{
    if (handle >= 0) m_backend.setPosition(static_cast<u32>(handle), x, y, z);
}

void BattleEffect::setScale(s32 handle, Fixed32 x, Fixed32 y, Fixed32 z)
{
    if (handle >= 0) m_backend.setScale(static_cast<u32>(handle), x, y, z);
}

bool BattleEffect::setRotationY(s32 handle, AngleIndex angle)
{
    if (!isAlive(handle)) return false;
    const Fixed32 s = AngleSin(angle);
    const Fixed32 c = AngleCos(angle);
    // Starts from zeros, so only the five terms of the turn are set. 4096 is 1.0 in 20.12 and
    // keeps y unchanged; angle 0 gives the identity.
    FixedMatrix43 m{};
    m.m[0][0] = c;
    m.m[0][2] = -s;
    m.m[1][1] = 4096;
    m.m[2][0] = s;
    m.m[2][2] = c;
    return m_backend.setRotationMatrix(static_cast<u32>(handle), m);
}

s32 BattleEffect::findLive(s32 handle) const
{
    if (handle < 0) return -1;
    for (u32 i = 0; i < m_liveCount; ++i) {
        if (m_live[i] == static_cast<u32>(handle)) return static_cast<s32>(i);
    }
    return -1;
}

void BattleEffect::removeLive(u32 index)
{
    // With four records, removing index 1 puts record 3 there and leaves three. The list must not
    // be empty, as the unsigned count would wrap.
    m_live[index] = m_live[--m_liveCount];
}

void BattleEffect::removePackage(u32 index)
{
    m_packages[index] = m_packages[--m_packageCount];
}

}  // namespace btl
