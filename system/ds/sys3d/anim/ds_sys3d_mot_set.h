// A registry of up to 64 joint motions taken from "NCAP" files, played one at a time by
// motion id with a linear cross-fade from the previous motion. The same NCAP bytes may be
// added to several motion sets (characters sharing motions); they are never changed except
// for the "turned into addresses" bit, which is kept as before.
#pragma once

#include <cstddef>

#include "system/ds/sys3d/anim/ds_sys3d_animation.h"

namespace ds::sys3d {

class CMotionSet {
public:
    static constexpr u32 kSlots = 64;

    struct Slot {
        CAnimation anim;
        s32 id = -1;
        const u8* file = nullptr;
    };

    CMotionSet() { reset(); }

    void initialize(const G3dModel& model);
    void setRenderObject(CRenderObject* r) { m_renderObj = r; }
    // The file's bytes stay the caller's; name is used by the fatal checks.
    void add(void* ncap, std::size_t size, const char* name = "ncap");
    void remove(const void* ncap);
    bool contains(const void* ncap) const;
    void clear();
    void play(s32 id, bool loop, u32 blendFrames);
    void update();
    s32 getFrame() const;
    s32 getLastFrame() const;
    s32 getCurrentId() const { return m_current >= 0 ? static_cast<s32>(m_currentId) : -1; }
    s32 getIdAt(s32 slot) const;
    Fixed32 getSpeed() const { return m_speed; }
    void setSpeed(Fixed32 v);
    void setFrame(s32 step);
    void setPause(bool on);
    bool isEnd() const;

    // State (tests and the debug pages).
    s32 registered() const { return m_registered; }
    s32 current() const { return m_current; }
    s32 previous() const { return m_previous; }
    Fixed32 ratio() const { return m_ratio; }
    const Slot& slot(u32 i) const { return m_slots[i < kSlots ? i : 0]; }
    bool isUsed(u32 i) const { return i < kSlots && (m_used[i] & 1); }

private:
    void reset();

    u32 m_flags = 0;
    u32 m_used[kSlots] = {};
    s32 m_registered = 0;
    s32 m_current = -1;
    s32 m_previous = -1;
    u32 m_currentId = 0;
    u32 m_blendFrame = 0;
    u32 m_blendFrames = 0;
    Fixed32 m_ratio = 4096;
    Fixed32 m_speed = 4096;
    G3dModel m_model;
    Slot m_slots[kSlots];
    CRenderObject* m_renderObj = nullptr;
};

}  // namespace ds::sys3d
