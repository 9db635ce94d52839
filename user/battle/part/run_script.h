// The running battle's encounter scripts: the battle script engine with the services it reaches
// the battle through (behaviour manager, parties, master data, battle flow, sound effects, the
// HUD's top window, the script models). The run holds one before its behaviour manager, which
// runs its events; the engine itself is made once the behaviour manager exists (attach), reset
// at the battle's start and torn down at its end.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/script/battle_script_engine.h"
#include "user/battle/script/script_services.h"
#include "user/rules/battle/behavior/behavior_services.h"

class SPMosaicNarrow;

namespace btl {

class BattleRun;
class BattleTopWindow;
class BehaviorManagerScript;
class CharacterMngScriptModels;
class MasterScriptData;

// The parties as the scripts see them.
class RunScriptParty : public ScriptParty {
public:
    explicit RunScriptParty(BattleRun& run) : m_run(run) {}
    s32 characterIdOf(const BaseBattleCharacter& player) const override;
    bool anyAlive() const override;
    BaseBattleCharacter* addPlayer(s32 characterId) override;
    s32 remainingLegs(const BaseBattleCharacter& boss) const override;
    // The status display redraws the member's row.
    void refreshStatus(BaseBattleCharacter& player) override;

private:
    BattleRun& m_run;
};

// The battle system's steps: result, phase, the halt without the part's fade and the mosaic
// transition of a scripted end.
class RunScriptFlow : public ScriptBattleFlow {
public:
    explicit RunScriptFlow(BattleRun& run);
    ~RunScriptFlow() override;
    void setResult(s32 result) override;
    void setNextPhase(s32 phase) override;
    void haltWithoutFade() override;
    // Whatever command is being chosen is cancelled.
    void resetCommandSelection() override;
    void startEndTransition() override;
    bool stepEndTransition() override;
    void endEndTransition() override;

private:
    BattleRun& m_run;
    std::unique_ptr<SPMosaicNarrow> m_mosaic;
};

// The battle's music and sound effects (`BattleBGM`, `BattleSound`).
class RunScriptSound : public ScriptSound {
public:
    void stopBgm(s32 fadeFrames) override;
    bool isBgmStopped() const override;
    void freeBgm() override;
    void loadBgm(s32 id) override;
    bool isBgmLoadPending() const override;
    void playBgm(s32 id) override;
    void startLoadedBgm(s32 id) override;
    void startLoadSeGroup(s32 group) override;
    bool isSeLoading() const override;
    void playSe(s32 group, s32 id, bool stopSameFirst, s32 volume, s32 pan) override;
    // Fatal "se is loading." while a group still loads.
    void releaseAllSe() override;
};

// Condition marks on fighters through the battle's effects (when the battle has them): the
// package is loaded when it is not, and the effect stands at the fighter's hit point.
class RunScriptEffects : public ScriptEffects {
public:
    s32 startAt(s32 package, s32 index, BaseBattleCharacter& fighter) override;
};

// The HUD's top window once the HUD exists (the part hands it over); until then messages go
// nowhere and the last one is kept for a look.
class RunScriptMessages : public ScriptMessages {
public:
    void setWindow(BattleTopWindow* window) { m_window = window; }
    void show(u32 messageNo, bool keep) override;
    void hide() override;
    s32 lastShown = -1;

private:
    BattleTopWindow* m_window = nullptr;
};

// The script models on the scene's character manager when the battle's stage has set it up;
// without a stage (a battle run without display) the models are kept as numbered slots that
// load at once and show nothing, so the scripts run the same.
class RunScriptModels : public ScriptModels {
public:
    // The script's two models and the paging's visitor.
    static constexpr s32 kOffStageSlots = 3;

    RunScriptModels();
    ~RunScriptModels() override;
    // Chooses the character manager when it holds records, else the off-stage slots.
    void choose();

    s32 create(const char* modelName) override;
    void remove(s32 index) override;
    bool isModelReady(s32 index) const override;
    bool isMotionReady(s32 index) const override;
    bool isSubTextureReady(s32 index) const override;
    bool isLoading(s32 index) const override;
    void requestSubTexture(s32 index, const char* name) override;
    void addMotion(s32 index, const char* name) override;
    void startMotion(s32 index, s32 motion, bool loop, s32 blend) override;
    void setPosition(s32 index, const FixedVec3& position) override;
    void setRotation(s32 index, u16 x, u16 y, u16 z) override;
    void setScale(s32 index, const FixedVec3& scale) override;
    s32 alpha(s32 index) const override;
    void setAlpha(s32 index, s32 alpha) override;
    s32 shadowAlpha(s32 index) const override;
    void setShadowAlpha(s32 index, s32 alpha) override;
    void setShadowShown(s32 index, bool shown) override;
    void setShadowHeight(s32 index, Fixed32 height) override;
    FixedVec3 shadowScale(s32 index) const override;
    void setShadowScale(s32 index, const FixedVec3& scale) override;
    void setHidden(s32 index, bool hidden) override;
    void addPaletteColor(s32 index, u16 colour) override;

    // The off-stage slots' values (tests look).
    struct OffStage {
        bool used = false;
        bool hidden = false;
        s32 alpha = 31;
        s32 shadowAlpha = 31;
        FixedVec3 position{};
    };
    const OffStage& offStage(s32 index) const;

private:
    OffStage* slot(s32 index);
    std::unique_ptr<CharacterMngScriptModels> m_stage;
    OffStage m_slots[kOffStageSlots];
};

class RunScript : public EncounterScript {
public:
    explicit RunScript(BattleRun& run);
    ~RunScript() override;
    RunScript(const RunScript&) = delete;
    RunScript& operator=(const RunScript&) = delete;

    // Builds the engine over the run's behaviour manager (made after this object).
    void attach();
    // The battle's start: the models' home chosen, flags cleared, the script file loaded.
    void reset();
    // The battle's end: the file freed, the script models deleted.
    void teardown();
    // Every frame before the phases: the script models hidden while the battle hides them.
    void preUpdate();
    // The HUD's top window for the messages (null: none).
    void setTopWindow(BattleTopWindow* window) { m_messages.setWindow(window); }

    // EncounterScript: events run on the engine (at once finished before attach).
    bool startEvent(s32 eventId) override;
    bool stepEvent() override;

    BattleScriptEngine* engine() const { return m_engine.get(); }
    // The HUD's top window as the scripts, the opening and the ending show messages in it.
    RunScriptMessages& messages() { return m_messages; }
    RunScriptModels& models() { return m_models; }
    bool isLoaded() const { return m_loaded; }

private:
    BattleRun& m_run;
    RunScriptParty m_party;
    RunScriptFlow m_flow;
    RunScriptSound m_sound;
    RunScriptEffects m_effects;
    RunScriptMessages m_messages;
    RunScriptModels m_models;
    std::unique_ptr<MasterScriptData> m_data;
    std::unique_ptr<BehaviorManagerScript> m_behavior;
    std::unique_ptr<BattleScriptEngine> m_engine;
    bool m_loaded = false;
};

}  // namespace btl
