/*
 * Loads compressed files into numbered slots over several frames and turns two of them into an
 * event stage. load() gives the loader the slot itself as completion handler, and notify() later
 * moves it from kLoading to kLoaded or kFailed. file() hands data out only in kLoaded, so
 * buildEventStageFromSlots() treats a pending or failed slot as a missing file; wait for both
 * loads to end before calling it.
 */
#include "user/event/main/cutscene_file_slots.h"

#include <cstdio>
#include <cstring>

#include "platform/base/byte_span.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/file/ds_file_divide_loader.h"
#include "system/ds/sys3d/model/ds_sys3d_nmdp.h"
#include "user/egs/stage_mng.h"

namespace evt {
namespace {
constexpr u32 kCompressed = 1;
constexpr const char* kModelFormat = "/MAP/MODEL/EVENT/%s.nmdp.lz";
constexpr const char* kAnimFormat = "/MAP/AMINATION/EVENT/%s.namp.lz";
// The animation set header the stage's loader reads in full, its signature and version.
constexpr u32 kAnimHeaderBytes = 56;
constexpr u32 kAnimVersion = 0x1000;
// A stage is one model.
constexpr u32 kStageModels = 1;
}  // namespace

void CutsceneFileSlots::Slot::notify(u32 failed)
{
    state = failed ? kFailed : kLoaded;
    // The state stays kFailed after the data is dropped, so a caller can tell a failed load from
    // an empty slot.
    if (failed) data.release();
}

CutsceneFileSlots::~CutsceneFileSlots() { releaseAll(); }

bool CutsceneFileSlots::load(const char* name, u32 slot)
{
    if (slot >= kSlotCount || name == nullptr) return false;
    // A name that would fill the buffer with no room for its terminator is refused, not shortened,
    // since a cut name would point at another file.
    if (strnlen(name, ds::fs::RequestObject::kNameSize) >= ds::fs::RequestObject::kNameSize) return false;
    release(slot);
    Slot& s = m_slots[slot];
    // State and name are set before the request, so a completion finds the slot prepared and its
    // result is not overwritten here.
    s.state = kLoading;
    std::snprintf(s.name, sizeof s.name, "%s", name);
    if (!s.data.loadAsync(name, kCompressed, &s)) {
        s.state = kEmpty;
        return false;
    }
    return true;
}

ds::CFileData* CutsceneFileSlots::file(u32 slot)
{
    if (slot >= kSlotCount || m_slots[slot].state != kLoaded || m_slots[slot].data.data() == nullptr) return nullptr;
    return &m_slots[slot].data;
}

void CutsceneFileSlots::release(u32 slot)
{
    if (slot >= kSlotCount) return;
    Slot& s = m_slots[slot];
    // The flush must precede the reset below: notify() writes the state and may release the data.
    if (s.state == kLoading) ds::g_FileDivideLoader.flush();
    s.data.release();
    s.state = kEmpty;
    s.name[0] = 0;
}

void CutsceneFileSlots::releaseAll()
{
    for (u32 i = 0; i < kSlotCount; ++i) release(i);
}

bool eventStageFilePaths(const char* name, char* model, char* anim)
{
    model[0] = 0;
    anim[0] = 0;
    if (name == nullptr || name[0] == 0) return false;
    // Counting stops at 19, enough to tell that a name is too long. With 18 characters the
    // animation path takes 21 + 18 + 8 = 47 bytes, and its terminator fills the 48-byte buffer.
    const std::size_t length = strnlen(name, kEventStageNameMax + 1);
    if (length > kEventStageNameMax) return false;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return false;
    std::snprintf(model, kEventStagePathBytes, kModelFormat, name);
    std::snprintf(anim, kEventStagePathBytes, kAnimFormat, name);
    return true;
}

bool eventStageModelUsable(void* data, u32 size)
{
    using namespace ds::sys3d;
    const ByteSpan file(data, size);
    if (!nmdp::HasSignature(file) || nmdp::Version(file) != nmdp::kVersion) return false;
    if (nmdp::ModelCount(file) != kStageModels) return false;
    const ByteSpan res = nmdp::Resource(file);
    G3dFile* g3d = Emu3dOpenFile(const_cast<u8*>(res.data), res.size, "event stage check");
    // The resource is opened only as a trial; the answer is taken before the close because the
    // model lookup needs the open file.
    const bool ok = g3d && Emu3dGetMdlByIdx(g3d, 0);
    Emu3dCloseFile(g3d);
    return ok;
}

bool eventStageAnimUsable(const void* data, u32 size)
{
    const ByteSpan file(data, size);
    u32 version = 0;
    // The size test comes first so that a short file is not read past its end.
    if (size < kAnimHeaderBytes || std::memcmp(data, "NAMP", 4) != 0) return false;
    return file.readU32(4, version) && version == kAnimVersion;
}

s32 buildEventStageFromSlots(CutsceneFileSlots& slots)
{
    using Slots = CutsceneFileSlots;
    ds::CFileData* model = slots.file(Slots::kStageModelSlot);
    ds::CFileData* anim = slots.file(Slots::kStageAnimSlot);
    if (model && !eventStageModelUsable(model->data(), model->size())) {
        std::fprintf(stderr, "event stage: %s cannot be used\n", slots.name(Slots::kStageModelSlot));
        model = nullptr;
    }
    if (anim && !eventStageAnimUsable(anim->data(), anim->size())) {
        std::fprintf(stderr, "event stage: %s cannot be used\n", slots.name(Slots::kStageAnimSlot));
        anim = nullptr;
    }
    // An animation needs the model it animates.
    if (model == nullptr) anim = nullptr;
    CStageMng& stage = CStageMng::instance();
    stage.releaseStage();
    const s32 result = stage.setStageFromFiles(model, anim, nullptr);
    // What the stage took over is gone from the slots; what it left is released.
    slots.release(Slots::kStageModelSlot);
    // Both slots are emptied whatever the result, so a refused file does not linger for the next
    // build.
    slots.release(Slots::kStageAnimSlot);
    return result;
}

}  // namespace evt
