/*
 * Plays the opening of a treasure box over many frames and pays its content later. The shared step
 * machine asks virtual hooks which message to show, whether the lid closes again and whether a
 * battle follows; the finalizer then packs the content into the event node's record. Nothing
 * reaches the bag or the purse until settlePendingReward reads that record, and for a trapped box
 * it pays after a won battle. The trapped path also runs a one-frame state that fills the battle
 * data and requests the battle part.
 */
#include "user/world/state/user/flow/tresure_states.h"

#include <cstring>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/state/battle/battle_result.h"
#include "user/state/battle/battle_outside_data.h"
#include "user/character/player/player.h"
#include "user/egs/character_mng.h"
#include "user/egs/effect/effect_mng.h"
#include "user/egs/message/msg_setup.h"
#include "user/state/flags/flag_manager.h"
#include "user/item/data/item_bag.h"
#include "user/menu/menu_sound.h"
#include "user/menu/message_window.h"
#include "user/framework/part/part_api.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/state/user/flow/call_part_states.h"
#include "user/world/state/user/flow/field_windows.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/world_state_scheduler.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/user/map2d/navi_map_icon.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/flow/tresure_states";
constexpr s16 kOpenEffect = 804;
constexpr u32 kSeLidOpen = 11;
constexpr u32 kSeWindowOpen = 6;
constexpr u32 kMessageColour = 8;
constexpr u32 kDefaultColour = 1;
constexpr u32 kSecondOrigin = 0x200;
// The counter is decreased before it is tested, so with 6 the first five frames wait and the sixth
// one acts.
constexpr s32 kTurnFrames = 6;
// This and kWindowClosed are compared with MessageWindow::state() and must keep to that class's
// numbering.
constexpr s32 kWindowOpening = 4;
constexpr s32 kWindowClosed = 1;
// Set whenever the field ends for a battle or another part.
constexpr s32 kFlagFieldLeft = 2;

u32 g_lastMoney = 0;
// The start value lies above the 16-bit ids that wsIsBagFullFor looks up, so it cannot be taken
// for an item in the bag.
u32 g_lastItem = 0xFFFFFFFFu;

// For steps that cannot go on without the event node. The finalizers use wsFindEventNode directly
// instead and return quietly when there is none.
WSCEvent* requireEvent(WorldStateContext* root)
{
    WSCEvent* event = wsFindEventNode(root);
    if (!event) ORV_PANIC(kSrc, "Pointer must not be NULL (c)");
    return event;
}

object::TresureObject* requireBox(WSCEvent* event)
{
    auto* box = static_cast<object::TresureObject*>(event->wscGetTresureObject());
    if (!box) ORV_PANIC(kSrc, "Pointer must not be NULL (c->wscGetTresureObject())");
    return box;
}

// Narrows a box to its concrete kind through the object system's class id, as the static_cast
// alone checks nothing. Null means no box or another kind: the hooks that need the content panic
// on it, the finalizers just store no reward.
template <typename Box>
Box* boxAs(object::TresureObject* box)
{
    return box ? static_cast<Box*>(object::asMapObjectOf(box, Box::classTypeId(), false)) : nullptr;
}

// Records what the box owes without giving it. The flag's bank and index are copied along, so
// settling needs no box object, which matters after a battle has replaced the field.
void storeReward(WSCEvent* event, object::TresureObject* box, u32 content, u32 value, u32 count)
{
    PendingReward reward;
    reward.flagBank = static_cast<u32>(box->flagBank);
    reward.flagIndex = static_cast<u32>(box->flagIndex);
    // The kind decides the payment later: an ordinary box pays at the next settling, a trapped one
    // needs a won battle first.
    reward.kind = box->isTrapped() ? kRewardTrapped : kRewardOrdinary;
    reward.content = content;
    reward.value = value;
    reward.count = count;
    wsSetPendingReward(event, reward);
    // The map's box icon turns to its opened cell once the flag is on.
    map2d::notifyIconsFlag(reward.flagBank, static_cast<s32>(reward.flagIndex));
}
}  // namespace

void wsSetPendingReward(WSCEvent* event, const PendingReward& reward)
{
    // The node keeps the reward as raw bytes. Six u32 fields make 24 bytes, so a new field in
    // PendingReward needs kRewardBytes raised with it.
    static_assert(sizeof(PendingReward) == WSCEvent::kRewardBytes);
    u8 bytes[WSCEvent::kRewardBytes];
    std::memcpy(bytes, &reward, sizeof bytes);
    event->wscSetRecord(bytes);
}

PendingReward wsGetPendingReward(const WSCEvent* event)
{
    u8 bytes[WSCEvent::kRewardBytes];
    event->wscGetRecord(bytes);
    PendingReward reward;
    std::memcpy(&reward, bytes, sizeof reward);
    return reward;
}

u32 getLastMoney() { return g_lastMoney; }
// Must run before the message starts, since the text takes the amount from the message system and
// not from the box.
void setLastMoney(u32 amount)
{
    g_lastMoney = amount;
    msgSetMessageAmount(static_cast<s32>(amount));  // what the message's "money" tag prints
}
u32 getLastItem() { return g_lastItem; }
void setLastItem(u32 id)
{
    g_lastItem = id;
    msgSetMessageItem(static_cast<s32>(id));  // what the message's "item" tag prints
}

// The id is tested before the narrowing to 16 bits: 0x10005 would otherwise be looked up as item
// 5. An item with no entry in the bag counts as not full.
bool wsIsBagFullFor(u32 itemId)
{
    if (itemId > 0xFFFF) return false;
    ItemBagEntry* entry = gpGetGameParameter()->getItemBag()->find(static_cast<u16>(itemId));
    return entry && entry->count >= ItemBagEntry::kMaxCount;
}

void settlePendingReward(WorldStateContext* root)
{
    if (!root) ORV_PANIC(kSrc, "Pointer must not be NULL (context)");
    WSCEvent* event = requireEvent(root);
    const PendingReward reward = wsGetPendingReward(event);
    // The record is cleared before any check, so it is spent whether or not it pays. A trapped box
    // whose battle was not won therefore gives nothing, and its flag is not set here.
    event->wscClearRecord();
    if (reward.kind != kRewardOrdinary && reward.kind != kRewardTrapped) return;
    if (reward.content != kRewardItem && reward.content != kRewardMoney) return;
    // The battle result matters for trapped boxes alone; an ordinary box ignores whatever the last
    // battle left there.
    if (reward.kind == kRewardTrapped && LastBattleResult != kBattleResultWon) return;
    if (reward.content == kRewardItem) {
        pl::addItem(static_cast<s32>(reward.value), static_cast<s32>(reward.count));
    } else {
        GameParameter* gp = gpGetGameParameter();
        // Added in 64 bits so that the sum cannot wrap before the limit is applied: 9999000 + 5000
        // gives 10004000 and is stored as 9999999.
        const u64 money = static_cast<u64>(gp->getMurnel()) + reward.value;
        gp->setMurnel(static_cast<u32>(money > kMoneyLimit ? kMoneyLimit : money));
    }
    // The opened flag is set after the content has been given and only on this path, so a box that
    // paid nothing stays unopened as far as the flags go.
    evt::FlagManager::set(reward.flagBank, static_cast<s32>(reward.flagIndex));
    map2d::notifyIconsFlag(reward.flagBank, static_cast<s32>(reward.flagIndex));
}

// A trap outranks silence: a silent trapped box still shows kMsgMoneyTrapped.
u32 wsMoneyBoxMessage(bool trapped, bool silent)
{
    if (trapped) return kMsgMoneyTrapped;
    return silent ? kMsgMoneySilent : kMsgMoney;
}

// The full bag is tested first because it also cancels the trap's battle. A trapped, non-silent
// box with a full bag gives 1000125, not the trap message 1000124.
u32 wsItemBoxMessage(bool trapped, bool silent, bool bagFull)
{
    if (bagFull) return silent ? kMsgItemFullSilent : kMsgItemFull;
    if (trapped) return kMsgItemTrapped;
    return silent ? kMsgItemSilent : kMsgItem;
}

// Resets every member the steps use, so the same state object can run for one box after another.
void WSTresureBoxOpen::wsInitialize(WorldStateContext* context)
{
    wsHideFieldWindows(wsFindEventNode(context));
    wsStartPlayerMotion(context, kMotionStand, 2);
    m_counter = kTurnFrames;
    m_step = kStepWaitTurn;
    m_message = 0;
    m_lidClosed = 0;
}

// One step per frame, in the order 0, 2, 1, 3, 4, 5, 6; a silent box skips 2, so the numbers do
// not follow the running order. Without a message window the window waits pass at once and the
// sequence still reaches its end.
u32 WSTresureBoxOpen::wsProcess(WorldStateContext* context)
{
    WSCEvent* event = requireEvent(context);
    menu::MessageWindow* window = wsMessageWindow(event);
    if (window) window->update();
    CCharacterMng& characters = CCharacterMng::instance();
    switch (m_step) {
    case kStepWaitTurn: {
        // Runs before the counter test, so objects of the player's type are updated on the acting
        // frame as well.
        if (context->player) object::updateMapObjectsOfType(context->player->moTypeId(), false);
        if (--m_counter > 0) break;
        object::TresureObject* box = requireBox(event);
        // A silent box plays no lid motion, effect or lid sound and goes straight to the window.
        if (box->silent == 0) {
            if (box->modelIndex >= 0) characters.startMotion(box->modelIndex, object::kBoxMotionOpen, false, 0);
            eff::CEffectMng& effects = eff::CEffectMng::instance();
            const FixedVec3 at = box->moGetPosition();
            const s32 handle = effects.createEffect(kOpenEffect, 1);
            if (handle >= 0) effects.setEffectPosition(static_cast<u32>(handle), at.x, at.y, at.z);
            menuPlaySE(kMenuSeArchive, kSeLidOpen);
            m_step = kStepWaitLid;
        } else {
            m_step = kStepOpenWindow;
        }
        break;
    }
    case kStepWaitLid: {
        object::TresureObject* box = requireBox(event);
        // A negative model index means no motion was started, so there is no end to wait for.
        if (box->modelIndex < 0 || characters.isMotionEnd(box->modelIndex)) m_step = kStepOpenWindow;
        break;
    }
    case kStepOpenWindow:
        if (window) window->open();
        menuPlaySE(kMenuSeArchive, kSeWindowOpen);
        m_step = kStepMessage;
        break;
    case kStepMessage:
        if (window && window->state() == kWindowOpening) break;
        // Chosen once, after the window has finished opening. The hook also stores the amount or
        // item id for the message tags, so it has to come before startMessage.
        m_message = chooseMessage(requireBox(event));
        if (window) {
            window->colour = kMessageColour;
            window->startMessage(m_message, 0);
            window->showMarker = 1;
        }
        m_step = kStepWaitMessage;
        break;
    case kStepWaitMessage: {
        // Both conditions are needed: the text has run to its end and the window reports itself
        // finished.
        if (window && !(window->isMessageEnd() && window->finished)) break;
        object::TresureObject* box = requireBox(event);
        // Asked while the bag is still as it was when the message was chosen, so the lid agrees
        // with the text.
        if (closeLidAfterMessage(box)) {
            m_lidClosed = 1;
            if (box->modelIndex >= 0) characters.startMotion(box->modelIndex, object::kBoxMotionClose, false, 0);
        }
        if (window) window->close();
        m_step = kStepWaitClosed;
        break;
    }
    case kStepWaitClosed:
        if (!window || window->state() == kWindowClosed) m_step = kStepEnd;
        break;
    case kStepEnd: {
        object::TresureObject* box = requireBox(event);
        WorldStateScheduler* scheduler = context->scheduler;
        // The follow-up states are added in running order, with "world encount1" ahead of "tresure
        // encount". Without a scheduler this state still finishes, but nothing is queued.
        if (startsBattle(box)) {
            if (scheduler) {
                scheduler->wssAddSchedule("world encount1");
                scheduler->wssAddSchedule("tresure encount");
            }
        } else if (scheduler) {
            scheduler->wssAddSchedule("world move");
        }
        wsSetFinished();
        break;
    }
    default:
        ORV_PANIC(kSrc, "invalid state");
    }
    return 0;
}

// Undoes the message colour set in the message step, so that later users of the shared window get
// the default one, and puts its second origin part back.
void WSTresureBoxOpen::finishWindow(WSCEvent* event)
{
    if (menu::MessageWindow* window = wsMessageWindow(event)) {
        window->colour = kDefaultColour;
        window->originParts[1] = kSecondOrigin;
    }
}

u32 WSMurnelBoxOpen::chooseMessage(object::TresureObject* box)
{
    auto* money = boxAs<object::MurnelBoxObject>(box);
    if (!money) ORV_PANIC(kSrc, "invalid box kind");
    setLastMoney(money->amount);
    return wsMoneyBoxMessage(money->isTrapped(), money->silent != 0);
}

bool WSMurnelBoxOpen::startsBattle(object::TresureObject* box) { return box->isTrapped(); }

// The reward is stored here and not in a step, after the follow-up state has been chosen. The
// window is restored even when the box is missing or of another kind.
void WSMurnelBoxOpen::wsFinalize(WorldStateContext* context)
{
    WSCEvent* event = wsFindEventNode(context);
    if (!event) return;
    if (auto* money = boxAs<object::MurnelBoxObject>(static_cast<object::TresureObject*>(event->wscGetTresureObject())))
        storeReward(event, money, kRewardMoney, money->amount, 0);
    finishWindow(event);
}

u32 WSItemBoxOpen::chooseMessage(object::TresureObject* box)
{
    auto* item = boxAs<object::ItemBoxObject>(box);
    if (!item) ORV_PANIC(kSrc, "invalid box kind");
    setLastItem(item->itemId);
    return wsItemBoxMessage(item->isTrapped(), item->silent != 0, wsIsBagFullFor(item->itemId));
}

// The lid goes back down when the bag cannot take the item. A silent box did not raise its lid, so
// it is left alone.
bool WSItemBoxOpen::closeLidAfterMessage(object::TresureObject* box)
{
    auto* item = boxAs<object::ItemBoxObject>(box);
    return item && item->silent == 0 && wsIsBagFullFor(item->itemId);
}

// A full bag also holds back the trap: the player is returned to "world move" and can meet the
// same box, battle included, once there is room.
bool WSItemBoxOpen::startsBattle(object::TresureObject* box)
{
    auto* item = boxAs<object::ItemBoxObject>(box);
    if (!item) ORV_PANIC(kSrc, "invalid box kind");
    return item->isTrapped() && !wsIsBagFullFor(item->itemId);
}

void WSItemBoxOpen::wsFinalize(WorldStateContext* context)
{
    WSCEvent* event = wsFindEventNode(context);
    if (!event) return;
    auto* item = boxAs<object::ItemBoxObject>(static_cast<object::TresureObject*>(event->wscGetTresureObject()));
    // A full bag takes nothing: the box stays closed and can be opened again.
    if (item && !wsIsBagFullFor(item->itemId)) storeReward(event, item, kRewardItem, item->itemId, item->count);
    finishWindow(event);
}

u32 WSTresureEncountSetting::wsProcess(WorldStateContext* context)
{
    // The player's place is stored first, while the field is still there to return to.
    wsStorePlayerPlace(context);
    WSCEvent* event = requireEvent(context);
    object::TresureObject* box = requireBox(event);
    btl::BattleOutsideData& battle = btl::BattleOutsideData::instance();
    battle.reserved = 0;
    battle.battleMap = event->boxBattleMap;
    // The encounter id is the low 16 bits of the trap party; 0x10005 would give encounter 5.
    battle.encounterId = static_cast<u16>(box->trapParty & 0xFFFF);
    // The battle map chosen for this box is used once and then falls back to 1, so it does not
    // carry over to the next trapped box.
    event->boxBattleMap = 1;
    evt::FlagManager::set(0, kFlagFieldLeft);
    wsSetFinished();
    gmRequestPart(kPartBattle);
    return 1;
}

}  // namespace world
