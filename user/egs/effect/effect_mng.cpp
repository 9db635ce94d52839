/*
 * Ties package buffers, effect objects and the effect server together through two fixed slot
 * tables. A load reads an archive entry into a heap buffer, registers it with the server and
 * records it in a package slot. createEffect then asks the server for an object and returns its
 * index in the effect table as the handle, and update frees the handles of objects that have
 * ended. initialize has to come first, since it sets up the server and opens the archive; packages
 * are unloaded before terminate, which merely forgets their slots.
 */
#include "user/egs/effect/effect_mng.h"

#include <cstdio>
#include <cstring>

#include "efcfords/eld_manager.h"
#include "efcfords/eld_object.h"
#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/heap/ds_heap.h"

namespace eff {
namespace {
constexpr const char* kSource = "effect_mng";
}

CEffectMng::CEffectMng()
{
    for (u32 i = 0; i < kPackageSlots; ++i) {
        handlers_[i].owner = this;
        handlers_[i].slot = i;
    }
}

CEffectMng::~CEffectMng()
{
    if (!server_.isSetUp()) return;
    // A scene still running when the program ends has not unloaded its packages; the
    // manager is the last to know them, so it frees them rather than forget them.
    destroyAllEffects();
    // Has to run before terminate, which clears the package slots without releasing their buffers.
    unloadAll();
    terminate();
}

CEffectMng& CEffectMng::instance()
{
    static CEffectMng mng;
    return mng;
}

void CEffectMng::initialize(ds::sys3d::Scene* scene)
{
    server_.setup(&gl_, &allocator_, &vram_, scene);
    server_.destroyAllObjects();
    server_.unregisterAll();
    clearEffects();
    clearPackageSlots();
    // reset leaves the archive open, so a later initialize can find it open already.
    if (!archive_.isOpen()) archive_.open(kArchive);
}

void CEffectMng::terminate()
{
    // destroyEffect hands each object back to the server, so this must come before cleanup.
    destroyAllEffects();
    server_.destroyAllObjects();
    if (server_.isSetUp()) server_.cleanup();
    // Hosts unload their packages first; what is left is only forgotten.
    clearPackageSlots();
    if (resident_) ds::CHeap::free_app(resident_);
    resident_ = nullptr;
    if (archive_.isOpen()) archive_.close();
}

void CEffectMng::reset()
{
    // The handles are dropped without destroying their objects one by one, because the next call
    // removes all objects at once.
    clearEffects();
    server_.destroyAllObjects();
    clearPackageSlots();
    server_.unregisterAll();
}

// The index is signed so that a failed name lookup, passed on as a negative number, is refused
// here. *size is written only on success, and the caller then owns the buffer.
u8* CEffectMng::readEntry(int index, u32* size)
{
    if (!archive_.isOpen() || index < 0 || static_cast<u32>(index) >= archive_.getEntryCount()) return nullptr;
    ds::CompressInfo info = {};
    ds::MassArchiver archiver;
    if (archiver.prepare(&info, &archive_, index) != ds::ARCHIVER_OK || info.size == 0) return nullptr;
    auto* data = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    // Any answer but ARCHIVER_FINISHED counts as failure, so a partly filled buffer is freed and
    // not returned.
    if (archiver.extract(data, info.size) != ds::ARCHIVER_FINISHED) {
        archiver.close();
        ds::CHeap::free_app(data);
        return nullptr;
    }
    archiver.close();
    *size = info.size;
    return data;
}

void CEffectMng::loadResident(u32 entryIndex)
{
    if (resident_) {
        // The server lets go of the old table before its memory is freed; otherwise it would be
        // left with a pointer into a freed block.
        server_.setResidentTable(nullptr, 0);
        ds::CHeap::free_app(resident_);
        resident_ = nullptr;
    }
    u32 size = 0;
    resident_ = readEntry(static_cast<int>(entryIndex), &size);
    if (resident_ && !server_.setResidentTable(resident_, size)) {
        ds::CHeap::free_app(resident_);
        resident_ = nullptr;
    }
    // A table that is there but cannot be read or used is damage: the effects it lists are
    // then not shown, and one line says which entry.
    if (!resident_ && archive_.isOpen() && entryIndex < archive_.getEntryCount())
        std::fprintf(stderr, "%s entry %u: damaged resident effect table, not used\n", archive_.baseName(), entryIndex);
}

s32 CEffectMng::freePackageSlot() const
{
    for (u32 i = 0; i < kPackageSlots; ++i)
        if (!packages_[i].data) return static_cast<s32>(i);
    return -1;
}

// Takes over data: when registration fails the buffer is freed here, so after a null return the
// caller must neither use nor free it. The slot is written only on success and stays free
// otherwise.
void* CEffectMng::install(s32 slot, u8* data, u32 size)
{
    // A package that does not hold together is refused: it is not kept.
    if (!server_.registerEfp(data, size)) {
        ds::CHeap::free_app(data);
        return nullptr;
    }
    // From here on the buffer is given up through releaseBlock, not through free_app.
    server_.retainBlock(data, size);
    packages_[slot].data = data;
    packages_[slot].size = size;
    // A package loaded by index keeps this empty name, so it is normally unloaded by pointer or
    // slot.
    std::memset(packages_[slot].name, 0, kNameBytes);
    return data;
}

void* CEffectMng::loadEfpByIndex(u32 entryIndex)
{
    // The slot is found before anything is read, so a full table costs no file access and leaves
    // no buffer to free.
    const s32 slot = freePackageSlot();
    if (slot < 0) return nullptr;
    u32 size = 0;
    u8* data = readEntry(static_cast<int>(entryIndex), &size);
    return data ? install(slot, data, size) : nullptr;
}

void* CEffectMng::loadEfp(const char* name)
{
    if (!name) ORV_PANIC(kSource, "Error non file efp");
    const s32 slot = freePackageSlot();
    if (slot < 0) return nullptr;
    char entry[64];
    std::snprintf(entry, sizeof(entry), "%s.lz", name);
    u32 size = 0;
    // A closed archive passes -1, which readEntry refuses, so both cases end in the same null
    // return.
    u8* data = readEntry(archive_.isOpen() ? archive_.getIndex(entry) : -1, &size);
    if (!data || !install(slot, data, size)) return nullptr;
    // At most four characters are stored in the six zeroed bytes, so the name stays terminated:
    // "ef01" is followed by two zeros. unloadEfpByName compares with this stored form.
    std::strncpy(packages_[slot].name, name, 4);
    return data;
}

// Claims the slot and buffer at once and returns the pointer before the data has arrived. The
// package can be used only after notify has registered it.
void* CEffectMng::loadEfpAsync(const char* name, u32)
{
    if (!name) ORV_PANIC(kSource, "Error non file efp");
    const s32 slot = freePackageSlot();
    if (slot < 0 || !archive_.isOpen()) return nullptr;
    char entry[64];
    std::snprintf(entry, sizeof(entry), "%s.lz", name);
    const int index = archive_.getIndex(entry);
    if (index < 0) return nullptr;
    ds::CompressInfo info = {};
    {
        // This archiver serves only to learn the size the buffer needs; the divided loader does
        // the reading later.
        ds::MassArchiver archiver;
        if (archiver.prepare(&info, &archive_, index) != ds::ARCHIVER_OK || info.size == 0) return nullptr;
        archiver.close();
    }
    auto* data = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    // Retained before the read is queued, so that a refusal below and a later unload can both give
    // the buffer back with releaseBlock, registered or not.
    server_.retainBlock(data, info.size);
    packages_[slot].data = data;
    packages_[slot].size = info.size;
    std::memset(packages_[slot].name, 0, kNameBytes);
    std::strncpy(packages_[slot].name, name, 4);
    ds::fs::RequestObject request(data, &archive_, index, info.size, 1, &handlers_[slot]);
    // Set before the request is added: if notify ran inside addRequest, setting it afterwards
    // would leave the slot marked as pending for good.
    handlers_[slot].pending = true;
    if (ds::g_FileDivideLoader.addRequest(&request) == 0) {
        handlers_[slot].pending = false;
        // Refused: nothing would ever register the buffer, so the slot is given back.
        server_.releaseBlock(data);
        packages_[slot] = PackageSlot{};
        return nullptr;
    }
    return data;
}

void CEffectMng::EfpAsyncLoadNotify::notify(u32 failed)
{
    pending = false;
    PackageSlot& p = owner->packages_[slot];
    // After a failed read the slot stays taken but unregistered until it is unloaded. data is null
    // when the slot was cleared while the read was queued.
    if (failed || !p.data) return;
    // A package that does not hold together stays unregistered; its slot is freed by unload.
    owner->server_.registerEfp(p.data, p.size);
}

bool CEffectMng::isLoading() const
{
    // Asks the shared loader as a whole, so reads queued there by other code count as well.
    return ds::g_FileDivideLoader.exists() && !ds::g_FileDivideLoader.isIdle();
}

// Counts taken slots, including those whose read is still queued or has failed.
u8 CEffectMng::countLoaded() const
{
    u8 n = 0;
    for (const PackageSlot& p : packages_)
        if (p.data) ++n;
    return n;
}

void CEffectMng::freePackage(u32 slot)
{
    // A read still queued would land in the freed buffer: the loader finishes it first.
    if (handlers_[slot].pending && ds::g_FileDivideLoader.exists()) ds::g_FileDivideLoader.flush();
    // Looked at after the flush, because notify may have registered the package only then.
    PackageSlot& p = packages_[slot];
    if (!p.data) return;
    // Unregistered before the block is released, so the server no longer lists a package whose
    // memory may go.
    server_.unregisterEfp(p.data);
    // Objects built from the package keep its memory until the last of them is gone.
    server_.releaseBlock(p.data);
    p = PackageSlot{};
}

void CEffectMng::unloadEfp(void* package)
{
    if (!package) return;
    for (u32 i = 0; i < kPackageSlots; ++i)
        if (packages_[i].data == package) {
            freePackage(i);
            return;
        }
}

void CEffectMng::unloadEfpByName(const char* name)
{
    if (!name) return;
    for (u32 i = 0; i < kPackageSlots; ++i)
        if (packages_[i].data && std::strcmp(packages_[i].name, name) == 0) {
            freePackage(i);
            return;
        }
}

// Takes the highest taken slot, which need not be the newest package: with slots 0 to 2 taken,
// unloading 0 and loading again fills slot 0, yet this call still unloads slot 2.
void CEffectMng::unloadLast()
{
    for (u32 i = kPackageSlots; i-- > 0;)
        if (packages_[i].data) {
            freePackage(i);
            return;
        }
}

void CEffectMng::unloadAll()
{
    for (u32 i = 0; i < kPackageSlots; ++i) freePackage(i);
}

s32 CEffectMng::createEffect(s16 effectId, s16 variant)
{
    for (u32 i = 0; i < kEffectSlots; ++i) {
        if (effects_[i].active) continue;
        // The id is sign-extended for the server but kept as 16 bits in the slot: -1 is passed as
        // 0xFFFFFFFF and stored as 0xFFFF. When no object comes back, the slot stays free.
        eld::IObject* o = server_.createObject(static_cast<u32>(static_cast<s32>(effectId)), variant);
        if (!o) return -1;
        effects_[i] = {1, static_cast<u16>(effectId), static_cast<u16>(variant), o};
        return static_cast<s32>(i);
    }
    return -1;
}

// Returns the slot number in every case, so the result does not tell whether anything was
// destroyed. createEffect may hand a freed handle out again, so its holder must drop it.
u32 CEffectMng::destroyEffect(u32 slot)
{
    if (slot >= kEffectSlots) return slot;
    if (effects_[slot].object) server_.destroyObject(effects_[slot].object);
    effects_[slot] = EffectInstanceSlot{};
    return slot;
}

void CEffectMng::destroyAllEffects()
{
    for (u32 i = 0; i < kEffectSlots; ++i) destroyEffect(i);
}

// The common guard of the setters and queries below: a handle that is out of range or free gives
// null, and the call then does nothing or answers false.
CEffectMng::EffectInstanceSlot* CEffectMng::live(u32 slot)
{
    if (slot >= kEffectSlots || !effects_[slot].active || !effects_[slot].object) return nullptr;
    return &effects_[slot];
}

void CEffectMng::setEffectPosition(u32 slot, Fixed32 x, Fixed32 y, Fixed32 z)
{
    if (auto* s = live(slot)) s->object->setPosition(&x, &y, &z);
}

void CEffectMng::setEffectRotation(u32 slot, u32 x, u32 y, u32 z)
{
    const u32 angles[3] = {x, y, z};
    if (auto* s = live(slot)) s->object->setRotation(angles);
}

void CEffectMng::setEffectScale(u32 slot, Fixed32 x, Fixed32 y, Fixed32 z)
{
    if (auto* s = live(slot)) s->object->setScale(&x, &y, &z);
}

void CEffectMng::setEffectVisible(u32 slot, bool visible)
{
    if (auto* s = live(slot)) s->object->setVisible(visible);
}

bool CEffectMng::isEffectVisible(u32 slot)
{
    auto* s = live(slot);
    return s && s->object->isVisible();
}

void CEffectMng::setEffectViewClip(u32 slot, bool on)
{
    if (auto* s = live(slot)) s->object->setViewClip(on);
}

void CEffectMng::setEffectLoop(u32 slot, bool on)
{
    if (auto* s = live(slot)) s->object->setLoop(on);
}

void CEffectMng::pauseEffect(u32 slot, bool pause)
{
    auto* s = live(slot);
    if (!s) return;
    if (pause) s->object->pause();
    else s->object->resume();
}

bool CEffectMng::isEffectActive(u32 slot) const { return slot < kEffectSlots && effects_[slot].active != 0; }

// Asks the object itself, while isEffectActive asks only whether the slot is taken. The two can
// differ between the end of an effect and the update that frees its slot.
bool CEffectMng::isEffectRunning(u32 slot)
{
    auto* s = live(slot);
    return s && s->object->isActive();
}

u32 CEffectMng::getObjectCount() const { return server_.getObjectCount(); }

void CEffectMng::update()
{
    server_.update();
    // Checked after the server's step, so an effect that ends in this step gives its handle back
    // in the same call.
    for (u32 i = 0; i < kEffectSlots; ++i)
        if (auto* s = live(i); s && !s->object->isActive()) destroyEffect(i);
}

void CEffectMng::flush() { server_.processCommands(); }

// Forgets handles without destroying their objects, so callers pair it with destroyAllObjects.
void CEffectMng::clearEffects()
{
    for (EffectInstanceSlot& s : effects_) s = EffectInstanceSlot{};
}

void CEffectMng::clearPackageSlots()
{
    for (PackageSlot& p : packages_) p = PackageSlot{};
}

}  // namespace eff
