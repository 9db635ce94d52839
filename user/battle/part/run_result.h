// The running battle's result text: the message system's windows and words, with the "next"
// marker of the HUD's top window and the system sounds of the battle's sound service.
#pragma once

#include <vector>

#include "user/battle/result/message_result_text.h"

namespace pl {
class Player;
}

namespace btl {

class BattleLevelUpBehavior;
class BattleTopWindow;

class BattlePlayerParty;

// The victory formation: with n present battle players, the party data's placement preset
// n - 1 gives each, in slot order, its position and the direction it turns to. Without that
// preset the players stay where they are.
void placeVictoryFormation(BattlePlayerParty& party);

// A member's ability-learning table with which of its entries were learned already, taken
// before the member's experience is added.
struct LearnSnapshot {
    struct Entry {
        s32 level = 0;
        s32 id = 0;
        bool wasLearned = false;
    };
    std::vector<Entry> entries;
};
LearnSnapshot snapshotLearned(pl::Player& member);
// The spells the member reached between the two levels and had not learned before go into the
// display's lists by their book (white and black, songs only for a member who knows the songs
// command, ninjutsu), named by their ability records.
void collectLearned(const LearnSnapshot& before, u32 oldLevel, u32 newLevel, bool knowsSongs,
                    BattleLevelUpBehavior& display);

class RunResultText : public MessageResultText {
public:
    static constexpr s32 kSystemSeGroup = 0;

    RunResultText();
    // The HUD's top window whose marker is the "next" marker (null: none).
    void setTopWindow(BattleTopWindow* window) { m_window = window; }
    // The status display's level-up panel grown to 120 + 16 x lines points (layout 5).
    void growPanel(u32 lines) override;

private:
    void setNextMarker(bool shown) override;
    void playSystemSe(s32 id) override;
    BattleTopWindow* m_window = nullptr;
};

}  // namespace btl
