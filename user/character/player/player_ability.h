// A player's set abilities (seven commands and one automatic ability, bound to the save
// record), the ability menu's shared working lists, and the lists of commands the party
// knows.
#pragma once

#include "platform/base/types.h"
#include "user/common/ability/ability_types.h"

namespace pl {

class Player;

class PlayerAbility {
public:
    PlayerAbility() = default;

    // The current list onto ids[0..6] and the automatic list onto ids[7] (both zeroed).
    void bind(u32* ids);
    // Owner id = the player's character id; null is fatal.
    void setOwner(Player* player);

    // Shared-list builders: reset, fill, sort the shared equipable list.
    void buildLearnedList();
    void buildSetCandidates();
    void buildAutoCandidates();

    common::CurrentAbilityIDList& current() { return m_current; }
    common::AutoAbilityIDList& automatic() { return m_auto; }

private:
    common::CurrentAbilityIDList m_current;
    common::AutoAbilityIDList m_auto;
    s32 m_ownerId = -1;
    u16 m_trailing = 0xFFFF;
};

// The ability menu's shared lists, present while an ability screen or the load screen is
// open; null otherwise.
void plCreateSharedAbilityLists();
void plDestroySharedAbilityLists();
common::EquipableAbilityIDList* plSharedEquipableList();
common::ChildAbilityIDList* plSharedChildList();

// The commands the party knows: abilities and the spells of four schools (summons are not
// collected). Kinds 0 abilities, 1 white, 2 black, 3 songs, 4 ninjutsu.
class KnownCommandLists {
public:
    static constexpr u32 kKindCount = 5;
    static constexpr u32 kCapacities[kKindCount] = {256, 41, 41, 17, 17};

    void reset();
    // Another kind is fatal ("!?").
    u32 count(s32 kind) const;
    // Another kind or i past the count is fatal ("index over.").
    u32 get(s32 kind, u32 i) const;
    bool contains(s32 kind, u32 id) const;
    // Appends when absent; a full list is fatal ("vector size over.").
    void addUnique(s32 kind, u32 id);

private:
    u32 m_abilities[256] = {};
    u32 m_white[41] = {};
    u32 m_black[41] = {};
    u32 m_songs[17] = {};
    u32 m_ninjutsu[17] = {};
    u32 m_counts[kKindCount] = {};

    u32* list(s32 kind);
    const u32* list(s32 kind) const;
};

}  // namespace pl
