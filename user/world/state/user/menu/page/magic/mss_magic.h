// The magic page of the field menu: one caster's schools as tabs and the spells of the shown
// school's book; spells are reordered by dragging and cast on a member or the whole party
// for MP. Three spells act on the field instead: two move the party, one opens the map view.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_menu_camera.h"
#include "user/world/state/user/menu/page/magic/magic_rules.h"

struct MagicRecord;

namespace world {

class MenuSePlayer;
class WSCMenu;

enum : s32 {
    kMagicWidgetCursor = 1, kMagicWidgetDragMarker = 3, kMagicWidgetTabMarker = 4, kMagicWidgetTitle = 7,
    kMagicWidgetCaster = 9, kMagicWidgetHelp = 10, kMagicWidgetList = 11, kMagicWidgetTabs = 12,
    kMagicWidgetTargets = 13, kMagicWidgetScroll = 15, kMagicWidgetPrev = 16, kMagicWidgetNext = 17,
    kMagicWidgetCancel = 21, kMagicWidgetSpell = 0x10000, kMagicWidgetWholeParty = 0x10005, kMagicWidgetTab = 0x20000,
};
enum : u32 { kMagicMsgTitle = 50003, kMagicMsgWholeParty = 50021 };
inline constexpr s32 kSpellTeleport = 4022, kSpellMapView = 4023, kSpellWarp = 4512;
inline constexpr u32 kMagicEffectPackage = 950;
// A spell held this many frames starts a drag.
inline constexpr s32 kMagicDragHoldFrames = 30;

class MSSMagic : public MenuSubState {
public:
    enum Phase : u32 {
        kBuild = 0, kTabs = 1, kSpells = 2, kTargets = 3, kEnterSpells = 4, kBuildTargets = 5, kBackToTabs = 7,
        kMapView = 8,
    };

    MSSMagic();
    ~MSSMagic() override;
    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;
    void onActivated(s32 id);

    u32 phase() const { return m_phase; }
    s32 book() const { return m_book; }
    u32 tabIndex() const { return m_tabIndex; }
    s32 selected() const { return m_selected; }
    u8 caster() const { return m_caster; }
    u8 target() const { return m_target; }
    bool allTargets() const { return m_allTargets != 0; }
    const MagicTabTable& tabs() const { return m_tabs; }
    s32 dragFrom() const { return m_dragFrom; }
    // The spell at a place of the shown book (0 past its end).
    s32 spellAt(s32 index) const;
    // Whether the caster may cast the spell here (its conditions, its MP, the menu node).
    bool canCastHere(s32 spell) const;

private:
    void followTabCursor();
    WSCMenu* menuNode() const;
    s32 spellCount() const;
    void startDrag(s32 index);
    void followDrag();
    void buildFrame(bool arrows);
    void drawSpells();
    void showHelp(s32 index);
    void inputTabs(s32 id);
    void inputSpells(s32 id);
    void buildTargets();
    void inputTargets(s32 id);
    void cast();
    void stepMapView();
    void changeCaster(bool next);

    u8 m_caster = 0;
    u8 m_target = 0;
    u32 m_phase = kBuild;
    s32 m_book = 0;
    u32 m_tabIndex = 0;
    s32 m_spell = 0;
    u8 m_allTargets = 0;
    s32 m_selected = 0;
    s32 m_listTop = 0;
    s16 m_dragFrom = -1;
    s32 m_effectSlot = -1;
    MagicTabTable m_tabs;
    std::unique_ptr<MenuSePlayer> m_sound;
    MenuEffectHolder m_effects;
};

}  // namespace world
