// One party member's choice of an action: the top command list, the magic, item and other
// sub-lists and the target choice, ending in commitAction, which writes the chosen
// record(s) into the player. It also gives players who may not choose their automatic
// action and automatic players a random command. Exactly one exists.
#pragma once

#include "platform/base/types.h"
#include "user/battle/command/lists/battle_item_drawer.h"
#include "user/battle/command/lists/battle_magic_drawer.h"
#include "user/battle/command/lists/battle_sub_list_drawer.h"
#include "user/battle/command/services/command_chooser.h"
#include "user/battle/command/services/command_services.h"
#include "user/rules/battle/action/battle_action.h"

namespace btl {

// Command ids the selector singles out.
namespace command {
inline constexpr s32 kNone = 0;
inline constexpr s32 kFight = 1;
inline constexpr s32 kEscape = 2;
inline constexpr s32 kDefend = 3;
inline constexpr s32 kItem = 4;
inline constexpr s32 kWhiteMagic = 5;
inline constexpr s32 kBlackMagic = 6;
inline constexpr s32 kRecall = 9;
inline constexpr s32 kGuard = 10;
inline constexpr s32 kSummon = 13;
inline constexpr s32 kDouble = 17;
inline constexpr s32 kSing = 18;
inline constexpr s32 kSteal = 19;
inline constexpr s32 kStopped = 20;
inline constexpr s32 kPowerUp = 21;
inline constexpr s32 kThrow = 42;
inline constexpr s32 kUnsettledMagic = 48;
inline constexpr s32 kKind2Items = 54;
inline constexpr s32 kGuardEnd = 63;
inline constexpr s32 kPair = 65;
inline constexpr s32 kDarkMagic = 83;
inline constexpr s32 kEquipChanged = 3035;
}  // namespace command

class BattleCommandSelector : public CommandChooser {
public:
    enum PlayerState : s32 { kNoPlayer = -1, kWarmUp0 = 0, kWarmUp1 = 1, kSelecting = 2 };
    enum Mode : s32 {
        kCommandList = 0,
        kTarget = 1,
        kMagicList = 2,
        kItemList = 3,
        kSubList = 4,
        kSecondMagicList = 5,
        kSecondTarget = 6,
    };
    static constexpr s32 kCommandSlots = 7;
    static constexpr s32 kStartRowSlots = 5;
    static constexpr s32 kMagicTypeSong = 3;
    static constexpr s32 kMagicTypeNone = 255;
    static constexpr s32 kMagicTypeNotMagic = 4;
    static constexpr s32 kBothBooksList = 4;
    // Ability flag byte bits.
    static constexpr s32 kAbilityListed = 1 << 0;
    static constexpr s32 kAbilityWeaponsShown = 1 << 5;
    static constexpr s32 kAbilityWaitBase = 1 << 6;

    explicit BattleCommandSelector(const CommandServices& services);
    ~BattleCommandSelector() override;
    BattleCommandSelector(const BattleCommandSelector&) = delete;
    BattleCommandSelector& operator=(const BattleCommandSelector&) = delete;

    // ---- the manager's side
    bool begin(BattlePlayer& player) override;
    void update() override;
    void close() override;
    bool isFinished() const override { return m_finished; }
    bool isReady() const override { return m_ready; }
    s32 mode() const override { return m_mode; }
    void setMode(s32 mode) override { m_mode = mode; }
    BattlePlayer* currentPlayer() const override { return m_player; }
    void applyAutoAction(BattlePlayer& player) override;
    void applyRandomCommand(BattlePlayer& player) override;
    void commitAction(BattlePlayer& player, const BattleAction& record) override;
    void prepareSprites() override { m_services.lists->buildCompareMarkers(); }
    void releaseSprites() override { m_services.lists->releaseCompareMarkers(); }

    // ---- the rest
    bool pickCommand(s32 id, bool withSound);
    void refreshCommandList(bool fresh, bool rebuild, bool redraw);
    BattleAction& getRecord(s32 index);
    s32 getCursorAbilityId(bool force) const;
    u16 getPendingSpellMpCost() const;
    // The command a magic record of that type becomes; fatal "invalid magic type." outside
    // the table, "this is not magic." for type 4. fromList: chosen from a magic list.
    static s32 commandOfMagicType(s32 type, bool fromList);

    s32 playerState() const { return m_playerState; }
    s32 recordIndex() const { return m_recordIndex; }
    const BattleItemDrawer& itemList() const { return m_items; }
    const BattleSubListDrawer& subList() const { return m_subList; }

private:
    bool runMode();
    bool runCommandList();
    bool runTarget();
    bool runMagicList();
    bool runItemList();
    bool runSubList();
    bool pollMagicList();
    bool closeMagicList();
    bool pollItemList();
    bool pollSubList();
    bool closeList();
    void beginTarget(s32 recordIndex, bool remember);
    void openMagicList(s32 listKind, s32 firstSpell, bool keep);
    void openSubList(s32 kind, bool keep);
    void returnToCommandList();
    void abandonTarget();
    bool isCommandUsableNow(s32 id) const;
    bool isItemAvailableFor(s32 command, s32 item) const;
    bool acceptsItem(s32 kind, s32 id) const;
    void resolveAbility(BattlePlayer& player, BattleAction& record, bool automatic);
    void refuse();
    void sound(s32 n);
    s32 position() const;

    CommandServices m_services;
    bool m_finished = true;
    BattlePlayer* m_player = nullptr;
    s32 m_playerState = kNoPlayer;
    s32 m_mode = kCommandList;
    s32 m_subState = 0;
    bool m_cancel = false;
    BattleItemDrawer m_items;
    BattleMagicDrawer m_magic;
    BattleSubListDrawer m_subList;
    bool m_ready = false;
    BattleAction m_records[2];
    s32 m_chosenCommand = -1;
    s32 m_firstSpell = 0;
    s32 m_enabled[kCommandSlots] = {};
    bool m_subWindowOpened = false;
    bool m_backToFirstTarget = false;
    bool m_secondSpellChosen = false;
    bool m_reopen = false;
    s32 m_recordIndex = 0;
    s32 m_listKind = -1;
    // The item list opens again from a target choice (its cursor kept).
    bool m_itemListReopen = false;
};

}  // namespace btl
