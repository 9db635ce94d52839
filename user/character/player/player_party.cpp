/*
 * Runs the party through one shared object whose five slots hold pointers to players, so
 * reordering moves pointers and no player data. A slot counts as filled when its pointer is set
 * and that player is active; counting, joining and gathering commands all use this test.
 * loadChainData expands the packed file and hands it to PlayerTables, which the table lookups
 * further down read from. initialize attaches the players, while setupNewGame reworks bag, slots,
 * levels and abilities. A member lookup that misses gives the shared null player, whereas a table
 * lookup gives a null pointer, zero or false, or halts.
 */
#include "user/character/player/player_party.h"

#include <cstring>
#include <initializer_list>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_archiver.h"
#include "system/ds/heap/ds_heap.h"
#include "user/state/param/game_parameter.h"
#include "user/common/condition/condition_parameter.h"
#include "user/item/data/item_bag.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_party";
constexpr s32 kConditionEquipment = 33;

// Items a new game that carries items over keeps.
constexpr u16 kKeptItems[] = {5026, 5027, 5028, 8227, 6020, 8013, 8228, 8121, 8321};

// Takes a signed value so that a negative order is caught too. Callers that pass a u8 turn -1 into
// 255, which fails the upper bound instead.
void checkOrder(s32 order)
{
    if (order < 0 || order >= static_cast<s32>(PlayerParty::kMemberCount)) OS_PanicHalt(kSrc, __LINE__, "order over.");
}
}  // namespace

PlayerParty& PlayerParty::instance()
{
    static PlayerParty party;
    return party;
}

// One object stands in for every missing player. Callers can use the result without a null test,
// but whatever they write to it is seen by all later misses.
Player* PlayerParty::nullPlayer()
{
    static Player player(-1);
    return &player;
}

PlayerParty::PlayerParty()
{
    // Players are attached in id order at start-up; until then each answers for its id.
    for (u32 i = 0; i < kCharacterCount; ++i) m_players[i].m_characterId = static_cast<s32>(i);
    // This runs while the static in instance() is still being constructed, so installPartyAnswers
    // must not call instance() itself.
    installPartyAnswers();
}

// Each failure ends in OS_PanicHalt, so true is the only value returned.
bool PlayerParty::loadChainData()
{
    // The old tables go first, so their block is back on the heap before the expanded pack and the
    // new block are allocated.
    unloadChainData();
    ds::Archiver archiver;
    ds::CompressInfo info = {};
    if (archiver.prepare(&info, kFileName) != ds::ARCHIVER_OK || info.size == 0)
        OS_PanicHalt(kSrc, __LINE__, "not load file!!! [ %s ]", kFileName);
    // info.size sizes both this buffer and the extraction, which is why a size of 0 was refused
    // above.
    u8* pack = static_cast<u8*>(ds::CHeap::alloc_app(info.size));
    const u32 extracted = archiver.extract(pack, info.size);
    archiver.close();
    if (extracted != ds::ARCHIVER_FINISHED) {
        ds::CHeap::free_app(pack);
        OS_PanicHalt(kSrc, __LINE__, "not load file!!! [ %s ]", kFileName);
    }
    const PlayerTablesError error = m_tables.parse(ByteSpan(pack, info.size));
    // parse has copied what it needs into its own block, so the pack can be freed before the error
    // is looked at, on success and failure alike.
    ds::CHeap::free_app(pack);
    if (error != PlayerTablesError::None) OS_PanicHalt(kSrc, __LINE__, "broken file [ %s ]", kFileName);
    return true;
}

void PlayerParty::unloadChainData() { m_tables.release(); }

void PlayerParty::initialize()
{
    for (u32 i = 0; i < kCharacterCount; ++i) {
        m_players[i].attach(static_cast<s32>(i));
        m_players[i].refresh();
    }
    CustomCreatureRecord* creature = gpGetGameParameter()->getCustomCreature();
    m_creature = CreatureParameters();
    std::memset(m_creatureSpare, 0, sizeof m_creatureSpare);
    u8* bytes = reinterpret_cast<u8*>(creature);
    // The ability list is set up from the record's own bytes, kCreatureAbilityOffset (44) bytes
    // from its start. The record pointer is used without a null test, so the game parameter must
    // already provide one.
    m_creatureAbilities.reset(reinterpret_cast<u32*>(bytes + kCreatureAbilityOffset));
    creature->value26 = 0;
    creature->value30 = 0;
    clearBattleRecords();
    // Character 0 goes to slot 1, the second place. The slots are not emptied here, so if
    // character 0 is already an active member, join returns null and changes nothing.
    join(0, 1);
}

void PlayerParty::resetForNewJourney(bool clearItems)
{
    // Equipment comes off all fifteen players, not just the current members, and before the early
    // return, so it happens whatever clearItems says.
    for (Player& p : m_players)
        for (u32 s = 0; s < Equipment::kSlotCount; ++s) p.unequipSlot(s);
    if (!clearItems) return;
    ItemBag* bag = gpGetGameParameter()->getItemBag();
    for (s32 i = 0; i < bag->getCount(); ++i) {
        ItemBagEntry& e = bag->getEntry(i);
        bool kept = false;
        for (u16 id : kKeptItems) kept = kept || e.id == id;
        // Entries are only zeroed inside the loop. Compacting waits until the loop is over, so the
        // indices do not shift during the walk.
        if (!kept) e.count = 0;
    }
    bag->compact();
    for (s32 i = 0; i < bag->getImportantCount(); ++i) {
        ItemBagEntry& e = bag->getImportantEntry(i);
        // Important items 9001 to 9099 are dropped except 9005 and 9010. For example, 9004 goes,
        // while 9005, 9000 and 9100 stay.
        if (e.id >= 9001 && e.id < 9100 && e.id != 9005 && e.id != 9010) e.count = 0;
    }
    bag->compactImportant();
}

void PlayerParty::setupNewGame(bool keepItems)
{
    // keepItems is passed on as clearItems: a game that carries items over has its bag cut down to
    // the kept list here. Otherwise the bag is left alone at this point and emptied completely
    // below.
    resetForNewJourney(keepItems);
    for (Player*& member : m_members) member = nullptr;
    if (!keepItems) {
        ItemBag* bag = gpGetGameParameter()->getItemBag();
        bag->clear();
        bag->clearImportant();
    }

    GameParameter* gp = gpGetGameParameter();
    gp->setMurnel(0);
    // Toggling only when the byte is 0 makes the formation nonzero whatever the previous game
    // left.
    if (gp->getFormation() == 0) gp->toggleFormation();
    // The slots were just emptied, so slot 1 is free and slot 0 stays empty.
    join(0, 1);
    for (u32 c = 0; c < kCharacterCount; ++c) m_players[c].setLevel(1);
    // Everyone was put at level 1 first; characters 0, 2 and 6 are then raised to 10, whether or
    // not they are in the party.
    for (u32 c : {0u, 2u, 6u}) m_players[c].setLevel(10);
    for (u32 c = 0; c < kCharacterCount; ++c) {
        Player& p = m_players[c];
        p.applyDefaultAbilitySet();
        p.refresh();
        p.restoreHpMp();
    }
}

void PlayerParty::setupDefaultNames()
{
    for (Player& p : m_players) p.setDefaultName();
}

Player* PlayerParty::getMember(u8 order)
{
    checkOrder(order);
    return m_members[order] ? m_members[order] : nullPlayer();
}

Player* PlayerParty::getPlayer(u32 characterId)
{
    for (Player& p : m_players) {
        if (p.getCharacterId() == static_cast<s32>(characterId)) return &p;
    }
    return nullPlayer();
}

// Searches the slots only, where getPlayer searches all fifteen. The player found may be inactive,
// so callers that need a real member also test isActive().
Player* PlayerParty::findMemberById(u32 characterId)
{
    for (Player* p : m_members) {
        if (p && p->getCharacterId() == static_cast<s32>(characterId)) return p;
    }
    return nullPlayer();
}

s32 PlayerParty::getOrderOf(s32 characterId)
{
    for (u32 o = 0; o < kMemberCount; ++o) {
        if (m_members[o] && m_members[o]->getCharacterId() == characterId) return static_cast<s32>(o);
    }
    return -1;
}

bool PlayerParty::isMember(u32 characterId)
{
    const s32 order = getOrderOf(static_cast<s32>(characterId));
    return order >= 0 && m_members[order]->isActive();
}

u32 PlayerParty::getMemberCount()
{
    u32 n = 0;
    for (u32 o = 0; o < kMemberCount; ++o) n += slotActive(o) ? 1 : 0;
    return n;
}

u32 PlayerParty::countAbleMembers()
{
    u32 n = 0;
    // && binds tighter than ?:, so the whole condition selects 1 or 0, and slotActive guards the
    // pointer before canAct is called.
    for (u32 o = 0; o < kMemberCount; ++o) n += slotActive(o) && m_members[o]->canAct() ? 1 : 0;
    return n;
}

u8 PlayerParty::getAverageLevel(s32 excludeId)
{
    u32 sum = 0, n = 0;
    for (u32 o = 0; o < kMemberCount; ++o) {
        if (!slotActive(o) || m_members[o]->getCharacterId() == excludeId) continue;
        sum += m_members[o]->getLevel();
        ++n;
    }
    // The division drops the fraction: levels 10, 11 and 13 give 34 / 3 = 11. With nobody left to
    // count, the result is 0 rather than a division by zero.
    return n ? static_cast<u8>(sum / n) : 0;
}

// Returns a null pointer, not the null player, when the party is full or the character is already
// an active member. An order of -1 means the first slot without an active member; such a slot may
// still hold an inactive player, who is then replaced.
Player* PlayerParty::join(u32 characterId, s32 order)
{
    for (;;) {
        if (isFull()) return nullptr;
        if (findMemberById(characterId)->isActive()) return nullptr;
        Player* player = getPlayer(characterId);
        if (order == -1) {
            for (u32 o = 0; o < kMemberCount; ++o) {
                if (slotActive(o)) continue;
                m_members[o] = player;
                player->setActive(true);
                return player;
            }
            return nullptr;
        }
        checkOrder(order);
        if (!slotActive(static_cast<u32>(order))) {
            m_members[order] = player;
            player->setActive(true);
            return player;
        }
        // The wanted slot is taken, so a second pass looks for the first free one. Joining at 0
        // while slots 0 and 1 are active and 2 is not ends in slot 2.
        order = -1;
    }
}

bool PlayerParty::leave(s32 characterId)
{
    const s32 order = getOrderOf(characterId);
    if (order < 0) return false;
    m_members[order] = nullptr;
    return true;
}

void PlayerParty::swapMembers(u8 order1, u8 order2)
{
    if (order1 >= kMemberCount) OS_PanicHalt(kSrc, __LINE__, "memberId1 is index over[ %d ]", order1);
    if (order2 >= kMemberCount) OS_PanicHalt(kSrc, __LINE__, "memberId2 is index over[ %d ]", order2);
    Player* t = m_members[order1];
    m_members[order1] = m_members[order2];
    m_members[order2] = t;
}

// Writes the slot directly: -1 empties it, and an unknown id stores the null player. Unlike join,
// it neither sets the active flag nor falls back to another slot.
void PlayerParty::placeAt(u32 characterId, s32 order)
{
    checkOrder(order);
    if (static_cast<s32>(characterId) == -1) {
        m_members[order] = nullptr;
        return;
    }
    m_members[order] = getPlayer(characterId);
}

// Only the pointers are saved, so levels or HP changed in between survive a restore. There is one
// saved set, initially all null; restoring before any save empties the party.
void PlayerParty::saveMemberOrder() { std::memcpy(m_savedOrder, m_members, sizeof m_members); }
void PlayerParty::restoreMemberOrder() { std::memcpy(m_members, m_savedOrder, sizeof m_members); }

void PlayerParty::updateMembers()
{
    // Runs for every slot, so an empty one passes the call to the null player.
    for (u8 o = 0; o < kMemberCount; ++o) getMember(o)->restoreAll();
}

void PlayerParty::clearLeavingConditions()
{
    for (u8 o = 0; o < kMemberCount; ++o) getMember(o)->getConditions().clearFlag7();
}

void PlayerParty::updateEquipmentCondition(bool on)
{
    for (u8 o = 0; o < kMemberCount; ++o) {
        Player* p = getMember(o);
        // The condition is set only for an active member with flagged equipment. Every other case
        // clears it, so calling with false removes it from all five slots.
        if (on && slotActive(o) && p->hasFlaggedEquipment()) p->getConditions().set(kConditionEquipment);
        else p->getConditions().clear(kConditionEquipment);
    }
}

void PlayerParty::clearBattleRecords() { std::memset(m_battleRecords, 0, sizeof m_battleRecords); }

void PlayerParty::clearBattleRecord(u32 order)
{
    // Orders past the last slot are ignored here, unlike the member functions that halt.
    if (order < kMemberCount) m_battleRecords[order] = BattleRecord{};
}

void PlayerParty::setBattleRecordValue(u32 order, u32 value)
{
    if (order < kMemberCount) m_battleRecords[order].value = value;
}

void PlayerParty::buildKnownCommandLists(KnownCommandLists* lists)
{
    lists->reset();
    for (u32 o = 0; o < kMemberCount; ++o) {
        if (slotActive(o)) m_members[o]->addKnownCommands(lists);
    }
}

const LevelRecord* PlayerParty::getLevelRecord(u32 characterId, u8 level) const
{
    if (level == 0 || level > kMaxLevel || characterId >= kCharacterCount || !m_tables.loaded())
        OS_PanicHalt(kSrc, __LINE__, "index over.");
    // Levels start at 1 and the table at 0: level 1 reads element 0 and level 99 element 98.
    return m_tables.levelTable(characterId) + (level - 1);
}

const LearnEntry* PlayerParty::getLearnEntry(u32 characterId, s32 index) const
{
    // Without loaded tables the learn count is 0, so any index gives null before the table pointer
    // is used.
    if (characterId >= kCharacterCount || index < 0 || index >= m_tables.learnCount(characterId)) return nullptr;
    return m_tables.learnTable(characterId) + index;
}

s16 PlayerParty::getLearnCount(u32 characterId) const
{
    return characterId < kCharacterCount ? m_tables.learnCount(characterId) : 0;
}

bool PlayerParty::isInLearnTable(u32 characterId, u32 id) const
{
    const s16 n = getLearnCount(characterId);
    for (s32 i = 0; i < n; ++i) {
        if (m_tables.learnTable(characterId)[i].id == static_cast<s32>(id)) return true;
    }
    return false;
}

namespace {
// Every record must begin with its 16-bit id. The stride is passed separately because some tables
// are raw bytes with no record type, and memcpy reads the key without assuming alignment. The
// first match wins, and a count of 0 never touches the pointer.
template <typename T>
const T* findById(const T* records, u32 count, u32 stride, s32 id)
{
    const u8* base = reinterpret_cast<const u8*>(records);
    for (u32 i = 0; i < count; ++i) {
        s16 key;
        std::memcpy(&key, base + i * stride, sizeof key);
        if (key == id) return reinterpret_cast<const T*>(base + i * stride);
    }
    return nullptr;
}
}  // namespace

const u8* PlayerParty::findCharacterDefaults(u32 id) const
{
    return findById(m_tables.defaults(), static_cast<u32>(m_tables.defaultsCount()), kDefaultsRecordSize,
                     static_cast<s32>(static_cast<s16>(id)));
}

const u8* PlayerParty::findTable1Record(s32 id) const
{
    return findById(m_tables.presentation(), m_tables.presentationCount(), kPresentationRecordSize, id);
}

const PlacementPreset* PlayerParty::findPlacement(u32 id) const
{
    return findById(m_tables.placements(), m_tables.placementCount(), sizeof(PlacementPreset),
                    static_cast<s32>(static_cast<s16>(id)));
}

const WeaponAttachRecord* PlayerParty::getWeaponAttach(u32 kindIndex) const
{
    // The kind is a direct index; these records carry no id to search for.
    return kindIndex < m_tables.weaponAttachCount() ? m_tables.weaponAttach() + kindIndex : nullptr;
}

const AbilityBonusRecord* PlayerParty::findAbilityBonus(s32 abilityId) const
{
    return findById(m_tables.abilityBonus(), m_tables.abilityBonusCount(), sizeof(AbilityBonusRecord), abilityId);
}

void PlayerParty::validateCreatureAbilities(common::CurrentAbilityIDList* abilities)
{
    KnownCommandLists lists;
    buildKnownCommandLists(&lists);
    // Only the first five ids are checked, against the commands of active members.
    for (s32 i = 0; i < 5; ++i) {
        const u32 id = abilities->getId(i);
        bool known = false;
        for (s32 kind = 0; kind < static_cast<s32>(KnownCommandLists::kKindCount); ++kind)
            known = known || lists.contains(kind, id);
        if (!known) abilities->assign(i, 0);
    }
}

u8 plToggleFormation() { return gpGetGameParameter()->toggleFormation(); }

u32 plGetFormationRow(u8 position)
{
    static constexpr u8 kRows[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    // Each formation owns five entries. Position 2 reads index 2, row 0, in formation 0, and index
    // 7, row 1, in formation 1.
    const u32 index = gpGetGameParameter()->getFormation() * 5u + position;
    return index < 10 ? kRows[index] : 0;
}

}  // namespace pl
