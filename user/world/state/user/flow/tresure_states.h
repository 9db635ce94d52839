// Opening a treasure box ("murnelbox open", "itembox open"), the battle of a trapped box
// ("tresure encount") and handing over the content of the last opened box.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/world_state.h"

namespace object {
class TresureObject;
}

namespace world {

class WSCEvent;

// The pending reward kept in the event node between the box state and the next settling.
struct PendingReward {
    u32 flagBank = 0;
    u32 flagIndex = 0;
    u32 kind = 0;     // 1 ordinary box, 2 trapped box
    u32 content = 0;  // 1 item, 2 money
    u32 value = 0;    // item id or amount
    u32 count = 0;    // items only
};
inline constexpr u32 kRewardOrdinary = 1, kRewardTrapped = 2;
inline constexpr u32 kRewardItem = 1, kRewardMoney = 2;
inline constexpr u32 kMoneyLimit = 9999999;

void wsSetPendingReward(WSCEvent* event, const PendingReward& reward);
PendingReward wsGetPendingReward(const WSCEvent* event);

// What the last opened box held, printed by the message tags "money" and "item".
u32 getLastMoney();
void setLastMoney(u32 amount);
u32 getLastItem();
void setLastItem(u32 id);

// Gives the content of the last opened box and marks it opened; a trapped box's content
// only after a won battle. A null context or a missing event node is fatal.
void settlePendingReward(WorldStateContext* root);

// Messages of the opening: box kinds and the bag's state choose among them.
inline constexpr u32 kMsgMoney = 1000121, kMsgMoneyTrapped = 1000123, kMsgMoneySilent = 1000129;
inline constexpr u32 kMsgItem = 1000122, kMsgItemTrapped = 1000124, kMsgItemSilent = 1000126;
inline constexpr u32 kMsgItemFull = 1000125, kMsgItemFullSilent = 1000127;
u32 wsMoneyBoxMessage(bool trapped, bool silent);
u32 wsItemBoxMessage(bool trapped, bool silent, bool bagFull);

// The shared steps of both opening states; the subclasses fill the message and the end.
class WSTresureBoxOpen : public WorldState {
public:
    static constexpr s32 kStepWaitTurn = 0, kStepOpenWindow = 1, kStepWaitLid = 2, kStepMessage = 3,
                         kStepWaitMessage = 4, kStepWaitClosed = 5, kStepEnd = 6;
    void wsInitialize(WorldStateContext* context) override;
    u32 wsProcess(WorldStateContext* context) override;

    // The message the box showed (0 before step 3).
    u32 messageId() const { return m_message; }
    // The lid was told to close again (a full bag).
    bool lidClosed() const { return m_lidClosed != 0; }

protected:
    virtual u32 chooseMessage(object::TresureObject* box) = 0;
    virtual bool closeLidAfterMessage(object::TresureObject* box) { return false; }
    virtual bool startsBattle(object::TresureObject* box) = 0;
    static void finishWindow(WSCEvent* event);

    s32 m_step = 0;
    s32 m_counter = 0;
    u32 m_message = 0;
    u8 m_lidClosed = 0;
};

class WSMurnelBoxOpen : public WSTresureBoxOpen {
public:
    void wsFinalize(WorldStateContext* context) override;

protected:
    u32 chooseMessage(object::TresureObject* box) override;
    bool startsBattle(object::TresureObject* box) override;
};

class WSItemBoxOpen : public WSTresureBoxOpen {
public:
    void wsFinalize(WorldStateContext* context) override;

protected:
    u32 chooseMessage(object::TresureObject* box) override;
    bool closeLidAfterMessage(object::TresureObject* box) override;
    bool startsBattle(object::TresureObject* box) override;
};

// One frame: the battle of a trapped box, the field ends.
class WSTresureEncountSetting : public WorldState {
public:
    u32 wsProcess(WorldStateContext* context) override;
};

// Whether the party's bag holds the item 99 times.
bool wsIsBagFullFor(u32 itemId);

}  // namespace world
