// The opening's marks: effect 1 of package 600 over each fighter the opening names (the
// monsters when the party strikes first, the party members when the monsters do), each kept
// in one of the fighter's reservation slots so that the opening waits until all have played.
#pragma once

#include <functional>

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"

namespace btl {

class BaseBattleCharacter;
class BattleEffect;
class BattlePlayer;
class BattlePlayerParty;

struct OpeningMark {
    static constexpr s16 kPackage = 600;
    static constexpr s16 kEffect = 1;
    // Above a party member: its position raised by 18.0.
    static constexpr Fixed32 kPlayerLift = 18 * 4096;
    // Above a monster: its position raised by its hit-point height at its model scale, and 3.0.
    static constexpr Fixed32 kMonsterLift = 3 * 4096;
};

// Where the mark above the fighter stands: the model's position (its home without a model)
// raised as above.
FixedVec3 OpeningMarkPoint(const BaseBattleCharacter& fighter);
// Creates the mark above the fighter and keeps its handle in the first free reservation slot;
// false when the effect could not start.
bool PlaceOpeningMark(BattleEffect& effects, BaseBattleCharacter& fighter);

// The condition marks over the party members after results: a member whose conditions
// changed since the last frame gets its marks refreshed (the mark its conditions now call
// for, or none). Marks made when models are ready and the marks' following are the party's.
class ConditionMarkWatch {
public:
    static constexpr u32 kSlots = 5;
    // Forgets what was seen: the next step refreshes nobody and takes the present sets.
    void reset(BattlePlayerParty& party);
    // Each present member with a model whose conditions changed is handed to `refresh`.
    void step(BattlePlayerParty& party, const std::function<void(BattlePlayer&)>& refresh);

private:
    u64 m_seen[kSlots] = {};
};

}  // namespace btl
