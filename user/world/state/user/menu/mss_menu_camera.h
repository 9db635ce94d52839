// The camera of the menu pages that show the party's models: on entry a page copies the field
// camera into it and applies a fixed preset; on exit the kept copy is written back, so the
// field resumes with exactly its own camera. Also the one effect package the item and magic
// pages hold.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"

namespace world {

class MenuPageHost;

class MSSParameterCamera : public ds::sys3d::CCamera {
public:
    static constexpr s32 kPresetCount = 2;
    static constexpr Fixed32 kFovySin = 852;
    static constexpr Fixed32 kFovyCos = 4006;

    static MSSParameterCamera& instance();
    static bool exists();
    static void release();

    // Slot 0 stays the base's (nothing); slot 2 does nothing here.
    void updatePosition() override {}

    void copyFrom(const ds::sys3d::CCamera& state);
    // Stored only while the current preset is 0 or 1.
    void setPreset(s32 preset);
    void applyPreset();
    void saveTo(ds::sys3d::CCamera& state) const;
    s32 preset() const { return m_preset; }

private:
    ds::sys3d::CCamera m_saved;
    s32 m_preset = 0;
    s32 m_flag = 0;
};

// The preset's position and target (false for another number).
bool mssCameraPreset(s32 preset, FixedVec3* position, FixedVec3* target);

// A page's entry: the menu camera takes the host's field camera (kept for the exit) and shows
// the party from the preset. Nothing when the host has no field camera.
void mssTakeFieldCamera(MenuPageHost* host, s32 preset);
// A page's exit: the field camera gets its own state back; with release the menu camera goes.
void mssGiveBackFieldCamera(MenuPageHost* host, bool release);

// The effect package of the item (kind 0: "e900.efp") and magic (kind 1: "e950.efp") pages.
struct MenuEffectHolder {
    void* package = nullptr;
};
void mssLoadMenuEffect(MenuEffectHolder* holder, s32 kind);
void mssUnloadMenuEffect(MenuEffectHolder* holder);

}  // namespace world
