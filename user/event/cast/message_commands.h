// Message, choice and name window commands: the event node's message window (opening,
// messages, waits, layout), the speaker's name, the yes/no choice with its branch, the
// map-name banner and the reward notices.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum MessageOpcode : u16 {
    kOpSetNextMessageAlignment = 61,
    kOpEndMessage = 62,
    kOpChangeFontSize = 63,
    kOpStartMessageWindow = 95,
    kOpDeleteMessageWindow = 96,
    kOpStartMessage2 = 100,
    kOpDeleteMessage2 = 101,
    kOpQueueNotice = 106,
    kOpSetNoticeWord = 107,
    kOpOpenNoticeWindow = 111,
    kOpSetMessageLayout = 171,
    kOpMessagePermission = 176,
    kOpMessageWait = 177,
    kOpSetMessagePosition = 210,
    kOpSetMessagePositionMode = 211,
    kOpSetMessageColor = 219,
    kOpDisplayMapName = 221,
    kOpDisplayAllMessage = 243,
    kOpSetSendMessage = 249,
    kOpOpenCharacterNameWindow = 335,
    kOpCloseCharacterNameWindow = 336,
    kOpConfirm = 338,
    kOpConfirmWait = 339,
};

// The alignment word of opcode 61 for script value a (0, 1, 2; anything else 0).
u32 morvoMessageAlignment(u32 a);
// Map-name banner time after the command opens it.
inline constexpr s32 kMapNameDisplayFrames = 60;

void registerMessageCommands(CommandTable& table);

}  // namespace evt
