// The command selection's game data over the landed tables and the party: ability and magic
// records, the item records and the bag, and each battle player's party record (command
// slots, magic books, learned abilities, equipment).
#pragma once

#include "user/battle/command/services/command_services.h"

class ItemBag;

namespace btl {

class GameCommandData : public CommandData {
public:
    static constexpr s32 kPartySlots = 5;
    static constexpr s32 kCommandSlots = 7;
    static constexpr s32 kFirstItemId = 256;

    // The bag the item commands read and reserve from (null: no items).
    explicit GameCommandData(ItemBag* bag) : m_bag(bag) {}

    s32 abilityFlags(s32 ability) const override;
    s32 magicType(s32 spell) const override;
    bool isItem(s32 id) const override;
    bool isConsumable(s32 id) const override;
    bool isWeapon(s32 id) const override;
    bool isBattleUsable(s32 id) const override;
    s32 bagCount(s32 id) const override;
    void commandSlots(const BattlePlayer& player, s32 out[7]) const override;
    s32 autoAbility(const BattlePlayer& player) const override;
    bool canUseItem(const BattlePlayer& player, s32 id) const override;
    bool isMagicUsable(const BattlePlayer& player, s32 spell) const override;
    bool isWeaponEquippedForUse(const BattlePlayer& player, s32 id) const override;
    void reserveItems(BattlePlayer& player, s32 id, s32 n) override;
    void resetCursorMemory(s32 position, s32 startRow) override;
    void saveCursorRow(s32 position, s32 row) override;
    s32 restoreCursorMemory(s32 position) override;

    s32 bookSpells(const BattlePlayer& player, s32 book, s32* out, s32 cap) const override;
    bool hasLearned(const BattlePlayer& player, s32 ability) const override;
    s32 mpCost(const BattlePlayer& player, s32 spell) const override;
    s32 currentMp(const BattlePlayer& player) const override;
    bool canCastMagic(const BattlePlayer& player, s32 spell) const override;
    s32 nameMessage(s32 id) const override;
    bool bagEntry(s32 i, s32* id, s32* count) const override;
    s32 consumableFlags(s32 id) const override;
    bool isThrowable(s32 id) const override;
    bool isSongUsable(const BattlePlayer& player, s32 spell) const override;
    s32 handItem(const BattlePlayer& player, s32 hand) const override;
    bool canEquip(const BattlePlayer& player, s32 hand, s32 id) const override;
    bool compareValues(const BattlePlayer& player, s32 hand, s32 candidate, s32 current[2],
                       s32 preview[2]) const override;

private:
    struct CursorMemory {
        s32 startRow = 0;
        s32 savedRow = -1;  // -1: none saved since the reset
    };
    ItemBag* m_bag;
    CursorMemory m_cursorRows[kPartySlots] = {};
};

}  // namespace btl
