/*
 * Gathers the numbers and name messages of a member's status sheet into a plain struct, without
 * drawing. mssStatusSheet reads the player's stats, equipment and abilities, and turns ids into
 * names through the ability and item tables, where 0 stands for no name.
 */
#include "user/world/state/user/menu/page/status/status_sheet.h"

#include "user/character/player/equipment.h"
#include "user/character/player/player.h"
#include "user/character/player/player_ability.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/item/data/item_manager.h"
#include "user/world/state/user/menu/mss_parameter_utility.h"

namespace world {

namespace {
// Rows two and three swap stats 1 and 2; the labels run in row order.
constexpr u32 kBaseStatOrder[5] = {0, 2, 1, 3, 4};
constexpr s16 kBareHand = 6000;
constexpr u32 kFirstDerivedRow = 5;
constexpr s32 kRowTop = 80, kRowStep = 16, kDerivedDrop = 8;

u32 itemName(s32 id)
{
    // findItem takes an s16, so a larger id would wrap to another number; the range is checked
    // before the cast.
    if (id <= 0 || id > 0x7FFF) return 0;
    const ItemRecord* r = ItemManager::instance().findItem(static_cast<s16>(id));
    return r ? static_cast<u16>(r->param4) : 0;
}
}  // namespace

u32 mssAbilityOrItemName(u32 id)
{
    if (id == 0) return 0;
    // Abilities are looked up first, so an id present in both tables gets the ability's name.
    if (const AbilityRecord* a = common::AbilityData::instance().findAbility(id)) return a->nameMessageId;
    return itemName(static_cast<s32>(id));
}

s32 mssStatusValueRowY(u32 k)
{
    // Row 4 lies at 80 + 64 = 144 and row 5 at 80 + 80 + 8 = 168, which leaves a gap before the
    // derived values.
    return kRowTop + kRowStep * static_cast<s32>(k) + (k >= kFirstDerivedRow ? kDerivedDrop : 0);
}

StatusSheet mssStatusSheet(pl::Player& player)
{
    StatusSheet sheet;
    for (u32 k = 0; k < 5; ++k) sheet.values[k] = player.getStat(kBaseStatOrder[k]);
    mssGetDerivedValues(player, sheet.values + kFirstDerivedRow);
    sheet.exp = player.getExp();
    sheet.expToNext = mssGetExpToNext(player);
    for (u32 slot = 0; slot < kStatusEquipRows; ++slot) {
        s32 id = player.getEquipment().get(slot);
        // Only the hand slots get the bare hand item; another empty slot keeps its id.
        if (slot <= pl::Equipment::kLeftHand && id == pl::Equipment::kEmpty) id = kBareHand;
        sheet.equipNames[slot] = itemName(id);
    }
    pl::PlayerAbility& abilities = player.getPlayerAbility();
    sheet.autoName = mssAbilityOrItemName(abilities.automatic().getId(0));
    for (u32 k = 0; k < kStatusCommandRows; ++k)
        sheet.commandNames[k] = mssAbilityOrItemName(abilities.current().getId(static_cast<s32>(k)));
    return sheet;
}

}  // namespace world
