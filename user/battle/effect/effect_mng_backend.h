// The battle effect manager's backend over the scene's one effect manager and the effect
// archive it reads.
#pragma once

#include "user/battle/effect/effect_backend.h"

namespace eff {
// A forward declaration is enough because only a reference is stored here; the .cpp includes the
// full type to make the calls.
class CEffectMng;
}

namespace btl {

// Holds no effect state of its own, so two backends over the same manager would act on the same
// packages and handles.
class EffectMngBackend final : public EffectBackend {
public:
    // Binds the manager without starting it; initialize still has to be called with a scene.
    explicit EffectMngBackend(eff::CEffectMng& mng) : m_mng(mng) {}

    void initialize(ds::sys3d::Scene* scene) override;
    void terminate() override;
    void loadResident(u32 entry) override;
    void* loadByEntry(u32 entry) override;
    void* load(const char* name) override;
    void* loadAsync(const char* name) override;
    bool isLoading() const override;
    void unload(void* package) override;
    void unloadAll() override;
    s32 create(s16 package, s16 number) override;
    void destroy(u32 handle) override;
    bool isRunning(u32 handle) override;
    void setViewClip(u32 handle, bool on) override;
    void setPosition(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z) override;
    void setScale(u32 handle, Fixed32 x, Fixed32 y, Fixed32 z) override;
    bool setRotationMatrix(u32 handle, const FixedMatrix43& rotation) override;
    void update() override;
    void flush() override;

private:
    // Borrowed: the manager must outlive this backend, which never deletes it.
    eff::CEffectMng& m_mng;
};

}  // namespace btl
