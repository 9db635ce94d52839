/*
 * Handles the script's shop, inn, treasure and item-use commands by reading the operands, stopping
 * on a fault and only then touching game state. The inn is split in two: bootInn shows the offer
 * and leaves the price in the event node, then selectEndWait waits for the answer, takes that
 * price from the party's money and picks a jump. A command that has to wait yields and is run
 * again from its first operand, so progress between passes is kept in window states or in the
 * item-use step. Treasure commands copy position and model name from a cast record into a new box.
 */
#include "user/event/cast/shop_inn_commands.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/state/param/game_parameter.h"
#include "user/event/cast/field_nodes.h"
#include "user/event/cast/party_item_commands.h"
#include "user/script/cast_list.h"
#include "user/script/script_machine.h"
#include "user/menu/confirm_window.h"
#include "user/menu/item_window.h"
#include "user/menu/message_window.h"
#include "user/menu/murnel_window.h"
#include "user/world/misc/message_tag_values.h"
#include "user/world/object/tresure/tresure_object.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/task/user/map2d/navi_map.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kEventWindowMessage = 0;
// Twelve fraction bits: a whole coordinate of 3 becomes 12288.
constexpr s32 kFixedShift = 12;
enum ItemUseStep : u32 { kStepIdle = 0, kStepOpening = 1, kStepOpen = 2, kStepWaitClose = 3, kStepClosed = 4 };

// The cast is not checked at run time, so the type asked for must be the one kept at that index.
// An empty slot comes back as null.
template <typename Window>
Window* eventWindow(u32 index)
{
    return static_cast<Window*>(morvoEventNode().windows[index]);
}

// Panics on a missing node, so callers use the reference without a test.
world::WSCMenu& menuNode()
{
    auto* node = static_cast<world::WSCMenu*>(morvoRoot().wscFindNode("menu"));
    if (node == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (wscm)");
    return *node;
}

GameParameter& game()
{
    GameParameter* gp = gpGetGameParameter();
    if (gp == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (gp)");
    return *gp;
}

void bootShop(VMContext& c)
{
    const u8 shop = c.readU8();
    // Unused, but read so that the next command starts at the right byte.
    c.readU8();
    if (c.faulted()) return;
    world::WSCMenu& menu = menuNode();
    // Page and shop number are set before the scheduling, so they are in place whenever the menu
    // starts.
    menu.directPage = kMenuPageShop;
    menu.value = shop;
    morvoSchedule("world menu");
    morvoSchedule("world menu after");
    morvoEventNode().leavesField = 1;
    // Shown for the menu, its visit marking frozen; the menu's end ("world menu after") gives
    // the map back the marking it had before.
    if (map2d::NaviMap* map = map2d::findNaviMapTask()) {
        map->showOnLowerScreen();
        map->freezeVisits();
    }
}

// Runs over several passes: open the window, wait until it is open, start the message, wait for
// its end, then open the choice. The last pass does not yield, which lets the script go on to
// selectEndWait.
void bootInn(VMContext& c)
{
    const u16 price = c.readU16();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WSCEvent& event = morvoEventNode();
    auto* main = eventWindow<menu::MessageWindow>(kEventWindowMessage);
    if (main == nullptr || main->state() == menu::kBwcNone) {
        // A field without windows (the windows are not built yet): the offer is taken as
        // made and the choice as yes (see the choice's end).
        world::setMessageTagMoney(price);
        event.innPrice = price;
        return;
    }
    switch (main->state()) {
    case menu::kBwcOpening: c.yield(); return;
    // A closing window ends the command without a yield; no offer is shown and the stored price
    // stays as it was.
    case menu::kBwcClosing: return;
    case menu::kBwcOpen: break;
    default:
        // The tag and the stored price are set before the window opens, because the message only
        // starts in a later pass and selectEndWait has no price operand of its own.
        world::setMessageTagMoney(price);
        event.innPrice = price;
        main->open();
        c.yield();
        return;
    }
    // No text yet means the message has not been started; without this test each pass would start
    // it again.
    if (main->text() == nullptr) {
        main->startMessage(kInnOfferMessage, 0);
        main->openedByEvent = 0;
    }
    if (!main->isMessageEnd()) {
        c.yield();
        return;
    }
    auto* choice = eventWindow<menu::ConfirmWindow>(kEventWindowChoice);
    // An active choice is left alone, and the money window opens only together with a new one.
    if (choice != nullptr && choice->isActive() == 0) {
        choice->open();
        if (auto* money = eventWindow<menu::MurnelWindow>(kEventWindowMoney)) money->open();
        // The answer is the choice window's: the offer stays on screen without taking presses.
        main->inputEnabled = 0;
    }
}

// The first three operands are jump targets, and exactly one is taken once the answer is known.
void selectEndWait(VMContext& c)
{
    const u32 stay = c.readU32();
    const u32 refuse = c.readU32();
    const u32 poor = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    auto* choice = eventWindow<menu::ConfirmWindow>(kEventWindowChoice);
    u8 answer = kAnswerYes;
    if (choice != nullptr) {
        // Opening counts as waiting too, since bootInn may have opened the window just before.
        if (choice->state() == menu::kBwcOpen || choice->state() == menu::kBwcOpening) {
            c.yield();
            return;
        }
        answer = choice->getAnswer();
    } else {
        std::printf("inn: no choice window, taken as yes\n");
    }
    // Undoes what bootInn set up for the choice: the money display goes and the message takes
    // presses again.
    if (auto* money = eventWindow<menu::MurnelWindow>(kEventWindowMoney)) money->close();
    if (auto* main = eventWindow<menu::MessageWindow>(kEventWindowMessage)) main->inputEnabled = 1;
    // Whatever is not the accepting answer is a refusal, and no money is looked at.
    if (answer != kAnswerYes) {
        c.jump(refuse);
        return;
    }
    GameParameter& gp = game();
    const u32 price = morvoEventNode().innPrice;
    // Having exactly the price is enough: with 50 held and a price of 50 the payment is made.
    if (gp.getMurnel() < price) {
        c.jump(poor);
        return;
    }
    // The price is widened before the minus sign; as a 32-bit unsigned value, -100 would become
    // 4294967196.
    gp.setMurnel(morvoAddMoney(gp.getMurnel(), -s64{price}));
    c.jump(stay);
}

// The cast record of a cast id ("_HichINdex invalid" when the list has none).
u32 castRecordIndex(u16 castId)
{
    const CastList& cast = CastList::instance();
    for (u32 i = 0; i < cast.count(); ++i) {
        // An unused record may still hold an old id, so its kind is tested as well. The first
        // match wins.
        if (cast.record(i).kind != CastRecord::kUnused && cast.record(i).castId == castId) return i;
    }
    ORV_PANIC(kSrc, "_HichINdex invalid");
    return 0;
}

struct TreasureOperands {
    u16 castId, contents, flagBank, flagIndex, guard;
    u8 kind;
};

// Reads follow the operand order of the script. On false the fields must not be used.
bool readTreasure(VMContext& c, TreasureOperands* t)
{
    t->castId = c.readU16();
    t->contents = c.readU16();
    t->flagBank = c.readU16();
    t->flagIndex = c.readU16();
    t->guard = c.readU16();
    t->kind = c.readU8();
    return !c.faulted();
}

FixedVec3 castPosition(const CastRecord& record)
{
    // The shift goes through unsigned so that negative coordinates are well defined: -2 becomes
    // -8192.
    auto whole = [](s32 v) { return static_cast<s32>(static_cast<u32>(v) << kFixedShift); };
    return {whole(record.position[0]), whole(record.position[1]), whole(record.position[2])};
}

// Both treasure commands share this path and differ only in the kind of box created.
void setTreasure(VMContext& c, bool money)
{
    TreasureOperands t;
    if (!readTreasure(c, &t)) return;
    const u32 index = castRecordIndex(t.castId);
    const CastRecord& record = CastList::instance().record(index);
    // A guard operand of 0 is handed on as -1; other values pass unchanged.
    const s32 guard = t.guard == 0 ? -1 : t.guard;
    const FixedVec3 position = castPosition(record);
    if (money)
        object::createMurnelBox(t.kind, t.contents, t.flagIndex, t.flagBank, guard, static_cast<s32>(index), position,
                                record.modelName);
    else
        object::createItemBox(t.kind, t.contents, t.flagIndex, t.flagBank, guard, static_cast<s32>(index), position,
                              record.modelName);
}

void setTreasureItem(VMContext& c) { setTreasure(c, false); }
void setTreasureMoney(VMContext& c) { setTreasure(c, true); }

void setTreasureBattleMap(VMContext& c)
{
    const u32 map = c.readU32();
    c.readU32();
    c.readU32();
    if (!c.faulted()) morvoEventNode().boxBattleMap = map;
}

// Each pass does one step and yields, so the script stands still from the opening until the window
// has closed.
void setItemUseMenuManager(VMContext& c)
{
    auto* window = eventWindow<menu::ItemWindow>(kEventWindowItemUse);
    if (window == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (item window)");
    u32& step = morvoItemUseStep();
    switch (step) {
    case kStepIdle:
        window->open();
        step = kStepOpening;
        break;
    case kStepOpening:
        if (window->state() == menu::kBwcOpen) step = kStepOpen;
        break;
    // Spends one pass on the open window before the closed state is looked for.
    case kStepOpen: step = kStepWaitClose; break;
    case kStepWaitClose:
        if (window->state() == menu::kBwcClosed) step = kStepClosed;
        break;
    // Reached from the closed step: the step goes back to idle for the next use, and the missing
    // yield lets the script continue.
    default: step = kStepIdle; return;
    }
    c.yield();
}

void prohibitItemUse(VMContext& c)
{
    const u32 item = c.readU32();
    if (!c.faulted()) menuNode().setItemPermission(item, world::WSCMenu::kForbid);
}

void saveCameraForMenu(VMContext& c)
{
    c.readU32();
    c.readU32();
    if (!c.faulted()) menuNode().saveCamera();
}

}  // namespace

// The value outlives each pass of the command, and the reference lets a caller outside this file
// read or reset it.
u32& morvoItemUseStep()
{
    static u32 step = 0;
    return step;
}

void registerShopInnCommands(CommandTable& t)
{
    t.rows[kOpSetTreasureItem] = setTreasureItem;
    t.rows[kOpBootShop] = bootShop;
    t.rows[kOpSetTreasureMoney] = setTreasureMoney;
    t.rows[kOpBootInn] = bootInn;
    t.rows[kOpSelectEndWait] = selectEndWait;
    t.rows[kOpSetItemUseMenuManager] = setItemUseMenuManager;
    t.rows[kOpProhibitItemUse] = prohibitItemUse;
    t.rows[kOpSetTreasureBattleMap] = setTreasureBattleMap;
    t.rows[kOpSaveCameraForMenu] = saveCameraForMenu;
}

}  // namespace evt
