// The battle's command selection as the run's command source: the command selection
// manager, the player command selector with its lists, and the target choice, over the
// battle HUD and the game's data. They are built on the first frame the HUD exists and
// stepped once a frame by the active-time phase; without a HUD nobody chooses.
#pragma once

#include <memory>

#include "platform/base/types.h"
#include "user/battle/part/command_source.h"

namespace btl {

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

    // The selection exists (the HUD was there).
    bool isBuilt() const { return m_parts != nullptr; }
    // The open choice's mode (the selector's: 0 the command list, 1 the target), -1 when
    // nobody chooses; whether it takes input yet.
    s32 choosingMode() const;
    bool takesInput() const;

    struct Parts;

private:
    BattleCharacterManager& m_characters;
    std::unique_ptr<Parts> m_parts;
};

}  // namespace btl
