// A party member's frog, pig and mini forms. Frog and pig replace the model (loaded over the
// model's loading steps), mini shrinks it; each form is a condition of the member's own
// party data, so it lasts beyond the battle. The battle installs this object as the
// fighters' form changes (`FighterServices::formChanges`), so that base slots 17 and 18 reach it.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "user/battle/player_model/player_model_services.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

class BattlePlayer;
class PlayerModel;

class PlayerForms : public FighterFormChanges {
public:
    static constexpr s32 kFrogModelOffset = 25;
    static constexpr s32 kPigModelOffset = 41;

    PlayerForms(PlayerModel& model, const PlayerModelServices& services) : m_model(model), m_s(services) {}

    // Refused (false) when the condition table forbids the form and force is clear, or
    // while a model loads. "frog model create failed." / "pig model create failed." stop.
    bool toFrog(BattlePlayer& p, bool force);
    bool toPig(BattlePlayer& p, bool force);
    void toMini(BattlePlayer& p, bool force);
    // Undoes frog, then pig; mini only when the member was no pig.
    void returnToHuman(BattlePlayer& p);

    bool toFrog(BaseBattleCharacter& fighter, s32 force) override;
    bool toPig(BaseBattleCharacter& fighter, s32 force) override;

    // The character's model size (its battle parameter row).
    static Fixed32 modelSize(const BattlePlayer& p);

private:
    bool toAnimal(BattlePlayer& p, bool force, s32 condition, s32 offset, const char* failure);
    // Steps 2-4 of the mini form.
    void shrink(BattlePlayer& p);
    // Drops the form's model and asks for the member's own; false when that is refused.
    bool backToOwnModel(BattlePlayer& p, s32 condition);

    PlayerModel& m_model;
    PlayerModelServices m_s;
};

}  // namespace btl
