// Writers of the field menu's tables: the save points "MENU/morvo_savepoint.bbd" (16-byte
// records {name[12], i32 text}), the hints "/MENU/morvo_speculation.bbd" (24-byte records)
// the hint texts "./MSG_SPECULATION.dat" (one message file per party character) and the shops
// "/MENU/morvo_shop.bbd" (124-byte records).
#pragma once

#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tools/msd/msd_writer.h"

namespace menutool {

struct SavePointDesc {
    std::string name;  // at most 11 characters are kept whole; longer ones fill all 12 bytes
    s32 text;
};
std::vector<u8> WriteSavePointTable(const std::vector<SavePointDesc>& records);

struct HintDesc {
    u8 character;
    s16 condition;
    s32 message;
    s16 setFlag;
    s16 clearFlag;
    s16 blockFlag;
    std::string prefix;  // up to 4 bytes
    std::string suffix;  // up to 6 bytes
    u8 unused = 0;       // the byte after the character
};
std::vector<u8> WriteHintTable(const std::vector<HintDesc>& records);

// Entry n holds character n's hint messages (an empty set when none are given).
std::vector<u8> WriteHintArchive(const std::vector<std::vector<msdtool::Message>>& perCharacter);

struct ShopDesc {
    std::string label;  // at most 31 characters are kept
    s32 nameMessage = 0;
    s32 secondMessage = 0;
    std::vector<s32> goods;  // up to 16 item ids; the rest of the slots are written as 0 (empty)
    u8 filler = 0;           // the 20 bytes after the messages
};
std::vector<u8> WriteShopTable(const std::vector<ShopDesc>& shops);

}  // namespace menutool
