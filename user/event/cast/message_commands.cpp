/*
 * Runs the script commands for message text, its window, the name, confirm and map-name windows,
 * and the reward notices. Commands shared with cut-scenes first ask for a running manager and set
 * its fields; without one they act on the field's message window, reached through the event node.
 * A command that waits yields and is run again from its first operand, so its progress lives in
 * the window's state or in the manager's messageStarted flag, never in locals. A missing window
 * ends in a panic.
 */
#include "user/event/cast/message_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "user/state/param/game_parameter.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"
#include "user/script/script_machine.h"
#include "user/event/cast/field_nodes.h"
#include "user/menu/basic_window.h"
#include "user/menu/confirm_window.h"
#include "user/menu/map_name_window.h"
#include "user/menu/message_window.h"
#include "user/menu/name_window.h"
#include "user/menu/reward_window.h"
#include "user/world/misc/event_windows.h"
#include "user/world/state/world_state.h"
#include "user/world/state/world_state_scheduler.h"

namespace evt {
namespace {

constexpr const char* kSrc = "user/event/cast/morvo_commands";
constexpr u32 kLayoutCount = 3;
// The same index in the three tables makes up one layout: value 1 gives 16, 2 and 128.
constexpr u32 kLayoutA[kLayoutCount] = {8, 16, 32};
constexpr u32 kLayoutMiddle = 512;
constexpr u32 kLayoutB[kLayoutCount] = {1, 2, 4};
constexpr u32 kLayoutC[kLayoutCount] = {64, 128, 256};
constexpr u16 kNoSound = 0xFFFF;
constexpr const char* kMenuState = "world menu";
// The cut-scene message's background blend: planes 4 over 59, 24 : 7 unless bit 7 of the
// display-settings byte asks for none.
constexpr PlaneMask kBlendFirst = 4, kBlendSecond = 59;
// Both weight pairs in use add up to 31: 24 with 7, and 0 with 31 when no blend is wanted.
constexpr s32 kBlendOn = 24, kBlendRest = 7, kBlendMax = 31;
constexpr u32 kDisplaySettings = 1;
constexpr u8 kNoMessageBlendBit = 0x80;
// Opcode 100's b operand.
constexpr u8 kStartNoWait = 2, kStartWithoutAdvance = 3, kStartTwoPart = 4;

// The running cut-scene's manager, or null in the field.
ContEventManager* conte()
{
    ContEventRequest& r = ContEventRequest::instance();
    return r.isContEventActive() ? r.manager : nullptr;
}

// Either sign of a skip is enough; message commands that test this pass over their waits, which
// would otherwise hold up the skip.
bool skipping(const ContEventManager& m) { return m.skipRun != 0 || m.skipState == ContEventManager::kSkipping; }

// Yields for one pass only. The calling command then runs again and repeats the test until the
// message has closed.
void waitWhileBusy(VMContext& c, const ContEventManager& m)
{
    if (m.isMessageOpen()) c.yield();
}

menu::MessageWindow& messageWindow()
{
    menu::MessageWindow* w = world::wscMessageWindow(morvoEventNode());
    if (w == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (msgwin)");
    return *w;
}

// Turns a window pointer into a reference or panics with its name, which spares the callers their
// own null checks.
template <typename T>
T& window(T* w, const char* what)
{
    if (w == nullptr) ORV_PANIC(kSrc, "Pointer must not be NULL (%s)", what);
    return *w;
}

// Takes several passes: the first opens a closed window and yields, the next ones yield while it
// is opening, and the pass that finds it open lets the script go on, so the following command has
// a window ready for text.
void startMessageWindow(VMContext& c)
{
    c.readU16();
    if (c.faulted()) return;
    menu::MessageWindow& w = messageWindow();
    if (w.state() == menu::kBwcClosed) {
        w.open();
        w.openedByEvent = 1;
        c.yield();
    } else if (w.state() == menu::kBwcOpening) {
        c.yield();
    }
}

// The mirror of opening: a fully open window is told to close, and the script is held until the
// closing state is over. A window that is already closed costs no extra pass.
void deleteMessageWindow(VMContext& c)
{
    c.readU16();
    if (c.faulted()) return;
    menu::MessageWindow& w = messageWindow();
    if (w.state() == menu::kBwcOpen) {
        w.close();
        w.openedByEvent = 0;
        c.yield();
    } else if (w.state() == menu::kBwcClosing) {
        c.yield();
    }
}

// A waiting message enters here once per pass. The first pass shows it, sets messageStarted and
// yields; later passes yield while it is open; the pass that finds it closed clears the flag and
// lets the script go on. With b at 2, 3 or 4 the flag is never set, so the script continues at
// once.
void startCutsceneMessage(VMContext& c, ContEventManager& m, u16 kind, u32 id, u8 b, u8 count)
{
    if (skipping(m)) {
        // Clearing the flag ends a wait that the skip cut short. Left set, it would make the next
        // message command take itself for a later pass and show nothing.
        m.messageStarted = 0;
        return;
    }
    if (m.messageStarted) {
        if (m.isMessageOpen()) {
            c.yield();
            return;
        }
        m.messageStarted = 0;
        return;
    }
    m.showMessage(static_cast<s32>(id), kind);
    m.allowAdvance = 1;
    m.showMarker = 1;
    const GameParameter* gp = gpGetGameParameter();
    // Without game parameters the blend stays on. Only the top bit decides: a settings byte of
    // 0x80 gives 0 : 31, and 0x7F gives 24 : 7.
    const bool blend = gp == nullptr || (gp->getSetting(kDisplaySettings) & kNoMessageBlendBit) == 0;
    if (blend) Main2dSetBlendAlpha(kBlendFirst, kBlendSecond, kBlendOn, kBlendRest);
    else Main2dSetBlendAlpha(kBlendFirst, kBlendSecond, 0, kBlendMax);
    // A count of 0 leaves autoClose as the manager has it.
    if (count != 0) m.autoClose = count;
    m.fastForwardBarred = 0;
    m.twoPart = 0;
    switch (b) {
    case kStartTwoPart: m.twoPart = 1; return;
    case kStartWithoutAdvance:
        m.allowAdvance = 0;
        m.showMarker = 0;
        return;
    case kStartNoWait: return;
    default:
        m.messageStarted = 1;
        c.yield();
        return;
    }
}

void startMessage2(VMContext& c)
{
    const u16 kind = c.readU16();
    const u32 id = c.readU32();
    const u8 b = c.readU8();
    const u8 count = c.readU8();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) {
        startCutsceneMessage(c, *m, kind, id, b, count);
        return;
    }
    // In the field, kind and b have no effect and the script does not wait here; the end and wait
    // commands do that.
    messageWindow().startMessage(id, count);
}

void deleteMessage2(VMContext& c)
{
    c.readU16();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) {
        m->closeMessages();
        return;
    }
    menu::MessageWindow& w = messageWindow();
    // The window is not told to close; only its text is released and the text position reset, so
    // closing remains the job of the window command.
    w.releaseText();
    w.resetTextPosition();
}

void endMessage(VMContext& c)
{
    c.readU16();
    c.readU16();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) {
        if (!skipping(*m)) waitWhileBusy(c, *m);
        return;
    }
    if (!messageWindow().isMessageEnd()) c.yield();
}

void messagePermission(VMContext& c)
{
    const u16 allow = c.readU16();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) {
        m->allowAdvance = 1;
        m->showMarker = 1;
    } else {
        messageWindow().inputEnabled = allow != 0 ? 1 : 0;
    }
}

// The window waits for the player once the page on show is fully typed.
void messageWait(VMContext& c)
{
    if (ContEventManager* m = conte()) {
        if (skipping(*m)) return;
        m->allowAdvance = 1;
        m->showMarker = 1;
        // Overwrites any count that the start command put here.
        m->autoClose = -1;
        waitWhileBusy(c, *m);
        return;
    }
    menu::MessageWindow& w = messageWindow();
    // A window without text counts as not ready, so the script is held until there is a text and
    // its page is complete.
    if (w.text() == nullptr || !w.isPageComplete()) c.yield();
}

void setSendMessage(VMContext& c)
{
    const u8 v = c.readU8();
    if (!c.faulted()) messageWindow().inputEnabled = v != 0 ? 1 : 0;
}

void displayAllMessage(VMContext&) { messageWindow().showRestOfPage(); }

void setNextMessageAlignment(VMContext& c)
{
    const u32 a = c.readU32();
    if (c.faulted()) return;
    // The cut-scene keeps a value outside 0-2 as it is.
    if (ContEventManager* m = conte()) m->alignment = a <= 2 ? morvoMessageAlignment(a) : a;
    else messageWindow().alignment = morvoMessageAlignment(a);
}

void changeFontSize(VMContext& c)
{
    const u16 v = c.readU16();
    if (!c.faulted()) messageWindow().fontSize = v != 0 ? 1 : 0;
}

void setMessageColor(VMContext& c)
{
    const u8 colour = c.readU8();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) m->windowColour = colour;
    else messageWindow().colour = colour;
}

void setMessagePosition(VMContext& c)
{
    const u32 useX = c.readU32();
    const u16 x = c.readU16();
    const u32 useY = c.readU32();
    const u16 y = c.readU16();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) {
        // Each axis has its own switch: useX 1 with useY 0 moves x and leaves y as it was.
        if (useX != 0) m->windowX = x;
        if (useY != 0) m->windowY = y;
        // The position is already stored, so the passes repeated while a message is open just
        // write the same values again.
        waitWhileBusy(c, *m);
        return;
    }
    menu::MessageWindow& w = messageWindow();
    // The cast allows negative positions in the field window: 65535 becomes -1.
    if (useX != 0) w.textX = static_cast<s16>(x);
    if (useY != 0) w.textY = static_cast<s16>(y);
}

void setMessagePositionMode(VMContext& c)
{
    const u32 v = c.readU32();
    if (c.faulted()) return;
    if (ContEventManager* m = conte()) m->positionMode = v != 0 ? 1 : 0;
    else messageWindow().positionMode = v != 0 ? 1 : 0;
}

// The three placement tables have three rows; a larger value is refused and the layout
// stays as it was.
void setMessageLayout(VMContext& c)
{
    const u32 v = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    if (v >= kLayoutCount) {
        std::printf("message layout %u refused (0-2)\n", v);
        return;
    }
    menu::MessageWindow& w = messageWindow();
    w.originParts[0] = kLayoutA[v];
    w.originParts[1] = kLayoutMiddle;
    w.originParts[2] = kLayoutB[v];
    w.originParts[3] = kLayoutC[v];
}

void openCharacterNameWindow(VMContext& c)
{
    const u32 id = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    std::printf("open character name window : %u\n", id);
    window(world::wscNameWindow(morvoEventNode()), "namewin").show(static_cast<s32>(id));
}

void closeCharacterNameWindow(VMContext& c)
{
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    std::printf("close character name window\n");
    window(world::wscNameWindow(morvoEventNode()), "namewin").hide();
}

void confirm(VMContext& c)
{
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    world::WSCEvent& event = morvoEventNode();
    window(world::wscConfirmWindow(event), "confirm").open();
    // From here on the message window no longer counts as opened by the event.
    messageWindow().openedByEvent = 0;
}

void confirmWait(VMContext& c)
{
    const u32 yes = c.readU32();
    const u32 no = c.readU32();
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    const menu::ConfirmWindow& w = window(world::wscConfirmWindow(morvoEventNode()), "confirm");
    // While the question is up the command repeats, and both targets are read anew on each pass.
    if (w.isActive() == 1) {
        c.yield();
        return;
    }
    // Only an answer of 1 takes the yes branch; any other value goes to no.
    c.jump(w.getAnswer() == 1 ? yes : no);
}

// The menu is recognised by the current state's name. A missing scheduler or state counts as no
// menu, so it does not hold back the map name.
bool fieldMenuRuns()
{
    const world::WorldStateScheduler* s = morvoRoot().scheduler;
    const world::WorldState* state = s ? s->wssGetCurrentState() : nullptr;
    return state != nullptr && std::strcmp(state->wsGetString(), kMenuState) == 0;
}

void displayMapName(VMContext& c)
{
    const u32 id = c.readU32();
    if (c.faulted() || fieldMenuRuns()) return;
    menu::MapNameWindow& w = window(world::wscMapNameWindow(morvoEventNode()), "mapname");
    if (w.enabled == 0) return;
    w.show(static_cast<s32>(id));
    w.setDuration(kMapNameDisplayFrames);
}

void queueNotice(VMContext& c)
{
    const u32 id = c.readU32();
    const u32 archive = c.readU32();
    const u32 index = c.readU32();
    c.readU32();
    c.readU32();
    c.readU32();
    // Notice 0 is dropped after all six words are read, before the window is looked up.
    if (c.faulted() || id == 0) return;
    // A full queue refuses the notice; 65535 in either sound word means no sound.
    window(world::wscRewardWindow(morvoEventNode()), "reward")
        .push(static_cast<s32>(id), static_cast<s16>(static_cast<u16>(archive)), static_cast<s16>(static_cast<u16>(index)));
    // Ties the 65535 of the script to the -1 that the queue receives. Only the low 16 bits of each
    // sound word survive the casts: 0x10005 arrives as 5.
    static_assert(static_cast<s16>(kNoSound) == -1);
}

void setNoticeWord(VMContext& c)
{
    const u32 frames = c.readU32();
    if (!c.faulted()) window(world::wscRewardWindow(morvoEventNode()), "reward").displayTime = static_cast<s32>(frames);
}

void openNoticeWindow(VMContext&)
{
    // The reward window hides the map-name banner as it opens.
    window(world::wscRewardWindow(morvoEventNode()), "reward").open();
}

}  // namespace

// The results do not rise with the operand: 0 gives 8, 1 gives 32 and 2 gives 16. A larger operand
// gives 0, which only the field window can receive, since the cut-scene branch calls this for 0 to
// 2 alone.
u32 morvoMessageAlignment(u32 a)
{
    switch (a) {
    case 0: return 8;
    case 1: return 32;
    case 2: return 16;
    default: return 0;
    }
}

// The handlers are local to their namespace, so a command can be reached only through its row
// here; a new one needs both an opcode and a row.
void registerMessageCommands(CommandTable& t)
{
    t.rows[kOpSetNextMessageAlignment] = setNextMessageAlignment;
    t.rows[kOpEndMessage] = endMessage;
    t.rows[kOpChangeFontSize] = changeFontSize;
    t.rows[kOpStartMessageWindow] = startMessageWindow;
    t.rows[kOpDeleteMessageWindow] = deleteMessageWindow;
    t.rows[kOpStartMessage2] = startMessage2;
    t.rows[kOpDeleteMessage2] = deleteMessage2;
    t.rows[kOpQueueNotice] = queueNotice;
    t.rows[kOpSetNoticeWord] = setNoticeWord;
    t.rows[kOpOpenNoticeWindow] = openNoticeWindow;
    t.rows[kOpSetMessageLayout] = setMessageLayout;
    t.rows[kOpMessagePermission] = messagePermission;
    t.rows[kOpMessageWait] = messageWait;
    t.rows[kOpSetMessagePosition] = setMessagePosition;
    t.rows[kOpSetMessagePositionMode] = setMessagePositionMode;
    t.rows[kOpSetMessageColor] = setMessageColor;
    t.rows[kOpDisplayMapName] = displayMapName;
    t.rows[kOpDisplayAllMessage] = displayAllMessage;
    t.rows[kOpSetSendMessage] = setSendMessage;
    t.rows[kOpOpenCharacterNameWindow] = openCharacterNameWindow;
    t.rows[kOpCloseCharacterNameWindow] = closeCharacterNameWindow;
    t.rows[kOpConfirm] = confirm;
    t.rows[kOpConfirmWait] = confirmWait;
}

}  // namespace evt
