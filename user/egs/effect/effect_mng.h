// The game's effect manager: one object every scene uses to load effect packages from
// /EFFECT.dat, start effects by id and variant, steer them through small handles (0-31) and
// run the effect library once per frame (update, then flush).
#pragma once

#include "efcfords/eld_ds_wrapper.h"
#include "efcfords/eld_server_qx3.h"
#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/file/ds_request_object.h"

namespace ds::sys3d {
class Scene;
}

namespace eff {

class CEffectMng {
public:
    static constexpr u32 kPackageSlots = 32;
    static constexpr u32 kEffectSlots = 32;
    static constexpr u32 kNameBytes = 6;
    static constexpr u16 kFreeId = 0xFFFF;
    static constexpr const char* kArchive = "/EFFECT.dat";

    struct EffectInstanceSlot {
        u8 active = 0;
        u16 effectId = kFreeId;
        u16 variant = kFreeId;
        eld::IObject* object = nullptr;
    };

    // Completion of an asynchronous package read: registers the package when it arrived.
    class EfpAsyncLoadNotify : public ds::fs::RequestObject::NotifyHandler {
    public:
        void notify(u32 failed) override;
        CEffectMng* owner = nullptr;
        u32 slot = 0;
        bool pending = false;  // a read into the slot's buffer is queued
    };

    CEffectMng();
    ~CEffectMng();
    CEffectMng(const CEffectMng&) = delete;
    CEffectMng& operator=(const CEffectMng&) = delete;

    static CEffectMng& instance();

    void initialize(ds::sys3d::Scene* scene);
    void terminate();
    void reset();

    void loadResident(u32 entryIndex);
    void* loadEfpByIndex(u32 entryIndex);
    // "Error non file efp" for a null name; the entry "<name>.lz" is read.
    void* loadEfp(const char* name);
    // As loadEfp, registered when the divided file loader has read it. A request the loader
    // refuses frees the slot and answers 0.
    void* loadEfpAsync(const char* name, u32 unused = 0);
    bool isLoading() const;
    u8 countLoaded() const;
    void unloadEfp(void* package);
    void unloadEfpByName(const char* name);
    void unloadLast();
    void unloadAll();

    s32 createEffect(s16 effectId, s16 variant);
    u32 destroyEffect(u32 slot);
    void destroyAllEffects();
    void setEffectPosition(u32 slot, Fixed32 x, Fixed32 y, Fixed32 z);
    void setEffectRotation(u32 slot, u32 x, u32 y, u32 z);
    void setEffectScale(u32 slot, Fixed32 x, Fixed32 y, Fixed32 z);
    void setEffectVisible(u32 slot, bool visible);
    bool isEffectVisible(u32 slot);
    void setEffectViewClip(u32 slot, bool on);
    void setEffectLoop(u32 slot, bool on);
    void pauseEffect(u32 slot, bool pause);
    bool isEffectActive(u32 slot) const;
    bool isEffectRunning(u32 slot);
    u32 getObjectCount() const;

    void update();
    void flush();

    eld::ServerQX3& server() { return server_; }
    const EffectInstanceSlot& slot(u32 i) const { return effects_[i]; }
    void* package(u32 i) const { return packages_[i].data; }
    const char* packageName(u32 i) const { return packages_[i].name; }

private:
    struct PackageSlot {
        u8* data = nullptr;  // null = free
        u32 size = 0;
        char name[kNameBytes] = {};
    };
    EffectInstanceSlot* live(u32 slot);
    s32 freePackageSlot() const;
    // Reads a compressed entry into an application-heap buffer; null on any failure.
    u8* readEntry(int index, u32* size);
    void* install(s32 slot, u8* data, u32 size);
    void freePackage(u32 slot);
    void clearEffects();
    void clearPackageSlots();

    PackageSlot packages_[kPackageSlots];
    EffectInstanceSlot effects_[kEffectSlots];
    ds::fs::CMassFile archive_;
    u8* resident_ = nullptr;
    EfpAsyncLoadNotify handlers_[kPackageSlots];
    eld::ServerQX3 server_;
    eld::DSGL gl_;
    eld::DSAllocator allocator_;
    eld::DSVramManager vram_;
};

}  // namespace eff
