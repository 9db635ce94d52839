// pl::PlayerParty: the fifteen players, the five member slots in battle order, the creature
// companion and the player master tables of "player.chaindata.lz". Accessors that would
// give an empty slot or an unknown character give the null player (character id -1).
#pragma once

#include "platform/base/types.h"
#include "user/character/player/player.h"
#include "user/character/player/player_tables.h"
#include "user/common/ability/ability_types.h"

struct CustomCreatureRecord;

namespace pl {

// What applyPlacement needs of a scene camera: its position and target (the engine's
// camera class answers it once it exists).
class PlacementCamera {
public:
    virtual ~PlacementCamera() = default;
    virtual void setPosition(const FixedVec3& position) = 0;
    virtual void setTarget(const FixedVec3& target) = 0;
};

// The pair the creature companion copies from the custom-creature record.
struct CreatureParameters {
    u32 value = 0;
    u8 byte = 0;
};

class PlayerParty {
public:
    static constexpr u32 kMemberCount = 5;
    static constexpr const char* kFileName = "player.chaindata.lz";

    struct BattleRecord {
        u8 bytes[8];
        u32 value;
    };

    static PlayerParty& instance();
    static Player* nullPlayer();

    // ---- set-up
    bool loadChainData();
    void unloadChainData();
    void initialize();
    void setupNewGame(bool keepItems);
    // Everyone's equipment taken off; with clearItems only the items a new journey carries
    // over stay in the bag (the party's places are kept).
    void resetForNewJourney(bool clearItems);
    void setupDefaultNames();
    // Saves the palette of every player's current form (not stone).
    void setAllPalettes();

    // ---- members (orders outside 0-4 are fatal "order over.")
    Player* getMember(u8 order);
    Player* getPlayer(u32 characterId);
    Player* findMemberById(u32 characterId);
    s32 getOrderOf(s32 characterId);
    bool isMember(u32 characterId);
    u32 getMemberCount();
    bool hasMembers() { return getMemberCount() != 0; }
    bool isFull() { return getMemberCount() == kMemberCount; }
    u32 countAbleMembers();
    u8 getAverageLevel(s32 excludeId);
    Player* join(u32 characterId, s32 order);
    bool leave(s32 characterId);
    void swapMembers(u8 order1, u8 order2);
    void placeAt(u32 characterId, s32 order);
    void saveMemberOrder();
    void restoreMemberOrder();
    void updateMembers();
    void clearLeavingConditions();
    void updateEquipmentCondition(bool on);
    void clearBattleRecords();
    void clearBattleRecord(u32 order);
    void setBattleRecordValue(u32 order, u32 value);
    const BattleRecord& battleRecord(u32 order) const { return m_battleRecords[order < kMemberCount ? order : 0]; }
    void buildKnownCommandLists(KnownCommandLists* lists);

    // ---- player tables
    const s32* getExpTable() const { return m_tables.expTable(); }
    const LevelRecord* getLevelRecord(u32 characterId, u8 level) const;
    const LearnEntry* getLearnEntry(u32 characterId, s32 index) const;
    s16 getLearnCount(u32 characterId) const;
    bool isInLearnTable(u32 characterId, u32 id) const;
    const u8* findCharacterDefaults(u32 id) const;
    const u8* findTable1Record(s32 id) const;
    // The hit-timing record of a motion; null without one.
    const HitTimingRecord* findHitTiming(s32 motion) const { return m_tables.findHitTiming(motion); }
    const PlacementPreset* findPlacement(u32 id) const;
    // False for an unknown preset; sets the camera (when given) and moves and turns the
    // five models (when given; the caller passes five valid model ids).
    bool applyPlacement(s32 id, PlacementCamera* camera, const s32 modelIds[5]);
    // Null past the table.
    const WeaponAttachRecord* getWeaponAttach(u32 kindIndex) const;
    const AbilityBonusRecord* findAbilityBonus(s32 abilityId) const;
    bool tablesLoaded() const { return m_tables.loaded(); }

    // ---- creature companion
    common::CurrentAbilityIDList& creatureAbilities() { return m_creatureAbilities; }
    CreatureParameters& creature() { return m_creature; }
    // The ids of a load-screen creature that no member knows become 0 (first five).
    void validateCreatureAbilities(common::CurrentAbilityIDList* abilities);

private:
    PlayerParty();
    bool slotActive(u32 order) const { return m_members[order] && m_members[order]->isActive(); }

    Player* m_savedOrder[kMemberCount] = {};
    Player* m_members[kMemberCount] = {};
    Player m_players[kCharacterCount];
    CreatureParameters m_creature;
    u8 m_creatureSpare[4] = {};
    common::CurrentAbilityIDList m_creatureAbilities;
    PlayerTables m_tables;
    BattleRecord m_battleRecords[kMemberCount] = {};
};

// Formation: flips the game block's byte and returns it; the row (0 or 1) of a position.
u8 plToggleFormation();
u32 plGetFormationRow(u8 position);

// The reset after the ending (the load screen's save of the completed game): every spell of
// the book ranges that the character's learning table does not name is forgotten.
void plResetLearnedAbilities(Player* player);

// Line-up save and restore for event scripts.
void plSaveLineup(bool withFormation);
void plRestoreLineup(bool withFormation);

// The party's models belong to staging (user/egs/party), which lies above the party; the
// model operations declared in player.h are defined there. Restoring a line-up builds the
// model of each member put back and then reloads every active member's weapon models
// through these hooks, which user/main installs (unset: the line-up changes, no model).
struct LineupModelHooks {
    void (*buildModel)(Player* member) = nullptr;
    void (*reloadWeaponModels)(Player* member) = nullptr;
};
void plSetLineupModelHooks(const LineupModelHooks& hooks);

// The creature companion fights with character 5's values while flag 175 of bank 0 is on,
// else with character 4's.
u8 plCreatureGetLevel();
// The player whose values the companion fights with.
Player* plCreatureSource();
const MagicDefenseParameter* plCreatureGetMagicDefence();
const PhysicsAttackParameter* plCreatureGetAttack();
void plCreatureGetDefence(PhysicsDefenseParameter* out);
CreatureParameters* plCreatureGetParameters(CreatureParameters* object);
CustomCreatureRecord* plGetCustomCreature();
// Refreshes the companion from the custom-creature record (plCreatureGetParameters on the
// party's companion object), after the common block is read.
void refreshCreatureCompanion();

// Installs the party's answers to the layers below it: the member in each place for the game
// block's party summary, the holder's level for the item table. The party does so when it
// is made.
void installPartyAnswers();

// Where the companion's seven ability ids lie in the custom-creature record.
inline constexpr u32 kCreatureAbilityOffset = 44;

}  // namespace pl
