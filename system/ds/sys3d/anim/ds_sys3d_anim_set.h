// The up to four animations of one "NAMP" animation set file, played together (stage
// props, effects). Kinds 0-3 name one animation each; kind 4 means all loaded kinds.
#pragma once

#include <cstddef>

#include "system/ds/sys3d/anim/ds_sys3d_animation.h"

namespace ds::sys3d {

class CAnimSet {
public:
    static constexpr u32 kKinds = 4;
    static constexpr u32 kAllKinds = 4;

    // The file's bytes stay the caller's. A bad signature or version is fatal; a kind whose
    // offset lies outside the file is left out.
    void load(void* namp, std::size_t size, const G3dModel& model, const G3dTex& texture);
    void addTo(CRenderObject* r);
    void cleanup();
    void update();
    s32 getFrame(u32 kind) const;
    void setFrame(s32 step, u32 kind);
    void setLoop(bool on, u32 kind);
    void setPause(bool on, u32 kind);
    void setFrameAll(Fixed32 frame, u32 kind);
    bool change(s32 index, u32 kind, Fixed32 frame);

    u32 flags() const { return m_flags; }
    CAnimation& animation(u32 kind) { return m_anims[kind < kKinds ? kind : 0]; }
    bool isLoaded(u32 kind) const { return kind < kKinds && m_anims[kind].isAllocated(); }

private:
    template <typename Fn>
    void forKinds(u32 kind, Fn fn);

    u32 m_flags = 0;
    CAnimation m_anims[kKinds];
};

}  // namespace ds::sys3d
