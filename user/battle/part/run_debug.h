// The battle's developer pages over the running battle: the host the pages read and change
// the battle through (fighters of both sides, flag views, colour planes, camera, the HUD's
// command window and touch rectangles, the encounter's drops, sounds), and the pages' life
// from the battle's set-up to its teardown.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "system/ds/sys3d/camera/ds_sys3d_camera.h"
#include "user/battle/debug_pages/battle_debug_pages.h"

namespace btl {

class BaseBattleCharacter;
class Battle2D;
class BattleMonster;
class BattleRun;

class RunDebugHost : public BattleDebugHost {
public:
    static constexpr s32 kPlayerSlots = 5;
    static constexpr s32 kMonsterSlots = 6;
    static constexpr s32 kCursorSe = 3;
    static constexpr s32 kSystemSeGroup = 0;

    explicit RunDebugHost(BattleRun& run) : m_run(run) {}

    // The HUD (null: its calls do nothing) and the battle camera (null: a camera of the host's
    // own, which nothing draws with).
    void setHud(Battle2D* hud) { m_hud = hud; }
    void setCamera(ds::sys3d::CCamera* camera) { m_camera = camera; }

    bool isPlayerPresent(s32 slot) const override;
    s32 playerId(s32 slot) const override;
    bool isMonsterPresent(s32 slot) const override;
    s32 monsterId(s32 slot) const override;
    s32 monsterAtbRate(s32 slot) const override;
    s32 monsterAtbRateMin(s32 slot) const override;
    s32 monsterAtbRateMax(s32 slot) const override;
    void setMonsterAtbRate(s32 slot, s32 rate) override;
    s16 battleCharacterId(bool monster, s32 slot) const override;
    s32 characterManageId(bool monster, s32 slot) const override;
    FixedVec3 modelPosition(bool monster, s32 slot) const override;
    void setPosition(bool monster, s32 slot, const FixedVec3& position) override;
    bool isOutsideFlag(s32 index) const override;
    bool isStateFlag(s32 index) const override;
    dgs::ScreenColorPlane& colorPlane(s32 location) override;
    ds::sys3d::CCamera& camera() override;
    void setCommandWindowSizes(s32 frameHeight, s32 windowHeight) override;
    void showFighterTouchAreas() override;
    void hideFighterTouchAreas() override;
    s16 encounterMonsterId(s32 slot) const override;
    s16 encounterDrop(s32 slot, s32 dropSlot) const override;
    // The volume of the music playing on the field's music handle (the battle's music).
    void setBgmVolume(s32 volume) override;
    void playCursorSound() override;

private:
    BaseBattleCharacter* fighter(bool monster, s32 slot) const;
    BattleMonster* monster(s32 slot) const;
    BattleRun& m_run;
    Battle2D* m_hud = nullptr;
    ds::sys3d::CCamera* m_camera = nullptr;
    ds::sys3d::CCamera m_ownCamera;
};

// The pages of one battle: made when the debug menu is there, taken away at the end.
class RunDebug {
public:
    explicit RunDebug(BattleRun& run) : m_host(run) {}
    ~RunDebug() { destroy(); }
    RunDebug(const RunDebug&) = delete;
    RunDebug& operator=(const RunDebug&) = delete;

    // Builds the pages under "BATTLE" while the debug menu is enabled.
    void create(Battle2D* hud);
    void destroy();
    bool hasPages() const { return m_pages != nullptr; }
    RunDebugHost& host() { return m_host; }

private:
    RunDebugHost m_host;
    BattleDebugPages* m_pages = nullptr;
};

}  // namespace btl
