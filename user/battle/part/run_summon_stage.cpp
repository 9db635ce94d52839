#include "user/battle/part/run_summon_stage.h"

#include "system/dgs/fade/dgs_fade.h"
#include "system/ds/device/system/ds_system.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "user/battle/battle_cast.h"
#include "user/battle/part/battle_run.h"
#include "user/battle/part/run_presentation.h"
#include "user/battle/part/run_summon_hud.h"
#include "user/battle/stage/battle_display.h"
#include "user/rules/battle/monster/monster_model_ops.h"
#include "user/rules/battle/param/battle_parameter.h"
#include "user/rules/battle/player/battle_player.h"
#include "user/state/battle/battle_outside_data.h"

namespace btl {
namespace {
constexpr s32 kScreens = 2;
constexpr u32 kAllScenes = 0x7;
constexpr s32 kStandingRequest = 38;
// The summon record: {i16 action parameter, i16 event id}.
constexpr u32 kSummonEventAt = 2;

class CastSummonStage : public SummonStage {
public:
    explicit CastSummonStage(BattleRun& run) : m_run(run) {}

    void fadeOut() override
    {
        for (s32 s = 0; s < kScreens; ++s) dgs::FadeRecord(s).fadeOut(0, false);
    }
    bool isFadedOut() const override { return dgs::FadeRecord(0).isFadedOut(); }
    void fadeIn(s32 frames) override
    {
        for (s32 s = 0; s < kScreens; ++s) dgs::FadeRecord(s).fadeIn(static_cast<u32>(frames));
    }
    bool isFadedIn() const override { return dgs::FadeRecord(0).isFadedIn(); }

    void releasePartyModels() override
    {
        for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
            BattlePlayer* p = m_run.party.getPlayer(slot);
            if (p->active && p->modelIndex >= 0) m_run.presentation->playerModels().releaseModel(*p);
        }
    }
    void rebuildPartyModels() override
    {
        for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
            BattlePlayer* p = m_run.party.getPlayer(slot);
            if (!p->active) continue;
            m_run.presentation->playerModels().buildModelNow(*p, false);
            p->applyPosition();
            p->setMotionRequest(kStandingRequest);
        }
    }
    void setMonstersHidden(bool hidden) override
    {
        MonsterModelOps* ops = monsterModelOps();
        for (u8 slot = 0; slot < MonsterPartySide::kSlotCount; ++slot) {
            BattleMonster* m = m_run.monsters.getSlot(slot);
            if (ops && m && m->active && m->modelIndex >= 0) ops->setHidden(m->modelIndex, hidden);
        }
    }
    void setStageHidden(bool hidden) override
    {
        if (hidden) BattleDisplay::instance().releaseBackground();
    }
    void restoreStage() override { BattleDisplay::instance().reloadBackground(); }

    // The HUD and the status display belong to the battle part: reached as far as they exist.
    void hideHud() override { RunSummonHud::current().hide(); }
    void showHud() override { RunSummonHud::current().show(); }
    bool hasAutoIcon() const override { return RunSummonHud::current().hasAutoIcon(); }
    void setAutoIconShown(bool shown) override { RunSummonHud::current().setAutoIconShown(shown); }
    void clearButtons() override { RunSummonHud::current().clearButtons(); }
    void setStatusShown(bool shown) override { RunSummonHud::current().setStatusShown(shown); }
    void clearStatusForCutScene() override { RunSummonHud::current().clearStatusForCutScene(); }
    void refreshStatusMember(BattlePlayer& player) override { RunSummonHud::current().refreshMember(player.getId()); }

    bool stateFlag(s32 flag) const override { return BattleParameter::instance().isStateFlag(static_cast<u32>(flag)); }
    void setStateFlag(s32 flag, bool on) override
    {
        if (on) BattleParameter::instance().setStateFlag(static_cast<u32>(flag));
        else BattleParameter::instance().clearStateFlag(static_cast<u32>(flag));
    }
    void resetFaces() override { BattleCastManager::instance().resetSkip(); }
    void openFaces() override { BattleCastManager::instance().openFaceArchive(); }
    void closeFaces() override { BattleCastManager::instance().closeFaceArchive(); }

    std::unique_ptr<SummonCast> createCast() override { return std::make_unique<RunSummonCast>(); }
    void useCastCamera(SummonCast& cast) override
    {
        BattleCast* scene = static_cast<RunSummonCast&>(cast).scene();
        ds::sys3d::CCamera* camera = scene ? scene->sceneCamera() : nullptr;
        if (!camera) return;
        for (u32 i = 0; i < BattleDisplay::kSceneCount; ++i) {
            if (ds::sys3d::Scene* s = BattleDisplay::instance().scene(i)) s->setCamera(camera);
        }
    }
    void useBattleCamera() override { BattleDisplay::instance().setCameraTo(kAllScenes); }
    // The scenes' camera is chosen by the two calls above; the run keeps no mode word.
    void setCameraMode(s32) override {}

    void setFrameRate(s32 rate) override { ds::CSystem::instance().setFrameRate(static_cast<u32>(rate)); }
    // Nothing of the run reads the summon-event byte.
    void setSummonEvent(u8) override {}
    void whitenToonTable() override { FillToonTable(BattleDisplay::kBrightToon); }
    void greyToonTable() override { FillToonTable(BattleDisplay::kDarkToon); }

    bool summonEvent(u32 parameter, s32* eventId) const override
    {
        const u8* record = BattleParameter::instance().findSummon(static_cast<s32>(parameter));
        if (!record) return false;
        *eventId = static_cast<s16>(static_cast<u16>(record[kSummonEventAt] | (record[kSummonEventAt + 1] << 8)));
        return true;
    }
    s32 monsterPartyId() const override { return static_cast<s32>(BattleOutsideData::instance().encounterId); }
    void endBattle() override { m_run.system.haltWithoutFade(); }

private:
    BattleRun& m_run;
};
}  // namespace

void RunSummonCast::start(s32 eventId, s32)
{
    const s32 id = eventId < 0 ? 0 : eventId;
    m_staging.start(static_cast<u32>(id / kSceneDivisor), static_cast<u32>(id % kSceneDivisor));
}

bool RunSummonCast::update() { return m_staging.step(); }

void RunSummonCast::setNearFar(Fixed32 nearPlane, Fixed32 farPlane)
{
    BattleCast* scene = m_staging.scene();
    if (ds::sys3d::CCamera* camera = scene ? scene->sceneCamera() : nullptr) camera->setNearFar(nearPlane, farPlane);
}

std::unique_ptr<SummonStage> makeRunSummonStage(BattleRun& run) { return std::make_unique<CastSummonStage>(run); }

}  // namespace btl
