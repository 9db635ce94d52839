// Learning and forgetting abilities and spells, the set abilities and the known commands.
#include <cstddef>
#include <cstring>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_bag.h"
#include "user/item/data/item_manager.h"

namespace pl {

namespace {
// Changes what a player has learned and which commands fill the slots of the character record.
// Single abilities pass through learnOne and forgetMagic, which update the magic book and the
// learned flag together; the level, table and school routines are loops over those two.
// setDefaultCurrentAbilities reads the flags, so learning has to come first, while
// applyDefaultAbilitySet copies a fixed row without looking at them. validateItemCommands then
// empties slots whose item is gone, and addKnownCommands sorts learned abilities into lists.
constexpr const char* kSrc = "user/character/player/player_ability";

// Default set abilities by character id (slots 0-6).
constexpr u32 kDefaultSets[kCharacterCount][7] = {
    {1, 32, 4, 0, 0, 3, 46},   {1, 10, 6, 4, 0, 3, 46},   {1, 31, 4, 0, 0, 3, 46},  {1, 25, 64, 6, 4, 3, 46},
    {1, 6, 5, 13, 4, 3, 46},   {1, 5, 13, 4, 0, 3, 46},   {1, 52, 6, 5, 4, 3, 46},  {1, 65, 66, 6, 4, 3, 46},
    {1, 65, 67, 5, 4, 3, 46},  {1, 19, 21, 18, 4, 3, 46}, {1, 37, 56, 68, 4, 3, 46}, {1, 28, 54, 4, 0, 3, 46},
    {1, 7, 42, 83, 4, 3, 46},  {1, 69, 6, 5, 4, 3, 46},   {0, 0, 0, 0, 0, 0, 0},
};

// Both ends are included, since the loops run to id <= last: {4001, 4027} covers 27 ids.
struct IdRange {
    s32 first, last;
};
// Ranges forgetUnlistedSpells walks (summons 1501-1504 are kept).
constexpr IdRange kUnlistedRanges[] = {{4001, 4027}, {4501, 4529}, {1505, 1517}, {4801, 4808}, {4901, 4909}};

struct SchoolDebug {
    s32 bookKind;
    u32 command;
    IdRange range;
    // When true, learnOne skips the isLearnable check for the spells in range and records them
    // with learnForced. The command itself still goes through the check.
    bool forced;
};
constexpr SchoolDebug kSchoolDebug[] = {
    {0, kAbilityWhiteMagic, {4001, 4027}, false}, {1, kAbilityBlackMagic, {4501, 4529}, true},
    {2, kAbilitySummon, {1501, 1516}, false},     {3, kAbilitySongs, {4801, 4808}, false},
    {6, kAbilityNinjutsu, {4901, 4909}, false},
};

// The command ability whose school list a known spell joins: list kind and range.
struct KnownSchool {
    u32 command;
    // Not the same numbering as SchoolDebug::bookKind: white magic is list 1 but book 0, black
    // magic list 2 but book 1, ninjutsu list 4 but book 6. List 0 takes the commands themselves.
    s32 listKind;
    IdRange range;
};
constexpr KnownSchool kKnownSchools[] = {
    {kAbilityBlackMagic, 2, {4501, 4529}},
    {kAbilityWhiteMagic, 1, {4001, 4027}},
    {kAbilitySongs, 3, {4801, 4808}},
    {kAbilityNinjutsu, 4, {4901, 4909}},
};
// Kept out of list 0 even when the ability record carries the known-command flag.
constexpr u32 kNeverKnown[] = {0, 3, 4, 13, 19, 42, 46, 54, 65};

// A negative id gives null, so it never reaches findAbility as a huge unsigned number.
const AbilityRecord* abilityOf(s32 id)
{
    return id >= 0 ? common::AbilityData::instance().findAbility(static_cast<u32>(id)) : nullptr;
}

bool isKnownCommand(const AbilityRecord* r) { return r && (r->flags & AbilityRecord::kFlagKnownCommand); }

u32* currentIds(CharacterRecord* r)
{
    return reinterpret_cast<u32*>(reinterpret_cast<u8*>(r) + offsetof(CharacterRecord, currentAbilities));
}

// memcpy lets the slot be written whatever its alignment. The caller keeps i within the record's
// slots.
void setCurrent(CharacterRecord* r, u32 i, u32 id) { std::memcpy(reinterpret_cast<u8*>(currentIds(r)) + 4 * i, &id, 4); }
u32 getCurrent(CharacterRecord* r, u32 i)
{
    u32 id;
    std::memcpy(&id, reinterpret_cast<u8*>(currentIds(r)) + 4 * i, 4);
    return id;
}
// Calls f with every entry of the character's learn table (none without a character).
template <typename F>
void ForEachLearnEntry(s32 characterId, F f)
{
    if (characterId < 0) return;
    const PlayerParty& party = PlayerParty::instance();
    const u32 c = static_cast<u32>(characterId);
    const s16 n = party.getLearnCount(c);
    for (s32 i = 0; i < n; ++i) f(*party.getLearnEntry(c, i));
}

}  // namespace

// Kinds 3 and 4 hand out the shared lists, and kind 3 is null while no shared lists exist. Kinds 2
// and 5 belong to this player.
common::AbilityIDList* Player::getAbilityList(s32 kind)
{
    switch (kind) {
    case 2: return &m_ability.current();
    case 3: return plSharedEquipableList();
    case 4: return plSharedChildList();
    case 5: return &m_ability.automatic();
    default: OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid Index.");
    }
}

void Player::learnOne(s32 id, bool forced)
{
    const AbilityRecord* r = abilityOf(id);
    if (!r || (!forced && !r->isLearnable())) return;
    // A negative book kind means the id belongs to no book, so only the flag is set.
    const s32 book = MagicBookKindOf(id);
    if (book >= 0) getEquipment().books().add(static_cast<u32>(book), id);
    if (forced) getAbilityFlags().learnForced(id);
    else getAbilityFlags().learn(id);
}

void Player::learnMagic(s32 id) { learnOne(id, false); }
void Player::learnMagicForced(s32 id) { learnOne(id, true); }

// Unlike learnOne this looks up no ability record, so an id that is not learnable can still be
// forgotten.
void Player::forgetMagic(s32 id)
{
    const s32 book = MagicBookKindOf(id);
    if (book >= 0) getEquipment().books().remove(static_cast<u32>(book), id);
    getAbilityFlags().forget(id);
}

// The lower bound is excluded and the upper included: going from 4 to 6 learns the entries of
// levels 5 and 6. Starting from 0 takes everything from level 1 up.
void Player::learnSpellsForLevels(s32 fromLevel, s32 toLevel)
{
    ForEachLearnEntry(m_characterId, [&](const LearnEntry& e) {
        if (e.level > fromLevel && e.level <= toLevel) learnOne(e.id, false);
    });
}

void Player::forgetSpellsAboveLevel(s32 level)
{
    ForEachLearnEntry(m_characterId, [&](const LearnEntry& e) {
        if (e.level > level) forgetMagic(e.id);
    });
}

// Membership in the learn table is all that counts, not the level of the entry, so a listed spell
// stays even if the character is too low for it.
void Player::forgetUnlistedSpells()
{
    const u32 c = static_cast<u32>(m_characterId);
    for (const IdRange& range : kUnlistedRanges) {
        for (s32 id = range.first; id <= range.last; ++id) {
            if (!PlayerParty::instance().isInLearnTable(c, static_cast<u32>(id))) forgetMagic(id);
        }
    }
}

void plResetLearnedAbilities(Player* player)
{
    if (player) player->forgetUnlistedSpells();
}

// Fills slots 0-4 in two passes: learned ids up to 255 in ascending order, leaving out 3 and
// kCommands, then kCommands in their own order while room is left. With 1, 4, 6 and 32 learned the
// result is 1, 32, 6, 4, 0, 3, 46.
void Player::setDefaultCurrentAbilities()
{
    static constexpr u32 kCommands[] = {6, 5, 13, 18, 83, 4};
    CharacterRecord* record = getRecord();
    AbilityFlags& flags = getAbilityFlags();
    u32 position = 0;
    // Cleared first, so slots that neither pass reaches end up as 0 and not as an old command.
    for (u32 i = 0; i < 5; ++i) setCurrent(record, i, 0);
    for (s32 id = 0; id <= 255 && position < 5; ++id) {
        bool skip = id == 3;
        for (u32 c : kCommands) skip = skip || static_cast<s32>(c) == id;
        if (!skip && flags.test(id)) setCurrent(record, position++, static_cast<u32>(id));
    }
    for (u32 c : kCommands) {
        if (position >= 5) break;
        if (flags.test(static_cast<s32>(c))) setCurrent(record, position++, c);
    }
    setCurrent(record, 5, 3);
    setCurrent(record, 6, 46);
}

void Player::applyDefaultAbilitySet()
{
    if (m_characterId < 0 || m_characterId >= static_cast<s32>(kCharacterCount)) return;
    CharacterRecord* record = getRecord();
    for (u32 i = 0; i < 7; ++i) setCurrent(record, i, kDefaultSets[m_characterId][i]);
    record->autoAbility = 1;
}

namespace {
// An item command's item is gone: a consumable the bag lacks, or equipment neither hand holds.
bool itemCommandGone(u32 id, Equipment& equipment)
{
    // Ids below 256 are plain abilities and never count as gone. The upper bound keeps the cast to
    // s16 from turning negative.
    if (id < 256 || id > 0x7FFF) return false;
    const s16 itemId = static_cast<s16>(id);
    switch (ItemManager::instance().getCategory(itemId)) {
    case ItemManager::kCategoryConsumable: return gpGetGameParameter()->getItemBag()->find(static_cast<u16>(id)) == nullptr;
    case ItemManager::kCategoryWeapon:
    case ItemManager::kCategoryProtection:
        return equipment.get(Equipment::kRightHand) != itemId && equipment.get(Equipment::kLeftHand) != itemId;
    default: return false;
    }
}
}  // namespace

// An emptied slot becomes 0 and the others keep their places, but the automatic ability falls back
// to 1, the value applyDefaultAbilitySet also gives it.
void Player::validateItemCommands()
{
    CharacterRecord* record = getRecord();
    Equipment& equipment = getEquipment();
    for (u32 i = 0; i < CharacterRecord::kCurrentAbilityCount; ++i) {
        if (itemCommandGone(getCurrent(record, i), equipment)) setCurrent(record, i, 0);
    }
    if (itemCommandGone(record->autoAbility, equipment)) record->autoAbility = 1;
}

void Player::addKnownCommands(KnownCommandLists* lists)
{
    // The learned list is built in the shared list when a screen holds it, else in a
    // working list of its own.
    const bool shared = plSharedEquipableList() != nullptr;
    if (!shared) plCreateSharedAbilityLists();
    m_ability.buildLearnedList();
    common::EquipableAbilityIDList* learned = plSharedEquipableList();
    const u32 n = learned->countIds();
    for (u32 i = 0; i < n; ++i) {
        const u32 id = learned->getId(static_cast<s32>(i));
        const AbilityRecord* r = abilityOf(static_cast<s32>(id));
        bool excluded = (id >= 1501 && id <= 1517) || (id >= 5001 && id <= 5061);
        for (u32 never : kNeverKnown) excluded = excluded || id == never;
        if (isKnownCommand(r) && !excluded) lists->addUnique(0, id);
        for (const KnownSchool& school : kKnownSchools) {
            // The spells are looked up even when the command was excluded from list 0, because
            // this test uses only the id. Each spell needs both its learned flag and the
            // known-command flag.
            if (school.command != id) continue;
            for (s32 spell = school.range.first; spell <= school.range.last; ++spell) {
                if (getAbilityFlags().test(spell) && isKnownCommand(abilityOf(spell)))
                    lists->addUnique(school.listKind, static_cast<u32>(spell));
            }
        }
    }
    // Only lists created by this call are destroyed; those of a screen stay alive for it.
    if (!shared) plDestroySharedAbilityLists();
}

// Sets the flags directly, so neither the isLearnable check nor the magic books are involved.
void Player::debugLearnAllAbilities()
{
    for (s32 id = 1; id <= 255; ++id) getAbilityFlags().learn(id);
}

// A book kind without a row in kSchoolDebug, such as 4, changes nothing.
void Player::debugLearnSchool(s32 bookKind)
{
    for (const SchoolDebug& s : kSchoolDebug) {
        if (s.bookKind != bookKind) continue;
        learnMagic(static_cast<s32>(s.command));
        for (s32 id = s.range.first; id <= s.range.last; ++id) learnOne(id, s.forced);
    }
}

void Player::debugForgetSchool(s32 bookKind)
{
    for (const SchoolDebug& s : kSchoolDebug) {
        if (s.bookKind != bookKind) continue;
        forgetMagic(static_cast<s32>(s.command));
        for (s32 id = s.range.first; id <= s.range.last; ++id) forgetMagic(id);
    }
}

}  // namespace pl
