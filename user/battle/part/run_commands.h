// The battle's command selection as the run's command source: the command selection
// manager, the player command selector with its lists, and the target choice, over the
// battle HUD and the game's data; and the status display on the lower screen, which reads
// the selection. They are built on the first frame the HUD exists (updateDisplays, every
// frame after the character manager, even while the battle is halted); the active-time
// phase steps the selection once a frame. Without a HUD nobody chooses.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/part/command_source.h"

namespace btl {

class BaseBattleCharacter;
class BattleCharacterManager;
class FighterRoster;

class RunCommands : public CommandSource {
public:
    explicit RunCommands(BattleCharacterManager& characters);
    ~RunCommands() override;
    RunCommands(const RunCommands&) = delete;
    RunCommands& operator=(const RunCommands&) = delete;

    void update() override;
    bool isChoosing() const override;
    // The end of the main phase: the selection ends for good and the status display closes
    // (its view off, its area cleared, its frame closed) but stays for the result pages.
    void end() override;
    // The same for a successful escape, which leaves the status area as it is.
    void endKeepingScreen();

    // Builds the selection and the status display once the HUD exists, then steps the
    // status display.
    void updateDisplays();

    // The selection exists (the HUD was there).
    bool isBuilt() const { return m_parts != nullptr; }
    // The open choice's mode (the selector's: 0 the command list, 1 the target), -1 when
    // nobody chooses; whether it takes input yet.
    s32 choosingMode() const;
    bool takesInput() const;

    // Asked for by the battle's scripts: the status display redraws the member's row (its HP
    // and MP figures); the command selection starts over, cancelling whatever is being
    // chosen (members queue again as their gauges stand full).
    void refreshStatusRow(BaseBattleCharacter& member);
    // The status display takes its party rows from the character manager again (a hidden
    // member has come out).
    void rebuildPartyRows();
    void resetSelection();
    // A member that can no longer act leaves the command selection: its choice, if it is the
    // one choosing, is dropped with its command and the next member's choice begins.
    void dropMember(BaseBattleCharacter& member);

    // The victory's result pages on the status display: the result panel with its labels
    // (480 x 72 with the item line, x 48 without) and the fighters' touch areas gone; the
    // level-up panel (480 x 120). Nothing without a status display.
    static constexpr s32 kResultLayout = 3;
    static constexpr s32 kLevelUpLayout = 4;
    void showResultPanel(bool itemLine);
    void showLevelUpPanel();

    struct Parts;

private:
    // False while there is no HUD (or once the selection has ended).
    bool build();
    void endSelection(bool clearArea);

    BattleCharacterManager& m_characters;
    bool m_ended = false;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace btl
