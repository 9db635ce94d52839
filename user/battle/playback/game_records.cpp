#include "user/battle/playback/game_records.h"

#include <cstring>

#include "user/character/monster/data/monster_manager.h"
#include "user/common/ability/ability_data.h"
#include "user/common/ability/ability_record.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
// The monster effects info (72 bytes).
constexpr u32 kInfoMotion = 2, kInfoTrigger = 4, kInfoPackage = 8, kInfoNumber = 10, kInfoAttach = 15;
constexpr u32 kInfoLength = 16, kInfoFacing = 20, kInfoSecondTrigger = 24, kInfoSecondPackage = 28;
constexpr u32 kInfoSecondNumber = 30, kInfoSound = 52, kInfoSecondSound = 60;
// The monster record (152 bytes) and its display record (table 4, 84 bytes).
constexpr u32 kRecordKind = 0x90, kRecordDefeatStyle = 0x91;
constexpr u32 kDisplayNumberOffset = 40;
// The spell record (36 bytes).
constexpr u32 kSpellFlightFlags = 22, kSpellGroupFlags = 32;
constexpr u16 kSpellFliesBack = 1u << 2;
constexpr u8 kSpellGroup = 1u << 0;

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

bool GameRecords::presentation(u32, PresentationRecord*) const { return false; }

bool GameRecords::position(u32, s32, s32, PositionEntry*) const { return false; }

bool GameRecords::monsterEffects(u32 parameter, s32 monsterId, MonsterEffectInfo* out) const
{
    const u8* r = MonsterManager::instance().findBlock11(static_cast<s32>(parameter), static_cast<u16>(monsterId));
    if (!r) return false;
    out->motion = i16At(r, kInfoMotion);
    out->triggerMotion = i16At(r, kInfoTrigger);
    out->triggerFrame = i16At(r, kInfoTrigger + 2);
    out->package = i16At(r, kInfoPackage);
    out->number = i16At(r, kInfoNumber);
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
    out->fliesBack = (static_cast<u16>(i16At(r, kSpellFlightFlags)) & kSpellFliesBack) != 0;
    out->group = (r[kSpellGroupFlags] & kSpellGroup) != 0;
    return true;
}

MonsterLook GameRecords::monster(const BaseBattleCharacter& monster) const
{
    MonsterLook look;
    if (const MonsterParameter* record = monster.monsterRecord()) {
        const u8* r = reinterpret_cast<const u8*>(record);
        look.kind = r[kRecordKind];
        look.defeatStyle = r[kRecordDefeatStyle];
    }
    if (const u8* display = MonsterManager::instance().findBlock4(static_cast<u32>(monster.getMonsterId()))) {
        look.numberOffset = {i32At(display, kDisplayNumberOffset), i32At(display, kDisplayNumberOffset + 4),
                             i32At(display, kDisplayNumberOffset + 8)};
    }
    return look;
}

}  // namespace btl
