/*
 * Splits one animation set file into up to four animations, one slot per kind, and passes playback
 * calls on to the loaded slots they name. load() fills the slots, addTo() attaches them to a
 * render object, and update() then advances them. A slot still allocated keeps its old animation,
 * since each is initialized with index 0, so cleanup() has to come before another load().
 */
#include "system/ds/sys3d/anim/ds_sys3d_anim_set.h"

#include <cstring>

#include "platform/base/panic.h"

namespace ds::sys3d {
namespace {
constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_anim_set";
constexpr u32 kVersion = 0x1000;
// The kind that presence byte 16 + k and offset 40 + 4k fill.
constexpr u32 kKindOfEntry[4] = {2, 0, 1, 3};
}  // namespace

template <typename Fn>
void CAnimSet::forKinds(u32 kind, Fn fn)
{
    for (u32 k = 0; k < kKinds; ++k)
        if ((kind == kAllKinds || kind == k) && m_anims[k].isAllocated()) fn(m_anims[k]);
}

void CAnimSet::load(void* data, std::size_t size, const G3dModel& model, const G3dTex& texture)
{
    m_flags = 1;
    const ByteSpan file(data, size);
    // The fourth offset ends at 40 + 4 * 4 = 56. The size is tested first, so memcmp never runs on
    // a short file.
    if (size < 56 || std::memcmp(data, "NAMP", 4) != 0)
        OS_PanicHalt(kSource, __LINE__, "Invalidate AnimationCode NAMP!!");
    u32 version = 0;
    file.readU32(4, version);
    if (version != kVersion) OS_PanicHalt(kSource, __LINE__, "Invalidate AnimationSet Version!!");
    // The offsets stay offsets; the "turned into addresses" bit is kept as the file says.
    static_cast<u8*>(data)[20] |= 1;
    for (u32 e = 0; e < 4; ++e) {
        u8 present = 0;
        u32 offset = 0;
        file.readU8(16 + e, present);
        file.readU32(40 + 4 * e, offset);
        // Rejecting larger offsets also keeps size - offset from wrapping below zero.
        if (!present || offset > size) continue;
        const u32 kind = kKindOfEntry[e];
        // Entry 1, for example, fills kind 0; entry 2 fills kind 1, the one kind given the
        // texture.
        m_anims[kind].initialize(file.sub(offset, size - offset), model, 0, kind == 1 ? texture : G3dTex{});
    }
}

void CAnimSet::addTo(CRenderObject* r)
{
    forKinds(kAllKinds, [&](CAnimation& a) { a.addTo(r); });
}

void CAnimSet::cleanup()
{
    for (CAnimation& a : m_anims) a.cleanup();
    m_flags = 0;
}

void CAnimSet::update()
{
    forKinds(kAllKinds, [](CAnimation& a) { a.update(); });
}

s32 CAnimSet::getFrame(u32 kind) const
{
    // For kAllKinds the lowest loaded kind answers for the set.
    for (u32 k = 0; k < kKinds; ++k)
        if ((kind == kAllKinds || kind == k) && m_anims[k].isAllocated()) return m_anims[k].getFrame();
    return 0;
}

void CAnimSet::setFrame(s32 step, u32 kind)
{
    forKinds(kind, [&](CAnimation& a) { a.setFrame(step); });
}

void CAnimSet::setLoop(bool on, u32 kind)
{
    forKinds(kind, [&](CAnimation& a) { a.setLoop(on); });
}

void CAnimSet::setPause(bool on, u32 kind)
{
    forKinds(kind, [&](CAnimation& a) { a.setPause(on); });
}

void CAnimSet::setFrameAll(Fixed32 frame, u32 kind)
{
    forKinds(kind, [&](CAnimation& a) { a.setFrameAndRatio(frame, 4096); });
}

bool CAnimSet::change(s32 index, u32 kind, Fixed32 frame)
{
    if (kind == kAllKinds) OS_PanicHalt(kSource, __LINE__, "Specify Invalid Type.\n");
    if (!isLoaded(kind)) return false;
    return m_anims[kind].change(index, frame, 4096);
}

}  // namespace ds::sys3d
