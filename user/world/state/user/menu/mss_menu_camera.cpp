/*
 * Lends the menu pages a camera of their own and holds their effect package. Taking the field
 * camera copies its state twice, once to work on and once to keep, then applies a preset to the
 * working copy; giving it back writes the kept copy to the field camera. The menu camera is a
 * single object made on first use and deleted on release.
 */
#include "user/world/state/user/menu/mss_menu_camera.h"

#include <cstdio>
#include <new>

#include "platform/base/panic.h"
#include "user/egs/effect/effect_mng.h"
#include "user/world/state/user/menu/menu_sub_state.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_menu_camera";
constexpr const char* kEffectSrc = "user/world/state/user/menu/mss_menu_effect";
constexpr u32 kEffectPackages[2] = {900, 950};

MSSParameterCamera* g_camera = nullptr;

struct Preset {
    FixedVec3 position;
    FixedVec3 target;
};
// With 4096 as one, the first preset stands at (0, 19, 49) and looks at (0, 7.2, -15).
constexpr Preset kPresets[MSSParameterCamera::kPresetCount] = {
    {{0, 77824, 200704}, {0, 29491, -61440}},
    {{4096, 61440, 192512}, {-26624, 38912, 24576}},
};
}  // namespace

bool mssCameraPreset(s32 preset, FixedVec3* position, FixedVec3* target)
{
    // A number out of range leaves both outputs untouched.
    if (preset < 0 || preset >= MSSParameterCamera::kPresetCount) return false;
    *position = kPresets[preset].position;
    *target = kPresets[preset].target;
    return true;
}

MSSParameterCamera& MSSParameterCamera::instance()
{
    // The nothrow form returns null on failure, so the panic below can report it. References taken
    // earlier are dead after release().
    if (!g_camera) g_camera = new (std::nothrow) MSSParameterCamera();
    if (!g_camera) ORV_PANIC(kSrc, "\nMiss! Can't Allocate.\n");
    return *g_camera;
}

bool MSSParameterCamera::exists() { return g_camera != nullptr; }

void MSSParameterCamera::release()
{
    delete g_camera;
    g_camera = nullptr;
}

void MSSParameterCamera::copyFrom(const ds::sys3d::CCamera& state)
{
    // Only the base part is assigned. applyPreset() later changes that part alone, so m_saved
    // keeps the field's state.
    static_cast<ds::sys3d::CCamera&>(*this) = state;
    m_saved = state;
    m_preset = 0;
    m_flag = 0;
}

void MSSParameterCamera::setPreset(s32 preset)
{
    // The new number is not checked: 5 would be stored, applyPreset() would then do nothing, and
    // further calls would be ignored until copyFrom() resets it to 0.
    if (m_preset == 0 || m_preset == 1) m_preset = preset;
}

void MSSParameterCamera::applyPreset()
{
    FixedVec3 p, t;
    if (!mssCameraPreset(m_preset, &p, &t)) return;
    position = p;
    target = t;
    up = {0, 4096, 0};
    offset = {0, 0, 0};
    enabled = 1;
    setFovy(kFovySin, kFovyCos);
    apply();
}

void MSSParameterCamera::saveTo(ds::sys3d::CCamera& state) const { state = m_saved; }

void mssTakeFieldCamera(MenuPageHost* host, s32 preset)
{
    ds::sys3d::CCamera* field = host ? host->fieldCamera() : nullptr;
    if (!field) return;
    MSSParameterCamera& camera = MSSParameterCamera::instance();
    // Copying comes first because it resets the preset to 0, which would undo an earlier
    // setPreset().
    camera.copyFrom(*field);
    camera.setPreset(preset);
    camera.applyPreset();
}

void mssGiveBackFieldCamera(MenuPageHost* host, bool release)
{
    ds::sys3d::CCamera* field = host ? host->fieldCamera() : nullptr;
    // Without the exists() test, instance() would make a new camera and write its unfilled copy
    // over the field's.
    if (field && MSSParameterCamera::exists()) MSSParameterCamera::instance().saveTo(*field);
    if (release && MSSParameterCamera::exists()) MSSParameterCamera::release();
}

void mssLoadMenuEffect(MenuEffectHolder* holder, s32 kind)
{
    // A holder keeps one package; loading over it would lose the pointer needed to unload it.
    if (holder->package) OS_PanicHalt(kEffectSrc, 78, "\nMiss!!");
    char name[16];
    std::snprintf(name, sizeof name, "e%03u.efp", kEffectPackages[kind == 1 ? 1 : 0]);
    void* package = eff::CEffectMng::instance().loadEfp(name);
    if (!package) OS_PanicHalt(kEffectSrc, 126, "\nMiss!");
    holder->package = package;
}

void mssUnloadMenuEffect(MenuEffectHolder* holder)
{
    if (!holder->package) OS_PanicHalt(kEffectSrc, 135, "\nMiss!!");
    eff::CEffectMng::instance().unloadEfp(holder->package);
    // Cleared so that the holder can load again.
    holder->package = nullptr;
}

}  // namespace world
