/*
 * Connects the summon sequence to the battle's display, HUD, face archive and cast staging. The
 * scene object has no state of its own: each call goes to a singleton or to a freshly built
 * RunSummonHud. The cut-scene itself lives in RunSummonCast, which turns an event id into two
 * staging numbers, is stepped through update(), and lends its camera to the display's scenes until
 * useBattleCamera() takes them back.
 */
#include "user/battle/part/run_summon_stage.h"

#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "user/battle/battle_cast.h"
#include "user/battle/part/run_summon_hud.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"

namespace btl {
namespace {
constexpr u32 kAllScenes = 0x7;
// The summon record: {i16 action parameter, i16 event id}.
constexpr u32 kSummonEventAt = 2;

class CastSummonScene : public SummonScene {
public:
    void setStageHidden(bool hidden) override
    {
        // Passing false does nothing; the background comes back only through restoreStage().
        if (hidden) BattleDisplay::instance().releaseBackground();
    }
    void restoreStage() override { BattleDisplay::instance().reloadBackground(); }

    // The HUD and the status display belong to the battle part: reached as far as they exist.
    bool hasAutoIcon() const override { return RunSummonHud::current().hasAutoIcon(); }
    void setAutoIconShown(bool shown) override { RunSummonHud::current().setAutoIconShown(shown); }
    void clearButtons() override { RunSummonHud::current().clearButtons(); }
    void setStatusShown(bool shown) override { RunSummonHud::current().setStatusShown(shown); }
    void clearStatusForCutScene() override { RunSummonHud::current().clearStatusForCutScene(); }
    void refreshStatusMember(BattlePlayer& player) override { RunSummonHud::current().refreshMember(player.getId()); }

    void resetFaces() override { BattleCastManager::instance().resetSkip(); }
    void openFaces() override { BattleCastManager::instance().openFaceArchive(); }
    void closeFaces() override { BattleCastManager::instance().closeFaceArchive(); }

    std::unique_ptr<SummonCast> createCast() override { return std::make_unique<RunSummonCast>(); }
    void useCastCamera(SummonCast& cast) override
    {
        // The downcast relies on the cast having come from createCast() above, which makes nothing
        // but RunSummonCast.
        BattleCast* scene = static_cast<RunSummonCast&>(cast).scene();
        ds::sys3d::CCamera* camera = scene ? scene->sceneCamera() : nullptr;
        // Before the staging has a scene with a camera, the display's scenes keep the cameras they
        // have.
        if (!camera) return;
        for (u32 i = 0; i < BattleDisplay::kSceneCount; ++i) {
            if (ds::sys3d::Scene* s = BattleDisplay::instance().scene(i)) s->setCamera(camera);
        }
    }
    void useBattleCamera() override { BattleDisplay::instance().setCameraTo(kAllScenes); }

    void setFrameRate(s32 rate) override { ds::CSystem::instance().setFrameRate(static_cast<u32>(rate)); }
    void whitenToonTable() override { FillToonTable(BattleDisplay::kBrightToon); }
    void greyToonTable() override { FillToonTable(BattleDisplay::kDarkToon); }

    bool summonEvent(u32 parameter, s32* eventId) const override
    {
        // The id is read as a signed little-endian value from bytes 2 and 3: 0x2C, 0x01 gives 300,
        // and 0xFF, 0xFF gives -1. Without a record the result is false and *eventId is left
        // untouched, so callers must check the return value first.
        const u8* record = BattleParameter::instance().findSummonRecord(static_cast<s32>(parameter));
        if (!record) return false;
        *eventId = static_cast<s16>(static_cast<u16>(record[kSummonEventAt] | (record[kSummonEventAt + 1] << 8)));
        return true;
    }
};
}  // namespace

void RunSummonCast::start(s32 eventId, s32)
{
    // Negative ids become 0 before the split. Otherwise -1 with a divisor above 1 would leave a
    // remainder of -1, which turns into 4294967295 as a u32.
    const s32 id = eventId < 0 ? 0 : eventId;
    // The quotient is the first staging number and the remainder the second, so ids that differ by
    // less than the divisor can share the first.
    m_staging.start(static_cast<u32>(id / kSceneDivisor), static_cast<u32>(id % kSceneDivisor));
}

bool RunSummonCast::update() { return m_staging.step(); }

void RunSummonCast::setNearFar(Fixed32 nearPlane, Fixed32 farPlane)
{
    BattleCast* scene = m_staging.scene();
    // Does nothing while there is no scene or camera, and the planes are not remembered for later.
    if (ds::sys3d::CCamera* camera = scene ? scene->sceneCamera() : nullptr) camera->setNearFar(nearPlane, farPlane);
}

// The class is local to this file, so this is the way to obtain one; the caller owns the result.
std::unique_ptr<SummonScene> makeRunSummonScene() { return std::make_unique<CastSummonScene>(); }

}  // namespace btl
