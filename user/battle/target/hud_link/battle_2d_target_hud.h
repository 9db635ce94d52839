// The interactive target choice's view of the battle HUD: buttons, pad, the select list as
// the target list, taps and swipes, hand cursors on the fighters, the party's gauges, all
// over btl::Battle2D::instance(). List picks are read once per frame (the first question of
// a frame reads them; newFrame starts the next frame).
#pragma once

#include "user/battle/target/target_choice_hud.h"

namespace btl {

class HudRoster;

class Battle2DTargetHud : public TargetChoiceHud {
public:
    static constexpr s32 kPartyTable = 1;
    static constexpr s32 kMonsterTable = 2;
    static constexpr s32 kHandCursorBase = 3;
    static constexpr s32 kChoiceButtons = 1;
    static constexpr s32 kPartyButtonMessage = 307;
    static constexpr s32 kMonsterButtonMessage = 306;
    static constexpr s32 kAllButtonMessage = 125;
    static constexpr s32 kAllMarkerWidget = 46;
    static constexpr s32 kFighterIds = 11;
    static constexpr s32 kPartySlots = 5;
    // The party's gauges sit this far below a member's screen point (HP in the warning
    // cells, MP always flat; HP when an ability asks for both).
    static constexpr s32 kGaugeDrop = 16;

    // Sounds go to `playSound`, the status reset to `resetStatus`: both optional.
    using SoundHook = void (*)(void* arg, s32 sound);
    using ResetHook = void (*)(void* arg);

    explicit Battle2DTargetHud(const HudRoster& roster) : m_roster(roster) {}
    void setSoundHook(SoundHook hook, void* arg) { m_sound = hook, m_soundArg = arg; }
    void setResetHook(ResetHook hook, void* arg) { m_reset = hook, m_resetArg = arg; }

    // The next frame's list pick is read afresh.
    void newFrame() { m_listRead = false; }

    bool buttonTriggered(s32 kind) const override;
    bool padTriggered(s32 key) const override;
    s32 listPick() const override;
    bool tapped() const override;
    s32 fighterPick() const override;
    s32 gesture() const override;
    bool listIdle() const override;

    void playSound(s32 sound) override;
    void setHighlight(s32 id, s32 highlight) override;
    void hideAllHandCursors() override;
    void showTargetList(s32 mode, const s32* ids, const bool* allowed, s32 count, s32 selectedId) override;
    void setButtons(s32 mode, bool sideAllowed, bool allAllowed) override;
    void setAllMarker(bool on) override;
    void removeButtons() override;
    void showPartyGauges(bool hp, bool mp) override;
    void resetStatus() override;
    s32 battleLayout() const override;

private:
    const HudRoster& m_roster;
    SoundHook m_sound = nullptr;
    void* m_soundArg = nullptr;
    ResetHook m_reset = nullptr;
    void* m_resetArg = nullptr;
    mutable bool m_listRead = false;
    mutable s32 m_listPick = -1;
};

}  // namespace btl
