// pl::Player: the run-time face of one playable character. It points into the character's
// saved record inside GameParameter and keeps the values derived from it: the five stats
// with equipment, the physical attack, defence and magic defence, and the HP and MP maxima.
// Every accessor fetches the record again, so a loaded save is picked up at once; a player
// without a record (the null player, character id -1) works on a static dummy record.
#pragma once

#include "platform/base/types.h"
#include "user/state/param/character_record.h"
#include "user/character/player/ability_flags.h"
#include "user/character/player/equipment.h"
#include "user/character/player/player_ability.h"
#include "user/character/player/weapon_model.h"
#include "user/common/condition/common_parameter.h"

struct EquipRecord;
struct MagicRecord;

namespace pl {

class KnownCommandLists;

enum : u32 { kStatStr = 0, kStatVit = 1, kStatAgi = 2, kStatInt = 3, kStatMnd = 4 };

// The values an equipment choice would give (the equipment screen's preview).
struct PlayerParameterPreview {
    u8 stats[5];
    u32 attack;
    u16 hitRate;
    u16 elementBits;
    u32 defence;
    u32 evasion;
    u16 magicDefence;
    u16 magicEvasion;
};

// Signed sums of the set abilities' per-level bonuses.
struct AbilityBonusSum {
    s16 hp = 0, mp = 0, str = 0, vit = 0, agi = 0, intel = 0, mnd = 0;
};

class Player {
public:
    static constexpr u32 kNameUnits = 13;
    static constexpr u32 kMaxExp = 9999999;
    static constexpr s32 kMaxHp = 9999;
    static constexpr s32 kMaxMp = 999;
    static constexpr u8 kMaxStat = 99;
    // Character ids the rules name.
    static constexpr s32 kCharacterTwinBlade = 10;  // may hold a weapon in the left hand
    static constexpr s32 kCharacterKnight = 12;     // special two-hand rules

    explicit Player(s32 characterId = -1);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    s32 getCharacterId() const { return m_characterId; }
    bool isActive() const { return m_active != 0; }
    void setActive(bool on) { m_active = on ? 1 : 0; }

    // ---- record accessors
    CharacterRecord* getRecord() const;
    CharacterRecord* getRecordOrNull() const;
    CurMaxValue& getHp() const { return getRecord()->hp; }
    CurMaxValue& getMp() const { return getRecord()->mp; }
    s32& getExp() const { return getRecord()->experience; }
    common::ConditionSet& getConditions() const { return getRecord()->conditions; }
    u8& getRecordByte1() const { return getRecord()->recordByte1; }
    u8 getLevel() const { return getRecord()->level; }
    u16 getBaseHp() const;
    u16 getBaseMp() const;
    AbilityFlags& getAbilityFlags();
    Equipment& getEquipment();
    PlayerAbility& getPlayerAbility() { return m_ability; }

    // ---- derived values
    void attach(s32 characterId);
    void refresh();
    void updateParameters();
    PlayerParameterPreview* calcParameters(PlayerParameterPreview* out, s32 right, s32 left, s32 head, s32 body,
                                           s32 arms);
    void updateAttack();
    void updateDefence();
    void updateMagicDefence();
    void updateStats();
    u8 getStat(u32 stat) const { return m_stats[stat]; }
    const PhysicsAttackParameter& getAttack() const { return m_attack; }
    const PhysicsDefenseParameter& getDefence() const { return m_defence; }
    const MagicDefenseParameter& getMagicDefence() const { return m_magicDefence; }

    // ---- HP, MP and conditions
    void restoreHpMp();
    void restoreAll();
    u32 getHpState() const;
    bool canAct() const;
    bool hasCurrentAbility(u32 id) const;
    bool canEquipItem(const EquipRecord* record) const;
    bool allConditionsHaveFlag10() const;
    bool allConditionsHaveFlag11() const;

    // ---- magic
    u16 getMagicMpCost(const MagicRecord* magic) const;
    bool canUseMagic(s32 spellId, u32 inBattle, s32 ignoreMp);

    // ---- levels and growth
    void setLevel(u8 level);
    bool addExp(u32 n);
    bool loseExp(u32 n);
    void setExpForLevel(u8 index);
    void applyLevelGrowth(u8 oldLevel, u8 newLevel);
    void recomputeHp();
    void resetHpGrowth();
    void sumAbilityBonus(AbilityBonusSum* out) const;
    void raiseBaseHp(bool big);
    void raiseBaseMp();

    // ---- abilities and spells
    // 2 current, 3 shared equipable, 4 shared child, 5 automatic; else fatal.
    common::AbilityIDList* getAbilityList(s32 kind);
    void learnMagic(s32 id);
    void learnMagicForced(s32 id);
    void forgetMagic(s32 id);
    void learnSpellsForLevels(s32 fromLevel, s32 toLevel);
    void forgetSpellsAboveLevel(s32 level);
    void forgetUnlistedSpells();
    void setDefaultCurrentAbilities();
    void applyDefaultAbilitySet();
    void validateItemCommands();
    void addKnownCommands(KnownCommandLists* lists);
    // Debug operations of the field's ability page; school kinds as the magic books.
    void debugLearnAllAbilities();
    void debugLearnSchool(s32 bookKind);
    void debugForgetSchool(s32 bookKind);

    // ---- equipment
    bool isInSlot(s32 slot, u16 id);
    bool hasFlaggedEquipment();
    bool equipItem(u32 slot, s32 itemId, bool fromReserve);
    void unequipSlot(u32 slot);
    bool canEquip(s32 slot, u32 itemId);

    // ---- names
    const char16_t* getName() const { return m_defaultName; }
    static void getDefaultName(char16_t* out, s32 characterId);
    void setDefaultName();

    // ---- models (names need 16 bytes)
    static void getBattleModelName(char* out, s32 characterId);
    void getStoneTextureName(char* out);
    // Puts the member's model into the character manager; false when inactive or unchanged.
    bool buildModel();
    s32 getModelId() const { return m_modelId; }
    // Forgets the model handle (the character manager is started afresh).
    void resetModel() { m_modelId = -1; }
    // Adopts a model record made elsewhere (the party's model rebuild after a change of form).
    void adoptModel(s32 index) { m_modelId = index; }
    // Tests that stand a recording double in for the character manager give the handle here.
    void setModelIdForTests(s32 id) { m_modelId = id; }
    // Takes the model out of the character manager, motions first, and forgets the handle.
    void releaseModel();
    void setPalette(bool stone);
    void applyDwarfScale();
    void loadWeaponModels(bool async);
    void loadWeaponModel(u32 hand, bool async);
    void setWeaponModelsVisible(bool visible);
    void releaseWeaponModels();
    void releaseWeaponModel(u32 hand);
    void updateWeaponModels();
    WeaponModelSlot* getWeaponModelSlot(u32 i);
    void applyKind19WeaponMotion(bool pause);

private:
    friend class PlayerParty;

    void bindRecord(CharacterRecord* record, bool clear);
    void statsWithEquipment();
    void applyConditionsRule();
    void computeAttack(PhysicsAttackParameter& out, s32 right, s32 left) const;
    void computeDefence(PhysicsDefenseParameter& out, const s32 ids[5]) const;
    void computeMagicDefence(MagicDefenseParameter& out, const s32 ids[5]) const;
    void addStatBonuses(u8 stats[5], s32 id) const;
    void currentEquipmentIds(s32 ids[5]);

    // Equip rules.
    bool weaponTest(u32 slot, const EquipRecord* weapon) const;
    bool protectionTest(u32 slot, const EquipRecord* protection) const;
    bool arrowsTest(u32 slot);
    bool bowOrHarpStep(u32 slot, u32 kindIndex, const char* refusal);
    bool arrowFixUp(u32 slot, const EquipRecord* weapon, const EquipRecord* protection, bool remove);
    void arrowRemovalStep(u32 slot);
    void sendToBag(u32 slot);
    void learnOne(s32 id, bool forced);

    u8 m_active = 0;
    PlayerAbility m_ability;
    char16_t m_defaultName[kNameUnits] = {};
    s32 m_characterId = -1;
    u8 m_stats[5] = {};
    Equipment m_equipment;
    PhysicsAttackParameter m_attack;
    PhysicsDefenseParameter m_defence;
    MagicDefenseParameter m_magicDefence;
    s32 m_modelId = -1;
    WeaponModelSlot m_weaponSlots[2];
    AbilityFlags m_abilityFlags;
};

// HP state: 3 at 0 HP, 1 above a quarter of the maximum, else 8.
u32 plGetHpState(u32 hp, u32 hpMax);

// Adds n of an item to the bag (important items to the important list); the bare hand
// (6000) and unknown ids are ignored; the list is compacted afterwards.
void addItem(s32 itemId, s32 n);

// The static record every accessor falls back to.
CharacterRecord* DummyCharacterRecord();

}  // namespace pl
