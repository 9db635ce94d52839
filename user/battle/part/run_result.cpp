/*
 * Supplies the victory screen with its text hooks, the party's placement and the list of newly
 * learned spells. The learned spells take two steps around the experience gain: snapshotLearned
 * notes what was known, and collectLearned later compares that with the old and new levels and
 * fills the display. The text hooks do nothing while their window, sound service or status display
 * is absent.
 */
#include "user/battle/part/run_result.h"

#include "user/battle/battle_status/battle_status_2d_mng.h"
#include "user/battle/hud/window/battle_top_window.h"
#include "user/battle/hud/window/hud_text.h"
#include "user/battle/result/level_up_display.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/common/condition/common_parameter.h"
#include "user/rules/battle/party/battle_player_party.h"
#include "user/rules/battle/fighter/fighter_services.h"

namespace btl {

RunResultText::RunResultText() : MessageResultText(hudMessageText()) {}

void RunResultText::setNextMarker(bool shown)
{
    if (m_window) m_window->setMarkerShown(shown);
}

void RunResultText::playSystemSe(s32 id)
{
    if (BattleSounds* sounds = fighterServices().sounds) sounds->playSE(kSystemSeGroup, id);
}

void RunResultText::growPanel(u32 lines)
{
    constexpr s32 kGrownLayout = 5;
    if (BattleStatus2DMng* status = BattleStatus2DMng::instance()) {
        status->setLayout(kGrownLayout, true, static_cast<s32>(lines), 0);
    }
}

void placeVictoryFormation(BattlePlayerParty& party)
{
    u32 present = 0;
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) present += party.getPlayer(slot)->active ? 1 : 0;
    // An empty party leaves here, because present - 1 would wrap to 4294967295 in the preset
    // lookup; three present members use preset 2.
    if (present == 0) return;
    const pl::PlacementPreset* preset = pl::PlayerParty::instance().findPlacement(present - 1);
    if (!preset) return;
    u32 k = 0;
    for (u32 slot = 0; slot < PlayerPartySide::kSlotCount; ++slot) {
        BattlePlayer* p = party.getPlayer(slot);
        if (!p->active) continue;
        // The counter moves on only for active players, so gaps use up no place: active slots 0, 2
        // and 3 take members 0, 1 and 2.
        const pl::PlacementPreset::Member& m = preset->members[k++];
        p->setPosition(FixedVec3{m.x, m.y, m.z});
        p->setRotation(0, common::PositionParameter{0, 0, 0, m.direction}.getAngle(), 0);
    }
}

LearnSnapshot snapshotLearned(pl::Player& member)
{
    LearnSnapshot snap;
    const u32 character = static_cast<u32>(member.getCharacterId());
    pl::PlayerParty& party = pl::PlayerParty::instance();
    const s16 n = party.getLearnCount(character);
    for (s32 i = 0; i < n; ++i) {
        const pl::LearnEntry* e = party.getLearnEntry(character, i);
        // Missing entries are skipped, so the snapshot can be shorter than the learn count.
        if (!e) continue;
        snap.entries.push_back({e->level, e->id, member.getAbilityFlags().test(e->id)});
    }
    return snap;
}

void collectLearned(const LearnSnapshot& before, u32 oldLevel, u32 newLevel, bool knowsSongs,
                    BattleLevelUpBehavior& display)
{
    const common::AbilityData& data = common::AbilityData::instance();
    for (const LearnSnapshot::Entry& e : before.entries) {
        // The old level is excluded and the new one included: going from 5 to 7 lists entries of
        // levels 6 and 7, not 5.
        if (e.wasLearned || e.level <= static_cast<s32>(oldLevel) || e.level > static_cast<s32>(newLevel)) continue;
        const MagicRecord* spell = data.findMagic(e.id);
        // Learned ids that are not spells are left out.
        if (!spell) continue;
        const AbilityRecord* ability = data.findAbility(static_cast<u32>(e.id));
        // A spell without an ability record is still listed, with name message 0.
        display.addLearned(spell->school, ability ? static_cast<s32>(ability->nameMessageId) : 0, knowsSongs);
    }
}

}  // namespace btl
