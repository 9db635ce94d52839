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
    void end() override;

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
    void resetSelection();

    struct Parts;

private:
    // False while there is no HUD (or once the selection has ended).
    bool build();

    BattleCharacterManager& m_characters;
    bool m_ended = false;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace btl
