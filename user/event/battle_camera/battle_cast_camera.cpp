/*
 * Adapts an EventCamera to the interface a battle cast expects; the maker returns a new heap
 * object that nothing here deletes.
 */
#include "user/event/battle_camera/battle_cast_camera.h"

#include "user/battle/cast/battle_cast_scene.h"
#include "user/event/main/event_camera.h"

namespace evt {
namespace {
class SceneCamera : public btl::BattleCastCamera {
public:
    EventCamera* eventCamera() override { return &m_camera; }
    void resetToDefaults() override { m_camera.resetToDefaults(); }
    void update() override { m_camera.update(); }
    // The same object as eventCamera() returns, seen as its base class.
    ds::sys3d::CCamera* sceneCamera() override { return &m_camera; }

private:
    EventCamera m_camera;
};
}  // namespace

btl::BattleCastCamera* evtMakeBattleCastCamera() { return new SceneCamera; }

}  // namespace evt
