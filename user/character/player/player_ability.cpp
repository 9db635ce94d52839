/*
 * Fills the ability menu's working list for one player at a time and collects the commands the
 * party knows. The working lists are shared by all players: the builders do nothing until
 * plCreateSharedAbilityLists has run, and each build replaces the result of the one before. The
 * three builders differ only in the test they pass to buildShared, which looks the owner up by
 * character id and walks the learned flags. KnownCommandLists is independent of this and keeps a
 * fixed array and a count for each kind.
 */
#include "user/character/player/player_ability.h"

#include <new>

#include "platform/base/panic.h"
#include "user/character/player/player_party.h"
#include "user/common/ability/ability_data.h"

namespace pl {

namespace {
constexpr const char* kSrc = "user/character/player/player_ability";

common::EquipableAbilityIDList* g_equipable = nullptr;
common::ChildAbilityIDList* g_child = nullptr;

constexpr s32 kLastAbility = 255;

// Position moves on only for accepted ids, so the list is filled from 0 without gaps and then
// sorted. Id 0 is never offered.
template <typename Accept>
void buildShared(s32 ownerId, Accept accept)
{
    common::EquipableAbilityIDList* list = g_equipable;
    if (!list) return;
    list->reset(nullptr);
    Player* owner = PlayerParty::instance().getPlayer(static_cast<u32>(ownerId));
    AbilityFlags& flags = owner->getAbilityFlags();
    s32 position = 0;
    for (s32 id = 1; id <= kLastAbility; ++id) {
        if (flags.test(id) && accept(owner, id)) list->assign(position++, static_cast<u32>(id));
    }
    list->sort();
}
}  // namespace

void PlayerAbility::bind(u32* ids)
{
    // Both lists work directly on the caller's array, so the automatic ability has to follow the
    // current ones without a gap.
    m_current.reset(ids);
    m_auto.reset(ids + CharacterRecord::kCurrentAbilityCount);
}

void PlayerAbility::setOwner(Player* player)
{
    if (!player) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Invalid Setting Owner Player.\n");
    m_ownerId = player->getCharacterId();
}

void PlayerAbility::buildLearnedList()
{
    buildShared(m_ownerId, [](Player*, s32) { return true; });
}

void PlayerAbility::buildSetCandidates()
{
    buildShared(m_ownerId, [](Player* owner, s32 id) {
        // An ability that is already set is offered again only if its record allows repeats;
        // without a record it is left out.
        if (!owner->hasCurrentAbility(static_cast<u32>(id))) return true;
        const AbilityRecord* r = common::AbilityData::instance().findAbility(static_cast<u32>(id));
        return r && r->repeat != 0;
    });
}

void PlayerAbility::buildAutoCandidates()
{
    buildShared(m_ownerId, [](Player* owner, s32 id) {
        const AbilityRecord* r = common::AbilityData::instance().findAbility(static_cast<u32>(id));
        if (!r || !(r->flags & AbilityRecord::kFlagAutomatic)) return false;
        // The automatic ability is compared with the record's single autoAbility field, not with
        // the current commands.
        if (owner->getRecord()->autoAbility != static_cast<u32>(id)) return true;
        return r->repeat != 0;
    });
}

void plCreateSharedAbilityLists()
{
    // Releasing the old pair first keeps a second call from leaking it.
    plDestroySharedAbilityLists();
    g_equipable = new (std::nothrow) common::EquipableAbilityIDList;
    g_child = new (std::nothrow) common::ChildAbilityIDList;
    if (!g_equipable || !g_child) OS_PanicHalt(kSrc, __LINE__, "\nMiss! Can't Allocate.\n");
}

void plDestroySharedAbilityLists()
{
    delete g_equipable;
    delete g_child;
    // With the pointers null again, a late build returns at once and a second destroy does
    // nothing.
    g_equipable = nullptr;
    g_child = nullptr;
}

common::EquipableAbilityIDList* plSharedEquipableList() { return g_equipable; }
common::ChildAbilityIDList* plSharedChildList() { return g_child; }

u32* KnownCommandLists::list(s32 kind)
{
    return const_cast<u32*>(static_cast<const KnownCommandLists*>(this)->list(kind));
}

const u32* KnownCommandLists::list(s32 kind) const
{
    switch (kind) {
    case 0: return m_abilities;
    case 1: return m_white;
    case 2: return m_black;
    case 3: return m_songs;
    case 4: return m_ninjutsu;
    default: return nullptr;
    }
}

void KnownCommandLists::reset()
{
    // Only the counts are cleared. Old ids stay in the arrays but are out of reach, because get
    // and contains stop at the count.
    for (u32& c : m_counts) c = 0;
}

u32 KnownCommandLists::count(s32 kind) const
{
    if (!list(kind)) OS_PanicHalt(kSrc, __LINE__, "!?");
    return m_counts[kind];
}

u32 KnownCommandLists::get(s32 kind, u32 i) const
{
    const u32* l = list(kind);
    // The null test comes first, since an unknown kind must not index m_counts.
    if (!l || i >= m_counts[kind]) OS_PanicHalt(kSrc, __LINE__, "index over.");
    return l[i];
}

bool KnownCommandLists::contains(s32 kind, u32 id) const
{
    const u32* l = list(kind);
    if (!l) return false;
    for (u32 i = 0; i < m_counts[kind]; ++i) {
        if (l[i] == id) return true;
    }
    return false;
}

void KnownCommandLists::addUnique(s32 kind, u32 id)
{
    u32* l = list(kind);
    if (!l) OS_PanicHalt(kSrc, __LINE__, "!?");
    // Duplicates are dropped before the capacity check, so adding a known id to a full list is not
    // fatal.
    if (contains(kind, id)) return;
    if (m_counts[kind] >= kCapacities[kind]) OS_PanicHalt(kSrc, __LINE__, "vector size over.");
    l[m_counts[kind]++] = id;
}

}  // namespace pl
