// Every present monster changes its look behind a white fade: a monster whose second texture
// file "/OBJ/MONSTER/m<model>_00_01.ntxp.lz" exists takes that texture, and music 17 starts.
#pragma once

#include "user/battle/monster_action/boss_behavior_base.h"

namespace btl {

class MABBringPerson final : public BossBehaviorBase {
public:
    static constexpr s32 kSoundGroup = 114;
    static constexpr s32 kSound = 2;
    static constexpr s32 kMusicFade = 10;
    static constexpr s32 kMusic = 17;
    static constexpr s32 kVariant = 1;
    static constexpr const char* kFileFormat = "/OBJ/MONSTER/m%03d_00_%02d.ntxp.lz";
    static constexpr const char* kTextureFormat = "m%03d_00_%02d";

    using BossBehaviorBase::BossBehaviorBase;
    void babStart(BattleBehavior& playback) override;
    bool babUpdate(BattleBehavior& playback) override;

protected:
    void fadeChange(BattleBehavior& playback) override;
    bool readyForChange() const override;
};

}  // namespace btl
