// Three small developer parts: the build-information screen (30), the display test (37)
// and the save-size report with its flag-packing self-test and a sound check (39).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/framework/part/game_part.h"

namespace debug {

class BuildInfoDummyPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 30;
    static constexpr const char* kTitle = "ORVANE BUILD INFORMATION";
    static BuildInfoDummyPart& instance();
    void doInitialize() override;
    void doUninitialize() override {}
    void draw() override {}
    void update() override;

private:
    BuildInfoDummyPart() = default;
};

class DisplayTestPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 37;
    static constexpr u16 kGroupId = 120;
    static DisplayTestPart& instance();
    // Texture and palette VRAM managers of the cell animation test's sizes.
    static constexpr u32 kTexVram = 393216, kTex4x4 = 73728, kPlttVram = 32768, kVramKeys = 64;
    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override {}

private:
    DisplayTestPart() = default;
    u16 m_savedGroup = 0;
    ds::sys3d::Scene m_scene;
};

// The save-size report's lines, in order, as printed.
std::vector<std::string> nagReportLines();
// Packs 1,000 test flags (even ones set) into 132 bytes, flag i at bit i % 8 of byte
// i / 8 + i % 8, and unpacks them; -1 when every flag survives, else the first that did not.
// Each flag's byte is reported to `trace` (null: none).
s32 nagFlagPackingSelfTest(void (*trace)(u32 byte, u32 flag) = nullptr);

class DebugNagPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 39;
    static constexpr u32 kMusic = 1;
    static constexpr u32 kEffectArchive = 140;
    static constexpr s32 kEffectVolume = 100;
    static DebugNagPart& instance();
    void doInitialize() override;
    void doUninitialize() override;
    void draw() override {}
    // A pressed: the first sound of the effect archive.
    void update() override;

private:
    DebugNagPart() = default;
};

}  // namespace debug
