// The battle debug pages one by one (battle_debug_pages.h creates and registers them).
#pragma once

#include "platform/base/types.h"
#include "system/debug/dg_sub_menu.h"
#include "user/battle/debug_pages/battle_debug_pages.h"

namespace btl {

// A page with a fixed title and line count that talks to the battle through the host.
class BattleDebugPage : public debug::IDGSubMenu {
public:
    BattleDebugPage(const char* title, s32 lines, BattleDebugHost* host) : host_(host), title_(title), lines_(lines) {}
    const char* name() const override { return title_; }
    s32 lineCount() const override { return lines_; }

protected:
    BattleDebugHost* host_;

private:
    const char* title_;
    s32 lines_;
};

// A step of ctrlPoint tenths of a unit, in 20.12 fixed point (10 gives 4096, 1 gives 409).
Fixed32 btlTenthsStep(s32 ctrlPoint);

// "CHARACTER": every item id 5000-8399, 99 each.
class BattleCharacterDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kFirstItem = 5000, kLastItem = 8399, kCount = 99;
    explicit BattleCharacterDebugMenu(BattleDebugHost* host) : BattleDebugPage("CHARACTER", 1, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
};

// "PLAYER_PARTY" and "MONSTER_PARTY": one fighter of a side.
class BattlePlayerPartyDebugMenu : public BattleDebugPage {
public:
    explicit BattlePlayerPartyDebugMenu(BattleDebugHost* host) : BattleDebugPage("PLAYER_PARTY", 8, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 playerIndex = 0;
    s32 ctrlPoint = 10;
};

class BattleMonsterPartyDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kRateStep = 100;
    explicit BattleMonsterPartyDebugMenu(BattleDebugHost* host) : BattleDebugPage("MONSTER_PARTY", 10, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 monsterIndex = 0;
    s32 ctrlPoint = 10;
};

// "CONFIG": battle type (bit 0) and speed (bits 1-3) of the first settings byte.
class BattleConfigDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kSpeedMax = 5;
    explicit BattleConfigDebugMenu(BattleDebugHost* host) : BattleDebugPage("CONFIG", 2, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
};

// "OUTSIDE_TO_BATTLE" and "BATTLE_PARAMETER": one flag at a time, view only.
class OutsideToBattleDebugMenu : public BattleDebugPage {
public:
    explicit OutsideToBattleDebugMenu(BattleDebugHost* host) : BattleDebugPage("OUTSIDE_TO_BATTLE", 1, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 flagIndex = 0;
};

class BattleParameterDebugMenu : public BattleDebugPage {
public:
    explicit BattleParameterDebugMenu(BattleDebugHost* host) : BattleDebugPage("BATTLE_PARAMETER", 1, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 flagIndex = 0;
};

// "BATTLE_CURTAIN": one screen colour plane.
class BattleCurtainDebugMenu : public BattleDebugPage {
public:
    static constexpr f32 kDepthStep = 10.0f;
    explicit BattleCurtainDebugMenu(BattleDebugHost* host) : BattleDebugPage("BATTLE_CURTAIN", 8, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 location = 0;
    s32 red = 0, green = 0, blue = 0;
    s32 alpha = 31;
};

// "DEBUG": the debug switches, the drop override, shading, music volume and cover number.
class BattleDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kSwitchCount = 22, kBgmMax = 127;
    explicit BattleDebugMenu(BattleDebugHost* host) : BattleDebugPage("DEBUG", 6, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    // The drop value line 2 shows: -1 unless both override fields and the slot's monster are set.
    s32 dropValue() const;
    s32 switchIndex = 0;
    s32 shading = 0;
    s16 bgmVolume = 64;
};

// "BATTLE_CAMERA": the battle camera's position and target, and seven presets.
class BattleCameraDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kPresetMax = 6;
    explicit BattleCameraDebugMenu(BattleDebugHost* host) : BattleDebugPage("BATTLE_CAMERA", 8, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 ctrlPoint = 10;
    s32 entryPlay = 0;
};

// "BATTLE_COMMAND_WINDOW": the command window's frame and window heights.
class BattleCommandWindodwDebugMenu : public BattleDebugPage {
public:
    static constexpr s32 kFrameMin = 96, kWindowMin = 20, kPresetMax = 2;
    explicit BattleCommandWindodwDebugMenu(BattleDebugHost* host)
        : BattleDebugPage("BATTLE_COMMAND_WINDOW", 4, host) {}
    void input(s32 line, debug::IDGPad* pad) override;
    void draw(debug::DGMenuSystem& menu) override;
    s32 frameHeight = 96;
    s32 windowHeight = 30;
    s32 ctrlPoint = 1;
    s32 entryPlay = 0;

private:
    void apply();
};

// The pages and their category, in construction order.
class BattleDebugPages {
public:
    explicit BattleDebugPages(BattleDebugHost* host);
    BattleDebugPages(const BattleDebugPages&) = delete;
    BattleDebugPages& operator=(const BattleDebugPages&) = delete;

    debug::DGCategory category{"BATTLE"};
    BattleCharacterDebugMenu character;
    BattlePlayerPartyDebugMenu playerParty;
    BattleMonsterPartyDebugMenu monsterParty;
    BattleConfigDebugMenu config;
    OutsideToBattleDebugMenu outsideToBattle;
    BattleParameterDebugMenu battleParameter;
    BattleCurtainDebugMenu curtain;
    BattleDebugMenu debug;
    BattleCameraDebugMenu camera;
    BattleCommandWindodwDebugMenu commandWindow;
};

}  // namespace btl
