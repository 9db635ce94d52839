/*
 * Keeps the lists of fighters waiting in battle: new ones gather in an entry queue, and transfer
 * orders them and moves them to the action queue. A fighter already claimed as partner by a pair
 * magic in the action queue is dropped on the way instead of getting its own place. Fighters leave
 * either through a removal list worked off in one pass or at once by id. The lists hold pointers,
 * and nothing here deletes a fighter.
 */
#include "user/rules/battle/queue/action_queue.h"

#include "platform/base/panic.h"
#include "user/rules/battle/fighter/battle_character.h"

namespace btl {

namespace {
constexpr const char* kSrc = "user/battle/battle_behavior_manager";

// The index moves on only when nothing was erased, because an erase brings the next entry to the
// same index. Every occurrence goes: A, A, B without A leaves B.
template <typename List>
void removeFighter(List& list, const BaseBattleCharacter* fighter)
{
    for (u32 i = 0; i < list.count();) {
        if (list[i] == fighter) {
            list.erase(i);
        } else {
            ++i;
        }
    }
}

// Drops the entries whose fighter has the id; the scan goes on with the next index, so an
// entry that moves into a freed place is not looked at again in this pass.
template <typename List, typename Get>
void removeId(List& list, s32 id, Get fighterOf)
{
    for (u32 i = 0; i < list.count(); ++i) {
        const BaseBattleCharacter* f = fighterOf(list[i]);
        if (f && f->getId() == id) list.erase(i);
    }
}

bool isMonster(const BaseBattleCharacter* f) { return f->getSide() == BaseBattleCharacter::kSideMonster; }
bool isParty(const BaseBattleCharacter* f) { return f->getSide() == BaseBattleCharacter::kSideParty; }

s32 positionKey(const BaseBattleCharacter* f)
{
    const s32 position = f->getCharacterIndex();
    // The position indexes the key table, so anything outside 0 to 4 halts before the read.
    if (position < 0 || position > 4) OS_PanicHalt(kSrc, __LINE__, "index over.");
    return ActionQueues::kPositionKeys[position];
}
}  // namespace

// Only the entry queue is checked for a duplicate, which halts. A priority fighter goes to the
// very front when the manager is idle; otherwise it goes behind the current head, so A, B, C
// becomes A, X, B, C. With fewer than two entries a push at the end gives that same place.
void ActionQueues::enqueue(BaseBattleCharacter* fighter, bool priority, bool managerIdle)
{
    if (entryQueue.contains(fighter)) OS_PanicHalt(kSrc, __LINE__, "illegal entry.");
    if (!priority) {
        entryQueue.push(fighter);
    } else if (managerIdle) {
        entryQueue.insert(0, fighter);
    } else if (entryQueue.count() >= 2) {
        entryQueue.insert(1, fighter);
    } else {
        entryQueue.push(fighter);
    }
}

bool ActionQueues::isQueued(const BaseBattleCharacter* fighter) const
{
    for (u32 i = 0; i < actionQueue.count(); ++i) {
        if (actionQueue[i] == fighter) return true;
    }
    for (u32 i = 0; i < entryQueue.count(); ++i) {
        if (entryQueue[i] == fighter) return true;
    }
    return false;
}

void ActionQueues::removalPass()
{
    for (u32 r = 0; r < removalList.count(); ++r) {
        removeFighter(actionQueue, removalList[r]);
        removeFighter(entryQueue, removalList[r]);
    }
    removalList.clear();
}

void ActionQueues::orderEntries()
{
    const u32 n = entryQueue.count();
    if (n < 2) return;
    // Party members before monsters.
    for (u32 i = 0; i < n - 1; ++i) {
        for (u32 j = n - 1; j > i; --j) {
            // The inner scan runs from the back, so the swap can reverse party members: monster,
            // P1, P2 becomes P2, P1, monster. The pass by position therefore has to come after
            // this one.
            if (isMonster(entryQueue[i]) && isParty(entryQueue[j])) entryQueue.swap(i, j);
        }
    }
    // Party members by position: the key of entry i is read once, and j starts at 1 for
    // every i, so the result is this procedure's order rather than a sorted one.
    for (u32 i = 0; i < n - 1; ++i) {
        if (isMonster(entryQueue[i])) break;
        const s32 k = positionKey(entryQueue[i]);
        for (u32 j = 1; j < n; ++j) {
            if (isMonster(entryQueue[j])) break;
            // The key k stays that of the fighter first read at i, even after a swap has put
            // another there. Three members with keys 3, 1, 2 pass through 1, 3, 2 and 2, 3, 1 and
            // end as 2, 1, 3.
            if (k > positionKey(entryQueue[j])) entryQueue.swap(i, j);
        }
    }
}

bool ActionQueues::isPairPartnerOfQueued(const BaseBattleCharacter* fighter) const
{
    for (u32 i = 0; i < actionQueue.count(); ++i) {
        const BaseBattleCharacter* e = actionQueue[i];
        // Only the first action of each queued fighter is looked at, and the partner is matched by
        // id, not by pointer.
        const BattleAction& chosen = e->actions[0];
        if (chosen.command == BattleAction::kCommandPairMagic && chosen.partner &&
            chosen.partner->getId() == fighter->getId()) {
            return true;
        }
    }
    return false;
}

void ActionQueues::transfer()
{
    orderEntries();
    while (!entryQueue.empty()) {
        BaseBattleCharacter* head = entryQueue[0];
        // The check sees only fighters already in the action queue, so the order set above decides
        // its result. The head is erased whether or not it was pushed, which is what ends the
        // loop.
        if (!isPairPartnerOfQueued(head)) actionQueue.push(head);
        entryQueue.erase(0);
    }
}

void ActionQueues::removeById(s32 id)
{
    auto self = [](BaseBattleCharacter* f) { return f; };
    removeId(actionQueue, id, self);
    removeId(entryQueue, id, self);
    // Reaction entries wrap the fighter together with a slot, so this list needs its own accessor.
    removeId(reactionList, id, [](const ReactionEntry& e) { return e.fighter; });
    removeId(poisonTickList, id, self);
    removeId(healTickList, id, self);
    removeId(mpTickList, id, self);
}

void ActionQueues::clearQueues()
{
    actionQueue.clear();
    entryQueue.clear();
    poisonTickList.clear();
    reactionList.clear();
    healTickList.clear();
}

bool ActionQueues::addReaction(BaseBattleCharacter* fighter, u8 slot)
{
    // A full list refuses the entry and reports false, so the caller must look at the result. The
    // same fighter may be added more than once.
    if (reactionList.full()) return false;
    reactionList.push({fighter, slot});
    return true;
}

}  // namespace btl
