// The shop table "/MENU/morvo_shop.bbd": headerless 124-byte little-endian records, the shop
// number being the record index. A record holds a label (shown by the "SHOP" developer
// page), the shop's title message, a second message, and 16 goods slots (an id of 5000 or
// less is an empty slot).
#pragma once

#include <vector>

#include "platform/base/types.h"

namespace world {

inline constexpr const char* kShopTableFile = "/MENU/morvo_shop.bbd";
inline constexpr u32 kShopRecordSize = 124;
inline constexpr u32 kShopGoods = 16;
inline constexpr u32 kShopLabelBytes = 32;
inline constexpr s32 kShopEmptyGoodsLimit = 5000;

struct ShopRecord {
    char label[kShopLabelBytes] = {};  // always NUL-terminated once read
    s32 nameMessage = 0;
    s32 secondMessage = 0;
    u8 unused40[20] = {};
    s32 goods[kShopGoods] = {};
};

// Field by field from 124 bytes.
ShopRecord mssParseShopRecord(const u8* bytes);

// The whole table held in memory.
class ShopTable {
public:
    // Reads the file; a missing or empty file is fatal (naming the file).
    void load();
    // The same, false (and no records) when the tree has no table.
    bool tryLoad();
    // Takes the whole records of a block (a trailing partial record is not counted).
    void setBytes(const u8* bytes, u32 size);
    u32 count() const { return static_cast<u32>(m_bytes.size() / kShopRecordSize); }
    // Record n; a number past the records is fatal (naming the file).
    ShopRecord record(u32 n) const;

private:
    std::vector<u8> m_bytes;
};

}  // namespace world
