// The equipment page of the field menu: a member's five slots, the bag items that fit the
// chosen slot, and a panel of eleven values that previews a candidate; equip, remove, and
// "optimum" (the best of the bag in every slot).
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/page/equipment/equip_rules.h"

namespace world {

class MenuSePlayer;

enum : s32 {
    kEquipWidgetCursor = 1, kEquipWidgetMarker = 3, kEquipWidgetTitle = 7, kEquipWidgetMember = 9, kEquipWidgetHelp = 10,
    kEquipWidgetSlots = 11, kEquipWidgetCandidates = 12, kEquipWidgetScroll = 15, kEquipWidgetPrev = 16,
    kEquipWidgetNext = 17, kEquipWidgetCancel = 21, kEquipWidgetTabEquip = 29, kEquipWidgetTabOptimum = 30,
    kEquipWidgetTabRemove = 31, kEquipWidgetCandidate = 0x10000, kEquipWidgetSlot = 0x20000,
};
enum : u32 {
    kEquipMsgTitle = 50004, kEquipMsgTabEquip = 50201, kEquipMsgTabRemove = 50202, kEquipMsgTabOptimum = 50203,
    kEquipMsgSlotFirst = 50204, kEquipMsgValueFirst = 50420, kEquipMsgMarker = 51214,
};
inline constexpr u32 kEquipSubMenu = 3;

class MSSEquipment : public MenuSubState {
public:
    enum Phase : u32 {
        kBuild = 0, kTabs = 1, kSlots = 2, kCandidates = 3, kEnterSlots = 4, kEnterCandidates = 5, kBackToSlots = 6,
        kBackToTabs = 7,
    };

    MSSEquipment();
    ~MSSEquipment() override;
    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;
    void onActivated(s32 id);

    u32 phase() const { return m_phase; }
    u8 member() const { return m_member; }
    u32 slot() const { return m_slot; }
    u32 candidate() const { return m_candidate; }
    bool removeMode() const { return m_removeMode != 0; }
    const EquipCandidates& candidates() const { return *m_list; }
    // The panel values now, and with the chosen candidate (valid while choosing).
    const s32* panelValues() const { return m_panel; }
    const s32* previewValues() const { return m_preview; }
    bool previewShown() const { return m_previewShown; }

private:
    pl::Player* memberPlayer() const;
    void createFrames();
    void drawSlots();
    void drawCandidates(bool choosing);
    void drawHelp(s32 item);
    void drawPanel(bool withCandidate);
    void inputTabs(s32 id);
    void inputSlots(s32 id);
    void inputCandidates(s32 id);
    void changeMember(bool next);
    void removeSlot();
    void equip();
    void reloadWeapons(s32 rightBefore, s32 leftBefore);

    u8 m_member = 0;
    u32 m_phase = kBuild;
    u32 m_slot = 0;
    u32 m_candidate = 0;
    u8 m_removeMode = 0;
    s32 m_panel[kEquipPanelValues] = {};
    s32 m_preview[kEquipPanelValues] = {};
    bool m_previewShown = false;
    std::unique_ptr<EquipCandidates> m_list;
    std::unique_ptr<MenuSePlayer> m_sound;
};

// The developer page "EQUIPMENT": one switch that nothing else reads.
class MDEquipmentDebugMenu : public debug::IDGSubMenu {
public:
    const char* name() const override { return "EQUIPMENT"; }
    void draw(debug::DGMenuSystem& menu) override;
    void input(s32 line, debug::IDGPad* pad) override;
    s32 lineCount() const override { return 1; }
    static bool enabled();
};
void mssAttachEquipmentDebugPage(debug::IDGSubMenu* parent);
void mssDetachEquipmentDebugPage(debug::IDGSubMenu* parent);

}  // namespace world
