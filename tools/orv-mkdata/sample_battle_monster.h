// The plain monster the battle test's special monsters start from: level 3, weak, slow to
// hurt, drawn with the sample's monster model and named as the slime (the sample has no
// names of its own for them).
#pragma once

#include "tools/chaindata/chaindata_writer.h"

namespace orvtool {

MonsterDesc SampleBattleMonster(s16 id, s32 hp, u8 agility);

}  // namespace orvtool
