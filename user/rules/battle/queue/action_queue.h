// The behaviour manager's seven fighter lists: the action queue and the entry queue through
// which fighters join it, the removal list, the reactions gathered after an action and the
// three lists of periodic effects that came due. Every list holds pointers to fighters the
// character manager owns.
#pragma once

#include "platform/base/types.h"
#include "user/rules/battle/queue/fighter_list.h"

namespace btl {

class BaseBattleCharacter;

// A reaction waiting to be played: the fighter and its reserve action slot (0 or 1).
struct ReactionEntry {
    BaseBattleCharacter* fighter = nullptr;
    u8 slot = 0;
};

class ActionQueues {
public:
    static constexpr u32 kFighterCapacity = 11;
    static constexpr u32 kReactionCapacity = 22;
    // Order keys of party positions 0-4 in the transfer (lower acts first).
    static constexpr s32 kPositionKeys[5] = {3, 1, 0, 2, 4};

    // Fatal "illegal entry." when the fighter is already in the entry queue. A priority
    // entry goes to the front while the manager is idle, else behind the first entry when
    // there are two or more.
    void enqueue(BaseBattleCharacter* fighter, bool priority, bool managerIdle);
    // In the action queue or the entry queue.
    bool isQueued(const BaseBattleCharacter* fighter) const;
    void requestRemoval(BaseBattleCharacter* fighter) { removalList.pushUnique(fighter); }
    void addPoisonTick(BaseBattleCharacter* fighter) { poisonTickList.pushUnique(fighter); }
    void addHealTick(BaseBattleCharacter* fighter) { healTickList.pushUnique(fighter); }
    void addMpTick(BaseBattleCharacter* fighter) { mpTickList.pushUnique(fighter); }

    // Every fighter asked for is taken out of the action and entry queues; the removal list
    // is emptied.
    void removalPass();
    // The entry queue, party members first and ordered by party position, moves into the
    // action queue; a fighter that is the partner of a queued pair magic is not added.
    void transfer();
    // Drops the entries of that fighter id from every list but the removal list.
    void removeById(s32 id);
    // Empties all but the removal list and the party-MP list.
    void clearQueues();
    // What the manager's reset empties (the same lists as clearQueues).
    void resetForPhase() { clearQueues(); }

    // Appends a reaction while fewer than 22 are listed; false when it was not listed.
    bool addReaction(BaseBattleCharacter* fighter, u8 slot);

    FighterList<BaseBattleCharacter*, kFighterCapacity> removalList;
    FighterList<BaseBattleCharacter*, kFighterCapacity> actionQueue;
    FighterList<BaseBattleCharacter*, kFighterCapacity> entryQueue;
    FighterList<ReactionEntry, kReactionCapacity> reactionList;
    FighterList<BaseBattleCharacter*, kFighterCapacity> poisonTickList;
    FighterList<BaseBattleCharacter*, kFighterCapacity> healTickList;
    FighterList<BaseBattleCharacter*, kFighterCapacity> mpTickList;

private:
    void orderEntries();
    bool isPairPartnerOfQueued(const BaseBattleCharacter* fighter) const;
};

}  // namespace btl
