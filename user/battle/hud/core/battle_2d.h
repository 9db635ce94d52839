// The battle's 2D overlay: one object per battle that owns the hand cursors, HP gauges,
// countdown numbers, active-time panels, auto icon, pop-up numbers, the top message window,
// the select and sub-lists, the status-row frame, the touch buttons and the gesture recogniser.
// The battle rules, event commands, behaviours and selectors reach it through instance().
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "user/2d/u2d_pop_up.h"
#include "user/battle/hud/core/hud_game.h"
#include "user/battle/hud/list/hud_lists.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/battle/hud/touch/battle_touch_gesture.h"
#include "user/battle/hud/touch/escape_keys.h"
#include "user/battle/hud/window/battle_top_window.h"
#include "user/menu/basic_window.h"
#include "user/rules/battle/character/party_sides.h"

class CTouchWidgetMng;

namespace ds::fs {
class CMassFile;
}

namespace btl {

struct HudScrollArrow {
    u8 flags = 0;  // bit 0 enabled, bit 1 shown
    sys2d::Sprite3d sprite;
};

struct BattleHudButton {
    u32 used = 0;
    s16 x = 0, y = 0, width = 0, height = 0;
    s32 messageId = 0;
    s32 widgetId = 0;
    s32 markerWidgetId = 0;
    s32 labelFont = 0;
    s32 labelDrawn = 0;
    sys2d::Sprite3d sprite;
    s32 hasSprite = 0;
    s32 baseCell = 0;
    s32 currentCell = 0;
};

// Archive entries of the HUD's sprites.
struct HudSpriteSource {
    u32 cells, anim, bitmap;
};
inline constexpr HudSpriteSource kHudTemplateMenu{57, 56, 58};  // bitmap + window colour
inline constexpr HudSpriteSource kHudTemplateBattle{4, 3, 5};   // bitmap + window colour
inline constexpr HudSpriteSource kHudTemplateBattle2{12, 11, 13};
inline constexpr HudSpriteSource kHudHandCursor{18, 16, 17};
inline constexpr HudSpriteSource kHudResultBanner{5, 3, 4};
inline constexpr const char* kHudBattleCommonFile = "./battle2d_Common.dat";
inline constexpr const char* kHudBattleFile = "./battle2d.dat";

class Battle2D : public CountdownMarks {
public:
    static constexpr s32 kHandCursors = 18;
    static constexpr s32 kFighterSlots = 11;
    static constexpr s32 kHpGauges = 5;
    static constexpr s32 kPanels = 5;
    static constexpr s32 kListHandCursor = 16;
    static constexpr s32 kItemHandCursor = 17;
    static constexpr s32 kButtonsGroup0 = 4;
    static constexpr s32 kButtonsGroup1 = 3;

    // The already opened "./MENU_Common.dat" for the HUD's menu sprites.
    static void setMenuMass(ds::fs::CMassFile* mass);
    static void clearMenuMass();
    // A second HUD is fatal "instance is already exists.".
    static void create();
    // Fatal "instance is not exists." without one.
    static Battle2D* instance();
    static bool exists();
    // Terminates and frees the HUD; nothing without one.
    static void destroy();

    Battle2D(const Battle2D&) = delete;
    Battle2D& operator=(const Battle2D&) = delete;

    // The battle archives are opened here unless given (tests hand in their own). The text
    // writer, the fighters' view and the game's view are kept.
    void initialize(HudGame& game, HudRoster& roster, HudText& text, ds::fs::CMassFile* battleCommon = nullptr,
                    ds::fs::CMassFile* battle = nullptr);
    void updateTouch();
    void update();
    // Tolerates running twice.
    void terminate();
    // "./battle2d_Common.dat" as opened or given at initialize (null before, and after
    // terminate): the status display loads its icon cells from it.
    ds::fs::CMassFile* commonArchive() const { return m_common; }

    // ---- hand cursors (0-17; 18 or more is fatal "index over.")
    void showHandCursor(u8 i);
    void showHandCursorStill(u8 i);
    void blinkHandCursor(u8 i);
    void hideHandCursor(u8 i);
    void hideAllHandCursors();
    void setHandCursorActive(s32 i, bool on);
    void allowHandCursor(u8 i);
    void disallowHandCursor(u8 i);
    void placeHandCursor(s32 i, s32 screenX, s32 screenY);
    bool isHandCursorShown(s32 i) const;
    void showHud();
    void hideHud();

    // ---- pop-ups, auto icon, status frame, arrows, buttons
    bool popDamageNumber(s32 slot, u32 value, const FixedVec3* worldPos, s32 colourKind);
    bool popHitLabel(s32 slot, s32 value, const FixedVec3* worldPos, s32 labelKind);
    void setAutoIconShown(bool show);
    void openStatusFrame(s32 x, s32 y, s32 w, s32 h, s32 rowMode);
    void closeStatusFrame();
    void highlightStatusRow(s32 row);
    void clearStatusRowHighlight(bool all);
    void setScrollArrowsShown(bool on);
    void hideButtons(s32 group);
    void setButtonMarker(s32 group, s32 index, bool on, s32 widgetId);
    void setButtonMessage(s32 group, s32 index, s32 messageId);
    static s32* placeCursor(s32* out, s32 packedPos, u32 sideBits);
    static s32* placeCursorAlt(s32* out, s32 packedPos, u32 sideBits);
    void setDebugValues(s32 a, s32 b);

    // ---- countdown marks of the fighter ids
    void setPosition(s32 id, s32 x, s32 y) override;
    void setShown(s32 id, bool shown) override;
    void setNumber(s32 id, s32 n) override;

    // ---- touch input
    s32 getGesture(s32 n) const;
    bool isTapConfirmed() const;
    bool isSubListSwipe();
    bool isTouchInSubList() const;
    bool swipeSelectList();
    bool swipeSubList(bool leadingEntry);
    static void padNavigate(CTouchWidgetMng* manager, void* hud);
    void createFighterTouchAreas();
    void pickFighterByTouch();
    void hideWindowGroup53();
    void updateEscapeKeys();
    bool isEscapeHeld() const { return escape.isHeld(); }
    bool isButtonTriggered(s32 kind) const;

    // ---- members
    sys2d::Sprite3d handCursor[kHandCursors];
    u8 cursorActive[kHandCursors] = {};
    u8 cursorAllowed[kHandCursors] = {};
    u8 cursorBlink[kHandCursors] = {};
    u32 blinkCounter = 0;
    menu::BasicWindow statusFrame;
    u8 statusFrameBuilt = 0;
    s32 highlightedRow = -1;
    BattleTopWindow topWindow;
    u2d::PopUpHitNumber hitLabel[kFighterSlots];
    u2d::PopUpDamageNumber damageNumber[kFighterSlots];
    AutoModeIcon* autoIcon = nullptr;
    CurrentCursor currentCursor;
    HudScrollArrow scrollArrow[2];
    sys2d::Sprite3d templateMenu, templateBattle, templateBattle2;
    BattleHpGauge hpGauge[kHpGauges];
    MainSpriteBase mainSprite[2];
    DeathSentenceNumber deathSentence[kFighterSlots];
    sys2d::Sprite3d* resultBanner = nullptr;
    BattleHudButton buttonGroup0[kButtonsGroup0];
    BattleHudButton buttonGroup1[kButtonsGroup1];
    BattlePartyPanel atbPanel[kPanels];
    HudLists lists;  // the select list, target tables, sub-list and the shared entry index
    u32 weaponPageShown = 0;
    s32 tapPickId = -1, tapPickKind = -1;
    BattleTouchGesture gesture;
    s32 statusRowRequest = 0, statusRowApplied = 0;
    EscapeKeys escape;
    s32 debugValues[2] = {};

private:
    Battle2D() = default;
    ~Battle2D() override;

    void refreshHandCursor(s32 i);
    void checkCursorIndex(s32 i) const;
    void setBattleTextContext();
    void buildHandCursors();
    void buildButtons();
    void releaseButtons(BattleHudButton* buttons, s32 n, bool deleteExtra);
    static void listCursorHook(void* hud, s32 which);

    HudGame* m_game = nullptr;
    HudRoster* m_roster = nullptr;
    HudText* m_text = nullptr;
    ds::fs::CMassFile* m_ownCommon = nullptr;
    ds::fs::CMassFile* m_common = nullptr;
    ds::fs::CMassFile* m_ownBattle = nullptr;
};

}  // namespace btl
