/*
 * Answers the achievement checks' questions about the party by asking pl::PlayerParty afresh on
 * each call; nothing is cached. Negative ids and slot numbers are refused before the casts to u32,
 * which would turn them into huge numbers. A slot without a character is recognised by its
 * negative character id.
 */
#include "user/rules/achievement/manager/achievement_party.h"

#include "user/character/player/player_party.h"

namespace achparty {

namespace {
// The learned-ability id ranges {first id, number of ids}.
struct Range {
    s32 start;
    s32 size;
};
constexpr Range kRanges[] = {{0, 256}, {1500, 32}, {4000, 40}, {4500, 40}, {4800, 16}, {4900, 16}};
}  // namespace

bool isAbilityFlagId(s32 abilityId)
{
    for (const Range& r : kRanges) {
        // The upper end is exclusive: {1500, 32} takes 1500 to 1531 and refuses 1532.
        if (abilityId >= r.start && abilityId < r.start + r.size) return true;
    }
    return false;
}

s32 characterId(s32 index)
{
    if (index < 0 || index >= kCharacterCount) return -1;
    return pl::PlayerParty::instance().getPlayer(static_cast<u32>(index))->getCharacterId();
}

bool hasLearned(s32 characterId, s32 abilityId)
{
    if (characterId < 0 || !isAbilityFlagId(abilityId)) return false;
    pl::Player* player = pl::PlayerParty::instance().getPlayer(static_cast<u32>(characterId));
    if (player->getCharacterId() < 0) return false;
    return player->getAbilityFlags().test(abilityId);
}

bool isInLearnTable(s32 characterId, s32 abilityId)
{
    if (characterId < 0 || abilityId < 0) return false;
    return pl::PlayerParty::instance().isInLearnTable(static_cast<u32>(characterId), static_cast<u32>(abilityId));
}

bool isEquipped(s32 itemId)
{
    // With this test first, a negative itemId can never match whatever a slot happens to hold.
    if (itemId < 0 || itemId > 0x7FFF) return false;
    for (s32 i = 0; i < kCharacterCount; ++i) {
        pl::Player* player = pl::PlayerParty::instance().getPlayer(static_cast<u32>(i));
        if (player->getCharacterId() < 0) continue;
        pl::Equipment& equipment = player->getEquipment();
        for (u32 slot = 0; slot < pl::Equipment::kSlotCount; ++slot) {
            if (equipment.get(slot) == itemId) return true;
        }
    }
    return false;
}

}  // namespace achparty
