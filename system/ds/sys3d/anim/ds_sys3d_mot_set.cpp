/*
 * Registers motions from files in 64 slots and plays one by id, fading out the one before it.
 * initialize() sets the model that add() binds to, and setRenderObject() has to come after it,
 * because reset() clears the render object. play() picks the slot and sets up the fade; update()
 * moves the fade and the frames once per call. m_current and m_previous are slot numbers, with -1
 * for none, and m_registered is the upper bound of the slots that lookups search.
 */
#include "system/ds/sys3d/anim/ds_sys3d_mot_set.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"

namespace ds::sys3d {
namespace {
constexpr const char* kSource = "system/ds/sys3d/ds_sys3d_mot_set";
constexpr u32 kVersion = 0x1000;
constexpr std::size_t kHeaderBytes = 36;
}  // namespace

void CMotionSet::reset()
{
    for (u32 i = 0; i < kSlots; ++i) {
        if (m_used[i] & 1) m_slots[i].anim.cleanup();
        m_slots[i].file = nullptr;
        m_slots[i].id = -1;
        m_used[i] = 0;
    }
    m_flags = 0;
    m_registered = 0;
    m_current = m_previous = -1;
    m_currentId = 0;
    m_blendFrame = m_blendFrames = 0;
    m_ratio = 4096;
    m_speed = 4096;
    m_model = {};
    m_renderObj = nullptr;
}

void CMotionSet::initialize(const G3dModel& model)
{
    reset();
    m_model = model;
    m_flags = 1;
}

void CMotionSet::clear() { reset(); }

void CMotionSet::add(void* data, std::size_t size, const char* name)
{
    if (m_registered >= static_cast<s32>(kSlots)) {
        std::printf("Registered Motions MAX!!");
        return;
    }
    const ByteSpan file(data, size);
    // The header ends at 36, after the offset at 32; the size is tested before the bytes are read.
    if (size < kHeaderBytes || std::memcmp(data, "NCAP", 4) != 0)
        OS_PanicHalt(kSource, __LINE__, "Invalidate AnimationCode NAMP!!");
    u32 version = 0, idTable = 0, animAt = 0;
    u8 count = 0;
    file.readU32(4, version);
    file.readU8(16, count);
    file.readU32(28, idTable);
    file.readU32(32, animAt);
    if (version != kVersion) OS_PanicHalt(kSource, __LINE__, "Invalidate MotionSet Version!!");
    // A file is taken whole or not at all: 10 motions on top of 60 registered are fatal.
    if (count + m_registered > static_cast<s32>(kSlots)) OS_PanicHalt(kSource, __LINE__, "Registered Motion MAX!!");
    // With animAt no larger than size, size - animAt below cannot wrap.
    if (!file.contains(idTable, 4ull * count) || animAt > size)
        OS_PanicHalt(kSource, __LINE__, "motion table outside the file in %s", name ? name : "?");
    // The offsets stay offsets; the "turned into addresses" bit is kept as the file says.
    static_cast<u8*>(data)[20] |= 1;
    const ByteSpan animFile = file.sub(animAt, size - animAt);
    for (u32 i = 0; i < count; ++i) {
        u32 slot = 0;
        while (slot < kSlots && m_used[slot] != 0) ++slot;
        if (slot == kSlots) continue;
        // Holes left by remove() are filled first, so the bound grows only when the slot lies
        // beyond it.
        if (static_cast<s32>(slot) >= m_registered) m_registered = static_cast<s32>(slot) + 1;
        u32 id = 0;
        file.readU32(idTable + 4ull * i, id);
        m_used[slot] = 1;
        m_slots[slot].file = static_cast<const u8*>(data);
        m_slots[slot].id = static_cast<s32>(id);
        // The id is only a lookup key; the animation is chosen by the motion's place i in the
        // file.
        m_slots[slot].anim.initialize(animFile, m_model, static_cast<s32>(i), G3dTex{});
    }
}

void CMotionSet::remove(const void* ncap)
{
    if (m_registered < 1) {
        std::printf("Registered Motions not exist!!");
        return;
    }
    s32 highest = 0;
    for (u32 i = 0; i < kSlots; ++i) {
        Slot& s = m_slots[i];
        if ((m_used[i] & 1) && s.file == ncap) {
            if (static_cast<s32>(i) == m_previous || static_cast<s32>(i) == m_current) {
                // A motion in play is detached and forgotten, so update() no longer touches the
                // slot.
                s.anim.removeFrom(m_renderObj);
                if (static_cast<s32>(i) == m_previous) m_previous = -1;
                if (static_cast<s32>(i) == m_current) m_current = -1;
            }
            s.file = nullptr;
            // A freed slot must not answer its old id (play would pick a cleaned-up slot).
            s.id = -1;
            m_used[i] = 0;
            s.anim.cleanup();
            --m_registered;
        } else if (s.file) {
            highest = static_cast<s32>(i);
        }
    }
    // The bound must still cover the highest slot in use: removing slots 0 and 1 of 0 to 4 gives 4
    // + 1 = 5, not 3. At 0, where slot 0 alone or nothing is left, the decremented count stands.
    if (highest != 0) m_registered = highest + 1;
}

bool CMotionSet::contains(const void* ncap) const
{
    for (const Slot& s : m_slots)
        if (s.file && s.file == ncap) return true;
    return false;
}

void CMotionSet::play(s32 id, bool loop, u32 blendFrames)
{
    Fixed32 r;
    // The same id restarts without a cross-fade even when no motion is current (after
    // initialize the current id is 0).
    if (blendFrames == 0 || static_cast<u32>(id) == m_currentId) {
        if (m_previous >= 0) m_slots[m_previous].anim.removeFrom(m_renderObj);
        m_previous = -1;
        if (m_current >= 0) m_slots[m_current].anim.removeFrom(m_renderObj);
        r = 4096;
    } else {
        // Only two motions can blend, so one still fading out is cut off here.
        if (m_previous >= 0) m_slots[m_previous].anim.removeFrom(m_renderObj);
        // The current motion starts its fade-out at full weight, the new one its fade-in at 0.
        m_previous = m_current;
        if (m_previous >= 0) m_slots[m_previous].anim.setBlendRatio(4096);
        r = 0;
    }
    s32 found = -1;
    // The lowest slot wins when two motions share an id.
    for (s32 i = 0; i < m_registered && i < static_cast<s32>(kSlots); ++i)
        if ((m_used[i] & 1) && m_slots[i].id == id) {
            found = i;
            break;
        }
    if (found < 0) OS_PanicHalt(kSource, __LINE__, "MotionIndex[ %d ] is not found!!\n", id);
    m_current = found;
    CAnimation& a = m_slots[found].anim;
    a.addTo(m_renderObj);
    a.setFrameAndRatio(0, r);
    a.setLoop(loop);
    // initialize() left the slot at speed 1.0, so the set's speed is applied at play.
    a.setSpeed(m_speed);
    m_currentId = static_cast<u32>(id);
    m_ratio = r;
    m_blendFrame = 0;
    m_blendFrames = blendFrames;
}

void CMotionSet::update()
{
    if (m_previous >= 0) {
        ++m_blendFrame;
        // With 4 blend frames the ratio runs 1024, 2048, 3072 while the previous motion gets the
        // rest, 3072, 2048, 1024; the fourth update detaches it.
        m_ratio = m_blendFrames ? static_cast<Fixed32>(m_blendFrame * 4096u / m_blendFrames) : 4096;
        CAnimation& prev = m_slots[m_previous].anim;
        if (m_blendFrame < m_blendFrames) {
            prev.setBlendRatio(4096 - m_ratio);
            prev.update();
        } else {
            m_ratio = 4096;
            prev.removeFrom(m_renderObj);
            m_previous = -1;
        }
    }
    if (m_current >= 0 && m_slots[m_current].file) {
        CAnimation& cur = m_slots[m_current].anim;
        cur.setBlendRatio(m_ratio);
        cur.update();
    }
}

s32 CMotionSet::getFrame() const { return m_current >= 0 ? m_slots[m_current].anim.getFrame() : 0; }
s32 CMotionSet::getLastFrame() const { return m_current >= 0 ? m_slots[m_current].anim.getLastFrame() : 0; }

s32 CMotionSet::getIdAt(s32 slot) const
{
    if (slot < 0 || slot >= m_registered || slot >= static_cast<s32>(kSlots)) return -1;
    return m_slots[slot].id;
}

void CMotionSet::setSpeed(Fixed32 v)
{
    m_speed = v;
    for (Slot& s : m_slots)
        if (s.anim.isAllocated()) s.anim.setSpeed(v);
}

void CMotionSet::setFrame(s32 step)
{
    if (m_current >= 0) m_slots[m_current].anim.setFrame(step);
}

void CMotionSet::setPause(bool on)
{
    if (m_current >= 0) m_slots[m_current].anim.setPause(on);
}

// No current motion counts as ended; a looping one never ends.
bool CMotionSet::isEnd() const { return m_current < 0 || m_slots[m_current].anim.isEnd(); }

}  // namespace ds::sys3d
