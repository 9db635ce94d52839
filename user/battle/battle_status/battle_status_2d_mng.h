// The battle status display on the lower screen: the party rows (names, HP and MP, the
// first condition, active-time gauges), the information of a targeted fighter and the help
// of the ability being chosen, whose texts carry value tags and element icons. Which view is
// shown follows the player command selector's mode each frame. It also answers the message
// tags 59-83 with battle values and computes the success percentages of the target list.
// One instance per battle, created by the battle part.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/battle_status/battle_status_bg_manager.h"
#include "user/battle/battle_status/battle_status_font_manager.h"
#include "user/battle/battle_status/battle_status_obj_manager.h"
#include "user/battle/battle_status/status_services.h"

namespace btl {

class BaseBattleCharacter;

class BattleStatus2DMng {
public:
    static constexpr s32 kRows = 5;
    static constexpr s32 kTargetRow = 5;
    static constexpr s32 kFrameRate = 15;
    static constexpr s32 kHelpLines = 2;
    static constexpr s32 kHelpUnits = 64;
    // Messages.
    static constexpr u32 kMsgNoTarget = 125;
    // The target's name and the no-target notice use the message set-up's 8-point font.
    static constexpr u32 kTargetNameFont = 2;
    static constexpr u32 kMsgHpLine = 149;
    static constexpr u32 kMsgUnknownHp = 141;
    static constexpr u32 kMsgNone = 70644;
    static constexpr u32 kMsgNoTag79 = 70643;
    static constexpr u32 kMsgTag79 = 70642;
    static constexpr u32 kMsgTag82[3] = {70618, 70619, 70620};
    static constexpr u32 kHpWordSlot = 4;
    static constexpr s32 kFirstTag = 59;
    static constexpr s32 kLastTag = 83;

    // A second instance is fatal "instance is already exists.".
    static void create(const StatusDisplayServices& services);
    static void destroy();
    // Null without one.
    static BattleStatus2DMng* instance();

    BattleStatus2DMng(const BattleStatus2DMng&) = delete;
    BattleStatus2DMng& operator=(const BattleStatus2DMng&) = delete;

    // The player command selector, once it exists (null: none).
    void setSelector(StatusSelector* selector) { m_selector = selector; }

    void initialize();
    // The party rows from the party's slots.
    void start();
    void update();
    void terminate();

    void setLayout(s32 mode, bool a, s32 b, s32 inset);
    void clearTargetInfo(bool wide);
    void clearRect(s32 x1, s32 y1, s32 x2, s32 y2) { m_fonts.clearRect(x1, y1, x2, y2); }
    void clearAll() { m_fonts.clearAll(); }
    // After a win: the view off, the lower area cleared, the result labels (106, 107, 108,
    // and 111 for the item line) drawn.
    void endBattle(bool extraLine);
    void endBattleWireless();
    // The end of the main phase (and a successful escape): the view off with its active-time
    // panels and icons hidden, the area cleared when asked, the frame closed (layout 7).
    void endMainPhase(bool clearArea);
    void notifyHpChanged(s32 characterId);
    void notifyMpChanged(s32 characterId);

    // The command selection's requests: the party rows again once a list or a target
    // choice closes (nothing after the battle's end), and the help text drawn anew.
    void normalLayout();
    void resetDescribedId() { shownHelpAbility = -1; }

    // The views.
    void showPartyRows();
    void showTargetView();
    void showTargetInfo(BaseBattleCharacter* fighter);
    void showAbilityHelp(s32 abilityId, bool force);
    void showChosenAbilityHelp(s32 unused);
    void updateAtbGauge(s32 row);

    // Message tag 59-83 into out (maxLen units with the terminator).
    void expandTag(s32 index, char16_t* out, s32 maxLen);
    s32 getTagValue(s32 k) const;
    // Kinds 7, 8, 18 and 19 over the target ids; -1 without a selector or targets.
    s32 calcSuccessPercent(s32 kind, const s32* targets, s32 count, s32 ability) const;

    // The target list's command (the first word of the action being chosen; -1 outside a
    // target choice) and its percent for entry `index` of the ids (100: all).
    s32 targetListCommand() const;
    s32 targetPercent(s32 command, s32 index, const s32* ids, s32 count) const;

    // Draws a help text with its element tags turned into icon rows.
    void drawHelpLine(s32 line, s32 x, s32 y, u32 messageNo);

    // ---- state the views keep (read by tests and the debug pages)
    struct RowCondition {
        u16 fighterId = 0xFFFF;
        u8 row = 0;
        s32 index = -1;
    };
    struct HelpLine {
        s32 words[4] = {-1, -1, -1, -1};
        bool iconsBuilt = false;
        ElementIconRow icons;
    };
    HelpLine helpLine[kHelpLines];
    BaseBattleCharacter* rowFighter[kRows] = {};
    u16 rowDirty[kRows] = {};
    s32 hpCurrent[kRows] = {}, hpMax[kRows] = {}, hpColour[kRows] = {};
    s16 mpCurrent[kRows] = {};
    RowCondition rowCondition[kRows];
    RowCondition targetCondition;
    s32 targetWaitCount = 0;
    s32 lastTargetId = -1;
    s32 shownTargetKind = -1;
    s32 shownHelpAbility = -1;
    bool redrawNeeded = false;
    bool modeChanged = false;
    bool enabled = false;
    bool noTargetShown = false;
    s32 lastSelectorMode = -1;
    s32 layoutMode = -1;

    BattleStatusObjManager& objects() { return m_objects; }

private:
    static constexpr u16 kDirtyHp = 1u << 0;
    static constexpr u16 kDirtyMp = 1u << 1;

    explicit BattleStatus2DMng(const StatusDisplayServices& services);
    ~BattleStatus2DMng();

    // The view off: active-time panels, row icons and element sets hidden.
    void closePanels();
    s32 rowOf(s32 characterId) const;
    void refreshRowCondition(s32 row);
    // A row's (or the target line's) condition name and icon; -1 clears both.
    void showCondition(s32 row, s32 index);
    void hideRowIcons();
    void freeHelpIcons();
    BaseBattleCharacter* actor() const;
    s32 firstTargetId() const;

    StatusDisplayServices m_services;
    StatusSelector* m_selector = nullptr;
    BattleStatusFontManager m_fonts;
    BattleStatusObjManager m_objects;
    BattleStatusBgManager m_gauges;
    bool m_wideHelp = false;
    // The extra lines of a grown result panel (layout 5).
    s32 m_layoutLines = 0;
};

}  // namespace btl
