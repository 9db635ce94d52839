// The adapters through which the action playback and the motion actions reach the running
// battle (see run_presentation.h): its loaders, formation, stage, sound and defeat screen
// effect; the motion states' records and services; the HUD's pop-ups.
#pragma once

#include "platform/base/types.h"
#include "user/battle/motion_action/motion_action.h"
#include "user/battle/part/run_defeat_effect.h"
#include "user/battle/playback/playback_services.h"
#include "user/battle/player_model/player_model.h"
#include "user/battle/script/battle_event_symbol.h"
#include "user/battle/script/script_adapters.h"
#include "user/egs/character_mng.h"

namespace btl {

class BattleRun;

class RunPlaybackBattle : public PlaybackBattle {
public:
    // The ability record's flag that shows the weapons for the action.
    static constexpr u32 kShowsWeaponsFlag = 1u << 5;

    explicit RunPlaybackBattle(BattleRun& run) : m_run(run) {}
    bool isLoaderBusy() const override;
    void clearLoaders() override;
    s32 formationRow(s32 partyPosition) const override;
    void setLightMode(s32 mode) override
    {
        m_lightMode = mode;
        m_flash.step(mode);
    }
    void notifyHpChanged(BaseBattleCharacter&) override {}
    void notifyMpChanged(BaseBattleCharacter&) override {}
    s32 layout() const override;
    bool isResourceLoading() const override;
    s32 actionSource() const override;
    void dimStage() override;
    void undimStage() override;
    void playSE(s32 group, s32 number, bool stopSameFirst) override;
    void playPairSE(s32 index) override;
    bool isSEPlaying(s32 group, s32 number) const override;
    void loadSEGroup(s32 group) override;
    void releaseSEGroups() override;
    void stopAllSE() override;
    void stopMusic(s32 fade) override;
    void showWeapon(BaseBattleCharacter& player, s32 hand, bool shown) override;
    s32 abilityShowsWeapons(u32 command) const override;
    void releaseActionMotions(BaseBattleCharacter& player, s32 abilityMotion) override;
    void releaseAbilityMotion(BaseBattleCharacter& player, s32 abilityMotion) override;
    bool inContinuingStance(const BaseBattleCharacter& fighter) const override;
    // The defeat screen effect is the battle's performer holder: the effect selected is a
    // performer (3: the fade to transparency, over as many frames as the strength), the fallen
    // monsters are its targets, and it runs while the holder is active (the run's special
    // installs step it every frame).
    void prepareDefeatEffect(s32 which, s32 strength, s32 cameraStrength) override;
    void startDefeatEffect() override;
    void triggerDefeatEffect(BaseBattleCharacter& monster) override;
    bool isDefeatEffectRunning() const override;
    void endDefeatEffect() override;
    void recordDefeat(BaseBattleCharacter& monster) override;

    // Every frame of the presentation.
    void frame() {}
    s32 lightMode() const { return m_lightMode; }
    // The palette flasher the light modes step (its owner fills its four model indices).
    BattlePaletteFlash& flash() { return m_flash; }

private:
    BattleRun& m_run;
    s32 m_lightMode = 0;
    CharacterMngScriptModels m_palettes{CCharacterMng::instance()};
    BattlePaletteFlash m_flash{&m_palettes};
};

// The motion states' records (battle parameter tables, spell records) and services (sound,
// effects, weapons).
class RunMotionServices : public MotionServices {
public:
    // A cast kind's staging record holds one motion per character from this offset (20
    // characters fit its 44 bytes).
    static constexpr s32 kCastMotionOffset = 2;
    static constexpr s32 kCastCharacters = 20;

    bool attackMotions(s32 character, s32 weaponKind, s16 out[5]) const override;
    s32 castMotion(s32 castKind, s32 character) const override;
    s32 spellType(u32 spell) const override;
    bool formationPoints(s32 partyPosition, FixedVec3* row0, FixedVec3* row1) const override;
    void playSE(s32 group, s32 number) override;
    void createEffectAt(s16 package, s16 number, const FixedVec3& at) override;
    void setWeaponShown(BattlePlayer& player, s32 hand, bool shown) override;
    // Both hand item models of the member (through its weapon model slots).
    void setWeaponAlpha(BattlePlayer& player, s32 percent) override;
    s32 weaponHands(const BattlePlayer& player) const override;
    // The members' models whose hands a weapon change re-applies (null: the flag only).
    void setModels(PlayerModel* models) { m_models = models; }

private:
    PlayerModel* m_models = nullptr;
};

// The playback's pop-ups and top window on the HUD while the battle part has one.
class RunPlaybackHud : public PlaybackHud {
public:
    void setTarget(PlaybackHud* hud) { m_hud = hud; }
    bool anyNumberShowing() const override { return m_hud && m_hud->anyNumberShowing(); }
    bool anyLabelShowing() const override { return m_hud && m_hud->anyLabelShowing(); }
    void popNumber(s32 slot, s32 value, const FixedVec3& point, s32 colour) override
    {
        if (m_hud) m_hud->popNumber(slot, value, point, colour);
    }
    void popLabel(s32 slot, const FixedVec3& point, s32 kind) override
    {
        if (m_hud) m_hud->popLabel(slot, point, kind);
    }
    void showTopMessage(s32 messageId) override
    {
        if (m_hud) m_hud->showTopMessage(messageId);
    }
    void showTopMessageWithWord(s32 messageId, s32 wordMessage) override
    {
        if (m_hud) m_hud->showTopMessageWithWord(messageId, wordMessage);
    }
    void hideTopWindow() override
    {
        if (m_hud) m_hud->hideTopWindow();
    }

private:
    PlaybackHud* m_hud = nullptr;
};

}  // namespace btl
