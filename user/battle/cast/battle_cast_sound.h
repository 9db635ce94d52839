// The battle-event commands' sound calls played on the battle's sound effects. The battle
// installs it with `btlSetEventOutput` while it runs; the map and top-window calls stay with
// whatever output the battle's stage and overlay add on top of this one.
#pragma once

#include "user/battle/battle_cast.h"

namespace btl {

class BattleCastSoundOutput : public BattleEventOutput {
public:
    void loadSeGroup(u32 group) override;
    void unloadLastSeGroup() override;
    void playSe(u32 group, u32 id, u32 volume, s32 pan) override;
    void stopAllSe(u32 fade) override;
};

}  // namespace btl
