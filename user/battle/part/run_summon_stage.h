// The summon's staging over the running battle: its cut-scene is a battle scene played by the
// event cast (`BattleCast`), the party's models are released and rebuilt around it, the
// monsters and the stage are hidden and come back, the scenes take the scene's camera, and
// the face archive and skip state are held while it runs. The party's actions install the
// stage this factory makes.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/cast/battle_cast_scene.h"
#include "user/battle/player_action/summon_stage.h"

namespace btl {

class BattleRun;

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

std::unique_ptr<SummonStage> makeRunSummonStage(BattleRun& run);

}  // namespace btl
