// The battle part (8): builds what a battle needs on screen, creates the battle and steps it
// once per frame at 15 frames per second, and once the battle has halted fades both screens
// out and asks for the next part from the result. Its teardown ends the battle (the party's
// HP is written back), releases the battle's resources and resets the entry record.
#pragma once

#include <memory>

#include "system/ds/device/file/ds_mass_file.h"
#include "user/battle/battle_part.h"
#include "user/battle/part/part_steps.h"

struct DGSMsd;

namespace btl {

class BattleRun;
class HudBattleRoster;
class RunDebug;

class BattlePart : public sys::MorvoGamePart {
public:
    static constexpr u32 kFrameRate = 15;
    static constexpr u32 kFieldFrameRate = 30;
    static constexpr u32 kEndFadeFrames = 15;
    static constexpr const char* kMenuCommonFile = "./MENU_Common.dat";
    static constexpr const char* kSource = "user/part/battle_part";
    enum EndFade : u32 { kNoEndFade = 0, kEndFading = 1 };

    static BattlePart& instance();
    ~BattlePart() override;

    void doInitialize() override;
    void doUninitialize() override;
    void beginFrame() override;
    bool isDrawEnabled() override { return true; }
    void preUpdate() override;
    void draw() override;
    void update() override;
    void postDraw1() override;
    void postDraw2() override;
    void postDraw3() override;

    // Chooses and asks for the next part, and marks the part finished.
    void requestNextPart();

    // The running battle (null outside one).
    BattleRun* run() const { return m_run.get(); }
    // The battle's developer pages (null outside a battle).
    RunDebug* debugPages() const { return m_debug.get(); }

private:
    BattlePart() = default;

    std::unique_ptr<BattleRun> m_run;
    std::unique_ptr<HudBattleRoster> m_roster;
    std::unique_ptr<RunDebug> m_debug;
    BattleHeapGroup m_heapGroup;
    u32 m_endFade = kNoEndFade;
    DGSMsd* m_battleMessages = nullptr;
    DGSMsd* m_abilityNames = nullptr;
    DGSMsd* m_itemNames = nullptr;
    ds::fs::CMassFile m_menu;
    ds::fs::CMassFile m_battleCommon;
    ds::fs::CMassFile m_battle;
    bool m_windowSystem = false;
};

}  // namespace btl
