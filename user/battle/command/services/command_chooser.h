// What the command selection manager needs of the player command selector.
#pragma once

#include "platform/base/types.h"

namespace btl {

class BattlePlayer;
struct BattleAction;

class CommandChooser {
public:
    virtual ~CommandChooser() = default;
    // Starts a selection; false when the player may not choose now.
    virtual bool begin(BattlePlayer& player) = 0;
    virtual void update() = 0;
    virtual void close() = 0;
    // Nobody is choosing or the choice is committed.
    virtual bool isFinished() const = 0;
    // The two warm-up frames are over.
    virtual bool isReady() const = 0;
    // 0 the top command list; other modes are lists and target choices.
    virtual s32 mode() const = 0;
    virtual void setMode(s32 mode) = 0;
    virtual BattlePlayer* currentPlayer() const = 0;
    virtual void applyAutoAction(BattlePlayer& player) = 0;
    virtual void applyRandomCommand(BattlePlayer& player) = 0;
    virtual void commitAction(BattlePlayer& player, const BattleAction& record) = 0;
    // The item lists' two cursor sprites.
    virtual void prepareSprites() = 0;
    virtual void releaseSprites() = 0;
};

}  // namespace btl
