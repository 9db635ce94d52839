// What the battle ending uses of the running battle: music, fades, the HUD's top window and
// touch, the party's rewards and level-ups. The battle installs one over its real objects;
// tests record.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattleLevelUpBehavior;
class ResultText;
struct LevelUpValues;

class EndingStage {
public:
    virtual ~EndingStage() = default;

    // ---- every ending
    // Each present battle player without condition 3 or 33 loses its lingering effect.
    virtual void removeLingeringEffects() = 0;
    virtual void requestAchievementCheck() = 0;
    // Stops the battle music with a 15-frame fade.
    virtual void stopBattleMusic() = 0;
    virtual bool isBattleMusicPlaying() const = 0;
    virtual void showTopMessage(s32 message) = 0;
    virtual void hideTopWindow() = 0;
    virtual bool newTouch() const = 0;
    virtual bool isFlag(u32 entryFlag) const = 0;  // the entry record's flags

    // ---- victory
    virtual ResultText& text() = 0;
    virtual void loadSeGroup(u32 group) = 0;
    virtual void fadeOut(u32 frames) = 0;
    virtual void fadeIn(u32 frames) = 0;
    // Both screens faded out.
    virtual bool isFadedOut() const = 0;
    // Either screen faded in (the victory's hold counts down from then).
    virtual bool isFadedIn() const = 0;
    // The monster party's rewards; the drop chance doubled when some player set ability 174.
    virtual void computeRewards() = 0;
    // The dropped item, or the debug drop override's; -1 for none.
    virtual s32 wonItem() const = 0;
    // Step 0's work on the party: battle-end conditions cleared, every player reset to its
    // victory stance and placed in the victory formation; the result panel shown.
    virtual void prepareVictory(bool itemWon) = 0;
    // The per-member share of the experience.
    virtual u32 experienceShare() const = 0;
    // Party order 0-4 as the experience roll starts it.
    virtual void experienceMember(u32 order, bool* present, u8* level, u32* experience) const = 0;
    virtual const s32* experienceTable() const = 0;
    virtual bool anyMotionLoading() const = 0;
    // The fanfare: the field's music heap restored or the battle music freed; music 9 when
    // the battle was won.
    virtual void startFanfare(bool won) = 0;
    // Victory poses and the camera on the party.
    virtual void victoryPoses() = 0;
    // The money the monsters carried, with the ×1.5 of ability 173 already applied.
    virtual u32 moneyWon() const = 0;
    virtual u32 partyMoney() const = 0;
    virtual void setPartyMoney(u32 money) = 0;
    // Adds one of the item to the party; false (nothing added) when it has no record.
    virtual bool addItem(s32 item) = 0;
    virtual s32 itemNameMessage(s32 item) const = 0;
    // Party order `order` can take experience.
    virtual bool canTakeExperience(u32 order) const = 0;
    // Adds the share; true when the level changed. The values before and after, the
    // character's id, and the abilities it learned (into the display's lists).
    virtual bool addExperience(u32 order, u32 share, LevelUpValues* before, LevelUpValues* after, s32* characterId,
                               BattleLevelUpBehavior& display) = 0;
    // Status display mode 4, result panel 480 × 120, motion request 40, sound 0 of group 101.
    virtual void presentLevelUp(u32 order) = 0;
    virtual void playSystemSe(s32 id) = 0;
    // The result origin's y (0, or -32 while the HUD's layout flag is set).
    virtual s32 resultOriginY() const = 0;
};

}  // namespace btl
