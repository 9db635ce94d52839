// The per-map screen effect "env effect": a type number picks handlers for start, V-blank,
// H-blank, frame and end. Only type 3, the desert shimmer, has any. On this platform the
// shimmer's per-line scroll has nowhere to go, so it keeps its life cycle, its wave values
// and the white backdrop, and draws nothing of its own.
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "system/ds/device/system/ds_blank_task.h"
#include "user/world/task/world_task.h"

struct TexVramKey;

namespace world {

class WTEnvEffect : public WorldTask, public ds::CBlankTask {
public:
    static constexpr s32 kTypeCount = 4;
    static constexpr s32 kDesert = 3;

    WTEnvEffect();
    ~WTEnvEffect() override;

    // Below 4 and with a start handler.
    static bool isValidType(s32 type);

    // The argument is the type (an integer carried in the pointer-sized argument).
    u32 wtInitializeTask(void* type) override;
    u32 start(s32 type) { return wtInitializeTask(reinterpret_cast<void*>(static_cast<intptr_t>(type))); }
    void wtFinalizeTask() override;
    void wtUpdateTask() override;
    void onVBlank() override;
    void onHBlank(u32 line) override;

    s32 type() const { return m_type; }
    bool isActive() const { return m_active != 0; }
    s32 phase() const { return m_phase; }

    // The desert's wave values (the debug page changes them): number and speed 0..16,
    // width 0..7.
    static s32 waveNumber, waveSpeed, waveWidth;
    static void clampWaves();

    // The debug category "Env Effect" with its "Desert" page, added once to the top level and
    // taken out again (the world part does both with its debug menus).
    static void addDebugPage();
    static void removeDebugPage();

private:
    u32 desertStart();
    void desertVBlank();
    void desertUpdate();
    void desertEnd();

    s32 m_type = -1;
    s32 m_phase = 0;
    TexVramKey* m_texture = nullptr;
    void* m_palette = nullptr;
    s32 m_active = 0;
    u16 m_savedColour = 0;
};

static_assert(sizeof(WTEnvEffect) <= kWorldTaskUnitSize);

// The desert shimmer's debug page: line 0 switches an "env effect" task of type 3 on and
// off, lines 1-3 raise (right) and lower (left) the wave number, speed and width.
class WTEESubMenuDesert : public debug::IDGSubMenu {
public:
    const char* name() const override { return "Desert"; }
    s32 lineCount() const override { return 4; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    bool isOn() const { return m_on; }

private:
    bool m_on = false;
};

}  // namespace world
