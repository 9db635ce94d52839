// The message set-up shared by every scene that shows text: the four message fonts, the two
// text canvases, the common message file, the typewriter messages made on them, and the
// game's own text tags (party names, amounts, item names, key pictures, special characters).
#pragma once

#include "platform/base/types.h"
#include "system/dgs/message/dgs_message.h"
#include "system/dgs/message/dgs_message_text.h"

inline constexpr u32 kMsgFontCount = 4;
inline constexpr u32 kMsgCanvasCount = 2;
inline constexpr u32 kMsgFontSizes[kMsgFontCount] = {12, 16, 8, 16};
inline constexpr const char* kMsgSymbolSheet = "MORVO_SYMBOL.NFTR";
inline constexpr const char* kMsgCommonFile = "morvo_common.msd";

// The process-wide record, in its documented order.
struct MsgSetup {
    s32 lineSpace;  // for new message windows; stays 0
    s32 charSpace;
    u32 origin;
    DGSFont* fonts[kMsgFontCount];
    DGSCanvas* canvases[kMsgCanvasCount];  // 0 main screen, 1 sub screen
    DGSMsd* common;
};
MsgSetup& msgSetup();

void msgSetupClear();
void msgLoadFonts();
void msgLoadCommonMessages();
void msgRegisterTagHandlers();
void msgCreateCanvases();
// Deletes each canvas and clears its handle.
void msgReleaseCanvases();
// A typewriter message of `number` (from any loaded file) on that canvas in that font, placed at
// (x, y); null when it cannot be made. Canvas or font indices out of range give null.
dgs::DGSMessage* msgCreateWindow(u32 number, s32 x, s32 y, u32 canvas, u32 font);
void msgUpdateAllWindows();
void msgTickAllWindows();

// The process-wide values the "money", "item" and "minigame_getitem" tags print.
void msgSetMessageAmount(s32 amount);
s32 msgGetMessageAmount();
void msgSetMessageItem(s32 itemId);
s32 msgGetMessageItem();

// The nine tag handlers, in registration order (exposed for tests).
bool msgTagCharacterName(const char16_t* tag, char16_t* dst, u32 room);
// The battle status screen's words that "chr" tags 60 and above print: word `number` into
// dst (at most maxUnits units and a terminator). The battle presentation lies above the
// staging layer; user/main installs its formatter. Without one the word is empty.
using MsgStatusWordFormatter = bool (*)(u32 number, char16_t* dst, u32 maxUnits);
void msgSetStatusWordFormatter(MsgStatusWordFormatter formatter);
bool msgTagItem(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagMoney(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagOneDotSpace(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagThreeDotSpace(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagDash(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagPercent(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagMinigameItem(const char16_t* tag, char16_t* dst, u32 room);
bool msgTagKey(const char16_t* tag, char16_t* dst, u32 room);
