#include "user/world/task/user/chr/env_effect_task.h"

#include <algorithm>
#include <cstdint>

#include "platform/nitro/gfx2d/gx_backdrop.h"
#include "platform/nitro/gfx3d/model_res.h"

namespace world {

namespace {
constexpr u32 kMainEngine = 0;
constexpr u16 kWhite = 0x7FFF;
constexpr u32 kStripTextureBytes = 64;
constexpr s32 kPhaseUnit = 341;
// Any non-zero word stands for the palette key: palettes need no allocation here.
void* const kPaletteKey = reinterpret_cast<void*>(std::uintptr_t{1});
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

WTEnvEffect::~WTEnvEffect()
{
    unregisterVBlank();
    unregisterHBlank();
}

bool WTEnvEffect::isValidType(s32 type) { return type == kDesert; }

u32 WTEnvEffect::wtInitializeTask(void* argument)
{
    m_type = static_cast<s32>(reinterpret_cast<intptr_t>(argument));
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
    m_phase += waveSpeed * kPhaseUnit;
}

void WTEnvEffect::desertEnd()
{
    unregisterHBlank();
    unregisterVBlank();
    GxSetBackdropColour(kMainEngine, m_savedColour);
    if (m_texture && m_palette) NNS_GfdFreeTexVram(m_texture);
    m_texture = nullptr;
    m_palette = nullptr;
}

}  // namespace world
