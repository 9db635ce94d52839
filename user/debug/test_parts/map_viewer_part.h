// Part 43, the map viewer: the map the lobby's "MAP VIEWER" page named, shown as a stage
// with a free camera (arrows move, A with Up and Down raises and lowers, Y with Up and Down
// zooms, B doubles the step). A field streams its chips around the camera's target. A map
// the data tree does not hold sends the viewer back to the lobby at once.
#pragma once

#include "platform/nitro/math/vector.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "user/debug/test_parts/map_viewer_camera.h"
#include "user/egs/stage_desc.h"
#include "user/framework/part/game_part.h"

namespace ds::sys3d {
class Scene;
}

namespace debug {

// The position the field streams its chips around.
class MapViewerFootPos : public stg::FootPosHandler {
public:
    void getFootPos(FixedVec3* out) override { *out = position; }
    FixedVec3 position = {};
};

// Whether the data tree holds the stage of a map name: a field's profile, a town's or
// dungeon's model in its stage archive, a battle or event stage's model file.
bool mapViewerStageExists(const char* mapName);

class MapViewerPart : public sys::MorvoGamePart {
public:
    static constexpr s32 kPartId = 43;
    static MapViewerPart& instance();

    void doInitialize() override;
    void doUninitialize() override;
    void draw() override;
    void update() override;

    const MapViewerCamera& viewCamera() const { return m_view; }

private:
    MapViewerPart() = default;

    MapViewerFootPos m_foot;
    MapViewerCamera m_view;
    ds::sys3d::CCamera m_camera;
    ds::sys3d::Scene* m_scene = nullptr;
    bool m_field = false;
    bool m_stageSet = false;
};

}  // namespace debug
