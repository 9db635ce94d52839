/*
 * Reads fixed-offset bytes from the game's data tables and fills plain structs for the action
 * playback. Four of the five lookups find a record by key and return false when there is none,
 * leaving the output untouched so that the caller's defaults stand. The monster lookup has no
 * failure result: it starts from a default look and overwrites what its two independent sources
 * provide. Nothing is kept between calls, so their order doesn't matter.
 */
#include "user/battle/playback/game_records.h"

#include <cstring>

#include "user/character/monster/data/monster_manager.h"
#include "user/character/player/player_party.h"
#include "user/common/condition/common_parameter.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/rules/battle/fighter/battle_character.h"
#include "user/rules/battle/param/battle_parameter.h"

namespace btl {

namespace {
// The monster effects info (72 bytes).
constexpr u32 kInfoMotion = 2, kInfoTrigger = 4, kInfoPackage = 8, kInfoNumber = 10, kInfoAttach = 15;
constexpr u32 kInfoLength = 16, kInfoFacing = 20, kInfoSecondTrigger = 24, kInfoSecondPackage = 28;
constexpr u32 kInfoSecondNumber = 30, kInfoSound = 52, kInfoSecondSound = 60;
// The monster record (152 bytes) and its display record (table 4, 84 bytes).
constexpr u32 kRecordKind = 0x90, kRecordDefeatStyle = 0x91;
constexpr u32 kDisplayNumberOffset = 40;
// The action presentation record (32 bytes, the player data's keyed records).
constexpr u32 kLookAttach = 2, kLookIds = 4, kLookPackage = 10, kLookNumber = 12, kLookSound = 22;
constexpr u32 kLookLength = 30;
// A position record's entry (16 bytes): x, y, z and a facing in degrees, all 20.12.
constexpr s32 kPositionSides = 2;
// The spell record (36 bytes).
constexpr u32 kSpellFlightFlags = 22, kSpellGroupFlags = 32;
constexpr u16 kSpellFliesBack = 1u << 2;
constexpr u8 kSpellGroup = 1u << 0;

// Copies with memcpy because a field inside a byte record need not be aligned for its type, and
// reading through a cast pointer would break the aliasing rule. The bytes are taken in the
// machine's own order.
s16 i16At(const u8* p, u32 offset)
{
    s16 v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}

s32 i32At(const u8* p, u32 offset)
{
    s32 v;
    std::memcpy(&v, p + offset, sizeof v);
    return v;
}
}  // namespace

bool GameRecords::presentation(u32 parameter, PresentationRecord* out) const
{
    const u8* r = pl::PlayerParty::instance().findCharacterDefaults(parameter);
    if (!r) return false;
    out->attachKind = i16At(r, kLookAttach);
    out->package = i16At(r, kLookPackage);
    out->number = i16At(r, kLookNumber);
    // These 12 bytes start at offset 4, so they overlap fields read separately: the package at
    // offset 10 is bytes 6 and 7 of the copy, and the number at offset 12 is bytes 8 and 9.
    std::memcpy(out->ids, r + kLookIds, sizeof out->ids);
    out->soundGroup = i16At(r, kLookSound);
    out->soundNumber = i16At(r, kLookSound + 2);
    out->length = i16At(r, kLookLength);
    return true;
}

bool GameRecords::position(u32 parameter, s32 layout, s32 side, PositionEntry* out) const
{
    // An area effect whose targets name no fighter has no side: it stays where it was made.
    if (side < 0 || side >= kPositionSides) return false;
    const u8* record = BattleParameter::instance().findKickRecord(static_cast<s32>(parameter));
    if (!record) return false;
    const u8* e = BattleParameter::getKickEntry(record, static_cast<u32>(layout), static_cast<u32>(side));
    // The four words pass through a PositionParameter so that its getAngle can turn the stored
    // degrees into the angle index the caller gets. The coordinates stay 20.12.
    common::PositionParameter p;
    p.x = i32At(e, 0);
    p.y = i32At(e, 4);
    p.z = i32At(e, 8);
    p.direction = i32At(e, 12);
    out->position = {p.x, p.y, p.z};
    out->facing = p.getAngle();
    return true;
}

bool GameRecords::monsterEffects(u32 parameter, s32 monsterId, MonsterEffectInfo* out) const
{
    // The monster id is narrowed to 16 bits for the key, while the action parameter keeps its full
    // width.
    const u8* r = MonsterManager::instance().findBlock11(static_cast<s32>(parameter), static_cast<u16>(monsterId));
    if (!r) return false;
    out->motion = i16At(r, kInfoMotion);
    out->triggerMotion = i16At(r, kInfoTrigger);
    out->triggerFrame = i16At(r, kInfoTrigger + 2);
    out->package = i16At(r, kInfoPackage);
    out->number = i16At(r, kInfoNumber);
    // A single byte here, unlike the 16-bit attach kind of an action's presentation record. The
    // length below is a full 32-bit word.
    out->attachKind = r[kInfoAttach];
    out->length = i32At(r, kInfoLength);
    for (u32 k = 0; k < 3; ++k) out->facing[k] = i16At(r, kInfoFacing + 2 * k);
    out->secondMotion = i16At(r, kInfoSecondTrigger);
    out->secondFrame = i16At(r, kInfoSecondTrigger + 2);
    out->secondPackage = i16At(r, kInfoSecondPackage);
    out->secondNumber = i16At(r, kInfoSecondNumber);
    out->soundGroup = i16At(r, kInfoSound);
    out->soundNumber = i16At(r, kInfoSound + 2);
    out->secondSoundGroup = i16At(r, kInfoSecondSound);
    out->secondSoundNumber = i16At(r, kInfoSecondSound + 2);
    return true;
}

bool GameRecords::spell(u32 parameter, SpellInfo* out) const
{
    const MagicRecord* m = common::AbilityData::instance().findMagic(static_cast<s32>(parameter));
    if (!m) return false;
    const u8* r = reinterpret_cast<const u8*>(m);
    out->type = m->school;
    // The cast to u16 drops the sign extension before the bit test. A flag word of 0x0004 gives
    // true, 0x0003 gives false.
    out->fliesBack = (static_cast<u16>(i16At(r, kSpellFlightFlags)) & kSpellFliesBack) != 0;
    out->group = (r[kSpellGroupFlags] & kSpellGroup) != 0;
    return true;
}

MonsterLook GameRecords::monster(const BaseBattleCharacter& monster) const
{
    // Both lookups below are optional and separate: a monster without a record can still get its
    // number offset, and the other way round.
    MonsterLook look;
    if (const MonsterParameter* record = monster.monsterRecord()) {
        const u8* r = reinterpret_cast<const u8*>(record);
        look.kind = r[kRecordKind];
        look.defeatStyle = r[kRecordDefeatStyle];
    }
    if (const u8* display = MonsterManager::instance().findBlock4(static_cast<u32>(monster.getMonsterId()))) {
        // Kept in whole units as stored. BattleBehavior::numberPoint multiplies by 4096 when it
        // adds the offset to a 20.12 position.
        look.numberOffset = {i32At(display, kDisplayNumberOffset), i32At(display, kDisplayNumberOffset + 4),
                             i32At(display, kDisplayNumberOffset + 8)};
    }
    return look;
}

}  // namespace btl
