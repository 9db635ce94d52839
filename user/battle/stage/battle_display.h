// The battle's 3D stage: the background (one model of "/battle_map.dat", or the final
// battle's turning map for map 24), the three scenes the battle draws, the battle camera, and
// the darkening of the background while a spell is cast.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "user/battle/last_battle_map.h"
#include "user/battle/stage/battle_camera.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

// Hook run when the display is set up (the performer holder's reset, installed by the
// battle); null runs nothing.
using DisplaySetupHook = void (*)();
void setDisplaySetupHook(DisplaySetupHook hook);

class BattleDisplay : public BattleView {
public:
    static constexpr u32 kSceneCount = 3;
    static constexpr s32 kLastBattleMapId = 24;
    static constexpr u8 kCharacterCount = 25;
    static constexpr u16 kDarkToon = 0x294A;
    static constexpr u16 kBrightToon = 0x7FFF;
    static constexpr u32 kToonFadeFrames = 5;
    static constexpr const char* kArchive = "/battle_map.dat";

    // The battle's one display.
    static BattleDisplay& instance();
    ~BattleDisplay() override;

    void createScenes();
    void deleteScenes();
    // Battle set-up: camera, scenes, character and stage managers, the archive and the
    // background of `mapId`; the encounter's camera index picks the standard view.
    void initialize(s32 mapId, s32 cameraIndex);
    void terminate();
    void loadBackground();
    void reloadBackground();
    void releaseBackground();
    // The background released, then the stage of that name from the archive (a battle
    // scene's map).
    void loadNamedStage(const char* name);

    // Scene 0 (the stage's frame step and the darkening rule first unless frozen).
    void drawMain(bool frozen);
    // Scenes 1 and 2.
    void drawLayers();
    // Every frame: the final map's step, then the camera's.
    void updateCamera();

    void darken();
    void brighten();
    // The darkening's end, once a frame from drawMain: after the background has faded back
    // to white, highlighting ends; a frame later the toon table and the dark-map flag reset.
    void stepDarkening();
    // Gives the scenes whose bit is set in `mask` (bit 0 scene 0 ...) the battle camera.
    void setCameraTo(u32 mask);

    BattleCamera& camera() { return m_camera; }
    const BattleCamera& camera() const { return m_camera; }
    ds::sys3d::Scene* scene(u32 i) { return i < kSceneCount ? m_scenes[i].get() : nullptr; }
    LastBattleMap& lastMap() { return m_lastMap; }
    u32 flags() const { return m_flags; }

    // BattleView
    FixedVec3 cameraPosition() const override { return m_camera.camera().position; }
    void worldToScreen(const FixedVec3& point, s32* x, s32* y) const override;
    void startShake(s32 frames, Fixed32 amplitudeXY, Fixed32 amplitudeZ) override
    {
        m_camera.startShake(frames, amplitudeXY, amplitudeZ);
    }

private:
    static constexpr u32 kUndoneDarkening = 1u;

    ds::fs::CMassFile m_massFile;
    LastBattleMap m_lastMap{};
    BattleCamera m_camera;
    std::unique_ptr<ds::sys3d::Scene> m_scenes[kSceneCount];
    s8 m_focus[2] = {-1, -1};
    u32 m_flags = 0;
    s32 m_mapId = -1;
};

// All 32 entries of the 3D engine's toon table set to one colour.
void FillToonTable(u16 colour);

}  // namespace btl
