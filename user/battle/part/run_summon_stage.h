// The cut-scene side of the summon's staging over the running battle: its cut-scene is a
// battle scene played by the event cast (`BattleCast`), the stage is hidden and comes back,
// the scenes take the scene's camera, and the face archive and skip state are held while it
// runs. The battle's own summon staging (run_player_actions.h) does the fades, the models, the
// HUD and the flags, and hands the rest to the scene this factory makes.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/battle/player_action/summon_stage.h"

namespace btl {

class BattlePlayer;

// A summon's cut-scene: the battle scene of its event id, "s%02d_%02d" of the event id's
// hundreds and its remainder.
class RunSummonCast : public SummonCast {
public:
    static constexpr s32 kSceneDivisor = 100;

    void start(s32 eventId, s32 mode) override;
    bool update() override;
    void setNearFar(Fixed32 nearPlane, Fixed32 farPlane) override;
    BattleCast* scene() { return m_staging.scene(); }

private:
    BattleCastStaging m_staging;
};

// The cut-scene side of the summon's staging, which the battle's own staging hands on: the
// hidden stage, the HUD's icon, buttons and status display, the faces, the cast and its
// camera, the frame rate, the toon table and the summon records.
class SummonScene {
public:
    virtual ~SummonScene() = default;
    virtual void setStageHidden(bool hidden) = 0;
    virtual void restoreStage() = 0;
    virtual bool hasAutoIcon() const = 0;
    virtual void setAutoIconShown(bool shown) = 0;
    virtual void clearButtons() = 0;
    virtual void setStatusShown(bool shown) = 0;
    virtual void clearStatusForCutScene() = 0;
    virtual void refreshStatusMember(BattlePlayer& player) = 0;
    virtual void resetFaces() = 0;
    virtual void openFaces() = 0;
    virtual void closeFaces() = 0;
    virtual std::unique_ptr<SummonCast> createCast() = 0;
    virtual void useCastCamera(SummonCast& cast) = 0;
    virtual void useBattleCamera() = 0;
    virtual void setFrameRate(s32 rate) = 0;
    virtual void whitenToonTable() = 0;
    virtual void greyToonTable() = 0;
    virtual bool summonEvent(u32 parameter, s32* eventId) const = 0;
};

std::unique_ptr<SummonScene> makeRunSummonScene();

}  // namespace btl
