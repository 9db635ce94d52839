/*
 * Forwards the battle's effect calls to the scene's effect manager, held by reference, so loading,
 * handles and the per-frame passes stay in that one object. Rotation is the exception: it is given
 * straight to the effect object in the handle's slot, so that path does its own range and null
 * checks.
 */
#include "user/battle/effect/effect_mng_backend.h"

#include "efcfords/eld_object.h"
#include "user/egs/effect/effect_mng.h"

namespace btl {

void EffectMngBackend::initialize(ds::sys3d::Scene* scene) { m_mng.initialize(scene); }
void EffectMngBackend::terminate() { m_mng.terminate(); }
void EffectMngBackend::loadResident(u32 entry) { m_mng.loadResident(entry); }
void* EffectMngBackend::loadByEntry(u32 entry) { return m_mng.loadEfpByIndex(entry); }
void* EffectMngBackend::load(const char* name) { return m_mng.loadEfp(name); }
void* EffectMngBackend::loadAsync(const char* name) { return m_mng.loadEfpAsync(name, 0); }
bool EffectMngBackend::isLoading() const { return m_mng.isLoading(); }
void EffectMngBackend::unload(void* package) { m_mng.unloadEfp(package); }
void EffectMngBackend::unloadAll() { m_mng.unloadAll(); }
s32 EffectMngBackend::create(s16 package, s16 number) { return m_mng.createEffect(package, number); }
void EffectMngBackend::destroy(u32 handle) { m_mng.destroyEffect(handle); }
bool EffectMngBackend::isRunning(u32 handle) { return m_mng.isEffectRunning(handle); }
void EffectMngBackend::setViewClip(u32 handle, bool on) { m_mng.setEffectViewClip(handle, on); }

void EffectMngBackend::setPosition(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z)
{
    m_mng.setEffectPosition(handle, x, y, z);
}

void EffectMngBackend::setScale(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z)
{
    m_mng.setEffectScale(handle, x, y, z);
}

bool EffectMngBackend::setRotationMatrix(u32 handle, const FixedMatrix43& rotation)
{
    // The handle is unsigned, so a -1 from a failed create arrives as 0xFFFFFFFF and is turned
    // away here before it can index the slots.
    if (handle >= eff::CEffectMng::kEffectSlots) return false;
    eld::IObject* object = m_mng.slot(handle).object;
    // A slot can be without an effect object; the caller then gets false and no rotation is
    // applied.
    if (!object) return false;
    object->setRotation(&rotation);
    return true;
}

void EffectMngBackend::update() { m_mng.update(); }
void EffectMngBackend::flush() { m_mng.flush(); }

}  // namespace btl
