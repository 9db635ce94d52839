/*
 * Runs the desert effect through its stages and offers a debug page to switch it and tune its
 * waves. Starting saves the backdrop colour, turns it white and waits for one V-blank; that
 * V-blank marks the effect active and swaps itself for the H-blank hook, and only then do frame
 * updates move the phase. Ending undoes all of this. The wave values are static, so the page can
 * change them with or without a running task.
 */
#include "user/world/task/user/chr/env_effect_task.h"

#include <algorithm>
#include <cstdint>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx3d/model_res.h"
#include "system/debug/dg_pad.h"
#include "system/debug/dg_menu_system.h"

namespace world {

namespace {
constexpr u32 kMainEngine = 0;
constexpr u16 kWhite = 0x7FFF;
constexpr u32 kStripTextureBytes = 64;
constexpr s32 kPhaseUnit = 341;
// Any non-zero word stands for the palette key: palettes need no allocation here.
void* const kPaletteKey = reinterpret_cast<void*>(std::uintptr_t{1});
debug::DGCategory& envCategory()
{
    static debug::DGCategory category("Env Effect");
    return category;
}
WTEESubMenuDesert& desertPage()
{
    static WTEESubMenuDesert page;
    return page;
}
s32 g_rootIndex = -1;
}  // namespace

s32 WTEnvEffect::waveNumber = 1;
s32 WTEnvEffect::waveSpeed = 2;
s32 WTEnvEffect::waveWidth = 1;

void WTEnvEffect::clampWaves()
{
    waveNumber = std::clamp(waveNumber, 0, 16);
    waveSpeed = std::clamp(waveSpeed, 0, 16);
    waveWidth = std::clamp(waveWidth, 0, 7);
}

WTEnvEffect::WTEnvEffect() : WorldTask("env effect") {}

// Only takes the object out of the blank callbacks. The backdrop and the texture are given back by
// wtFinalizeTask, which has to run before the task is deleted.
WTEnvEffect::~WTEnvEffect()
{
    unregisterVBlank();
    unregisterHBlank();
}

bool WTEnvEffect::isValidType(s32 type) { return type == kDesert; }

u32 WTEnvEffect::wtInitializeTask(void* argument)
{
    m_type = static_cast<s32>(reinterpret_cast<intptr_t>(argument));
    // Returns 0 for every type, so the result does not tell whether an effect started.
    return m_type == kDesert ? desertStart() : 0;
}

void WTEnvEffect::wtFinalizeTask()
{
    if (m_type == kDesert) desertEnd();
}

void WTEnvEffect::wtUpdateTask()
{
    if (m_type == kDesert) desertUpdate();
}

void WTEnvEffect::onVBlank()
{
    if (m_type == kDesert) desertVBlank();
}

void WTEnvEffect::onHBlank(u32) {}

u32 WTEnvEffect::desertStart()
{
    m_active = 0;
    m_savedColour = GxGetBackdropColour(kMainEngine);
    GxSetBackdropColour(kMainEngine, kWhite);
    m_phase = 0;
    m_texture = NNS_GfdAllocLnkTexVram(kStripTextureBytes, false, 0);
    m_palette = kPaletteKey;
    // The palette key is a constant, so this depends on the texture alone. If its allocation
    // fails, no V-blank comes, m_active stays 0 and the phase stands still, though the backdrop is
    // white until the end.
    if (m_texture && m_palette) registerVBlank();
    return 0;
}

void WTEnvEffect::desertVBlank()
{
    // The strips' texture and palette loads are empty hooks on this platform.
    m_active = 1;
    unregisterVBlank();
    registerHBlank();
}

void WTEnvEffect::desertUpdate()
{
    if (!m_active) return;
    // At the default speed of 2 the phase grows by 682 a frame; at speed 0 it stays put.
    m_phase += waveSpeed * kPhaseUnit;
}

void WTEnvEffect::desertEnd()
{
    unregisterHBlank();
    unregisterVBlank();
    GxSetBackdropColour(kMainEngine, m_savedColour);
    // Clearing both pointers afterwards keeps a second call from freeing the texture twice.
    if (m_texture && m_palette) NNS_GfdFreeTexVram(m_texture);
    m_texture = nullptr;
    m_palette = nullptr;
}

}  // namespace world

namespace world {

void WTEnvEffect::addDebugPage()
{
    if (g_rootIndex >= 0) return;
    envCategory().setSubMenu(0, &desertPage());
    // The category goes in after the top menus already there, and its index is kept for taking it
    // out again.
    g_rootIndex = static_cast<s32>(dgCountTopMenus());
    dgSetTopMenu(static_cast<u32>(g_rootIndex), &envCategory());
}

void WTEnvEffect::removeDebugPage()
{
    if (g_rootIndex <= 0) return;
    envCategory().clearSubMenu(0);
    dgClearTopMenu(static_cast<u32>(g_rootIndex));
    g_rootIndex = -1;
}

void WTEESubMenuDesert::draw(debug::DGMenuSystem&)
{
    debug::DGMenuSystem::printLine(0, 0, "Switch     :[ %s ]", m_on ? "ON" : "OFF");
    debug::DGMenuSystem::printLine(1, 0, "Wave Num   :[ %d ]", static_cast<int>(WTEnvEffect::waveNumber));
    debug::DGMenuSystem::printLine(2, 0, "Wave Speed :[ %d ]", static_cast<int>(WTEnvEffect::waveSpeed));
    debug::DGMenuSystem::printLine(3, 0, "Wave Width :[ %d ]", static_cast<int>(WTEnvEffect::waveWidth));
}

void WTEESubMenuDesert::input(s32 line, debug::IDGPad* pad)
{
    if (!pad) return;
    if (line == 0) {
        if (!pad->isDecide(debug::IDGPad::kTrigger)) return;
        // The switch goes by whether a task with this name exists, not by m_on, so it also stops
        // an effect the page did not start. Nothing here keeps the new task's pointer; the next
        // press finds it by name.
        if (WorldTask* task = WorldTask::wtFindTask("env effect")) {
            task->wtFinalizeTask();
            WorldTask::wtDeleteTaskByName("env effect");
            m_on = false;
        } else {
            (new WTEnvEffect)->start(WTEnvEffect::kDesert);
            m_on = true;
        }
        return;
    }
    s32* value = line == 1 ? &WTEnvEffect::waveNumber : line == 2 ? &WTEnvEffect::waveSpeed : line == 3 ? &WTEnvEffect::waveWidth : nullptr;
    if (!value) return;
    if (pad->isRight(debug::IDGPad::kRepeat)) ++*value;
    if (pad->isLeft(debug::IDGPad::kRepeat)) --*value;
    // Clamping after the step holds a value at its limit: a width of 7 raised to 8 goes straight
    // back to 7.
    WTEnvEffect::clampWaves();
}

}  // namespace world
