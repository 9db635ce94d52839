// The playback of one battle action on screen. The behaviour manager hands it a request; it
// picks the performer (a shared behaviour of the action id's table, else the party's or the
// monsters' holder), runs it each frame, then the end-of-action stages every action shares
// (pending HP costs, expired forms, walks to a changed row, waiting for divided loads), and
// clears up when the manager ends the action. While an action plays it carries the progress
// bits and services the behaviours use: effect sequences, numbers and labels, condition
// changes, effect placement and flights, and the defeat sequence.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/fade/dgs_screen_flash.h"
#include "user/battle/playback/playback_services.h"
#include "user/rules/battle/behavior/behavior_services.h"

namespace btl {

struct BehaviorRequest;
class BattlePlayer;

// One effect flying from a fighter to another along an arc.
struct Flight {
    BaseBattleCharacter* destination = nullptr;
    BaseBattleCharacter* origin = nullptr;
    s32 phase = 0;  // 0 waiting, 1 flying
    s16 handle = -1;
    u8 ids[12] = {};
    FixedVec3 start{};
    FixedVec3 end{};
    FixedVec3 position{};  // where the flying effect is now
    s32 frameCounter = 0;
    Fixed32 progress = 0;
    u8 landed = 0;
};

class BattleBehavior final : public BehaviorPlayer {
public:
    static constexpr s32 kActionCount = 130;
    static constexpr u32 kFlightSlots = 6;
    static constexpr s32 kFighterIds = 11;
    static constexpr s32 kPartySlots = 5;
    static constexpr s32 kMonsterSlots = 6;
    // The action ids the shared behaviours play.
    static constexpr s32 kSharedActionIds[13] = {31, 32, 33, 34, 37, 42, 43, 44, 46, 48, 52, 55, 103};
    // The action whose ability motion is the fixed motion 5 of both partners.
    static constexpr s32 kPairAppearAction = 41;
    static constexpr s32 kPairAppearMotion = 5;
    static constexpr u32 kPairCommand = 65;

    enum Stage : u32 { kPerform = 0, kHpCost = 1, kFormRelease = 2, kRowChange = 3, kLoaderWait = 4 };

    explicit BattleBehavior(const PlaybackServices& services);
    ~BattleBehavior() override;
    BattleBehavior(const BattleBehavior&) = delete;
    BattleBehavior& operator=(const BattleBehavior&) = delete;

    // A shared behaviour for an action id (installed by the battle; null clears it).
    void setBehavior(s32 actionId, ActionBehavior* behavior);
    const PlaybackServices& services() const { return m_services; }

    // ---- BehaviorPlayer
    void start(BehaviorRequest* request) override;
    void update() override;
    bool isFinished() const override { return finished != 0; }
    void end() override;
    u32 stateWord() const override { return m_stateWord; }
    void setStateWord(u32 word) override { m_stateWord = word; }
    u32 addFlags(u32 bits) override;
    bool battleEndRequested() const override { return m_battleEndRequested != 0; }
    bool isDefeatPending() override;
    bool runDefeatSequence() override;
    void setManager(void* manager) override { m_manager = manager; }

    bool finishStep();
    void setPlaybackState(s32 state);
    void requestBattleEnd() { m_battleEndRequested = 1; }
    void updateLightMode();
    bool isLoaderBusy() const;
    u32 stage() const { return m_stage; }
    BehaviorRequest* request() const { return m_request; }
    s32 playbackState() const { return m_playbackState; }
    dgs::ScreenFlash& flash() { return m_flash; }

    // ---- action results (numbers, labels, effect sequences)
    void runEffectSequence(u32 parameter);
    void runMonsterEffectSequence();
    void checkResultsOver();
    void showResults();
    void checkHitEffectsOver();
    void startTargetEffects(u32 parameter);
    void startAreaEffect(u32 parameter);
    void startMonsterTargetEffects();
    void startMonsterAreaEffect();
    bool isGroupAction(u32 parameter) const;
    bool areMonsterEffectsOver() const;
    void showTargetResults(BaseBattleCharacter& actor);
    bool popResultNumber(BaseBattleCharacter& f);
    void popNumber(BaseBattleCharacter& f, s32 value, bool reversed, bool secondKind);
    bool popMissLabel(BaseBattleCharacter& actor, BaseBattleCharacter& t);
    bool popLabel(BaseBattleCharacter& f, s32 kind);
    bool popLabelOne(BaseBattleCharacter& f);
    bool popLabelThree(BaseBattleCharacter& f);
    bool popLabelFour(BaseBattleCharacter& f);
    bool popFallLabel(BaseBattleCharacter& f);
    bool popLabelSix(BaseBattleCharacter& f);
    void updateExamineMessage(u32 parameter);

    // ---- condition changes
    void applyConditionChanges(BaseBattleCharacter& f);
    void shrinkFighter(BaseBattleCharacter& f);
    void restoreForm(BaseBattleCharacter& f);
    void showInflictionEffects();
    bool findInflictionEffect(BaseBattleCharacter& f, s16* number) const;

    // ---- effect placement, flights and services
    s32 attachToFighter(BaseBattleCharacter& f, s32 handle, s32 attachKind, bool jitter);
    s32 attachAtPosition(BaseBattleCharacter& f, s32 handle, const FixedVec3& position);
    bool placeTargetEffect(s32 frame, s32 expected, s16 package, s16 number, BaseBattleCharacter* t, s32 attachKind);
    bool placeHitEffect(s32 frame, s32 expected, s16 package, s16 number, BaseBattleCharacter* t, s32 attachKind,
                        bool jitter, bool enabled);
    s32 createOnTargets(s16 package, s16 number, BaseBattleCharacter& actor);
    bool placeByPositionRecord(s32 handle, u32 parameter, BaseBattleCharacter& actor);
    bool placeAtPositionRecord(s32 handle, u32 parameter, s32 side);
    bool startFlight(const u8 ids[12], BaseBattleCharacter& destination, BaseBattleCharacter& origin);
    void updateFlights();
    bool anyFlight() const;
    const Flight* flight(u32 slot) const { return m_flights[slot]; }
    bool playHitSound(s32 frame, s32 expected, s32 group, s32 number, bool guarded, s32 pairIndex, bool usePairSound,
                      bool useAltSound, bool stopSameFirst);
    bool reactAtFrame(s32 frame, s32 expected, BaseBattleCharacter* f);
    bool react(BaseBattleCharacter* f);
    void flashWhite();
    bool glowAtFrame(s32 frame, s32 expected, BaseBattleCharacter* f);
    // The action's name in the top window (a counter action names it in message 70251).
    void showNameRecord(const s32* nameMessage);
    void dimStage();
    void undimStage();
    bool isAnythingLoading() const;
    // The casting effect package of the spell's type, or -1.
    s32 castingPackage(u32 spell) const;
    void loadCastingPackage(u32 spell);
    void preloadReflect();

    // The frame counter of a fighter's hit effect (-1 idle).
    s32 effectFrame(s32 id) const { return id >= 0 && id < kFighterIds ? m_effectFrame[id] : -1; }

    u8 finished = 1;

private:
    BaseBattleCharacter* fighter(s32 id) const;
    BattlePlayer* player(s32 slot) const;
    static bool isStanding(BaseBattleCharacter& f);
    bool hasHpCost() const;
    void applyHpCosts();
    void startFormRelease();
    bool rowChangeNeeded() const;
    void startRowChange();
    bool rowWalkDone() const;
    void endRowWalk();
    void finishAction();
    void clearHitMarks();
    void refreshIdleMotions(s32 mode);
    // One walk over the listed targets and reflect receivers; true when all were started before.
    bool serveTargets(const PresentationRecord& look, bool monster, const SpellInfo* spell);
    void applyDueConditions(s32 halfLength);
    bool allStartedConditionsApplied() const;
    void playSE(s32 group, s32 number, bool stopSame);
    FixedVec3 numberPoint(BaseBattleCharacter& f) const;
    FixedVec3 labelPoint(BaseBattleCharacter& f, bool miss) const;
    void interruptAction(BaseBattleCharacter& f);
    void applyLeaving(BaseBattleCharacter& f);
    void applyCondition(BaseBattleCharacter& f, s32 c, bool* interrupted);
    void applyDeath(BaseBattleCharacter& f, bool* interrupted);
    // Defeat presentation.
    bool findFallingMonsters();
    bool defeatFlashStep();
    bool processDefeats(bool flashing);
    void startDefeatSound();
    bool finishDefeats();

    PlaybackServices m_services;
    Flight* m_flights[kFlightSlots] = {};
    s32 m_playbackState = 0;
    u8 m_battleEndRequested = 0;
    u32 m_stateWord = 0;
    s32 m_sequenceCounter = 0;
    s32 m_defeatCounters[2] = {};
    u32 m_stage = kPerform;
    dgs::ScreenFlash m_flash;
    BehaviorRequest* m_request = nullptr;
    void* m_manager = nullptr;
    ActionBehavior* m_behaviors[kActionCount] = {};
    s32 m_effectFrame[kFighterIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    s32 m_examinePhase = 0;
    s32 m_examineFrames = 0;
    u32 m_rowWalkers = 0;  // party slots walking to a new row
};

}  // namespace btl
