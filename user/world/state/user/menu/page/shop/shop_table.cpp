/*
 * Loads the shop file into one byte vector and decodes single records from it on demand. load and
 * tryLoad both fill the vector through setBytes, and record parses a fresh ShopRecord at each
 * call, so callers hold copies and not views into the table.
 */
#include "user/world/state/user/menu/page/shop/shop_table.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_shop";
constexpr u32 kNameAt = 32, kSecondAt = 36, kUnusedAt = 40, kGoodsAt = 60;

// The top byte is shifted as u32, since 128 or more moved up 24 bits does not fit a signed int.
s32 readS32(const u8* p) { return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }
}  // namespace

static_assert(kGoodsAt + kShopGoods * 4 == kShopRecordSize);

ShopRecord mssParseShopRecord(const u8* bytes)
{
    ShopRecord r;
    std::memcpy(r.label, bytes, kShopLabelBytes);
    // A label that fills all 32 bytes loses its last character here, so that it can be printed as
    // a C string.
    r.label[kShopLabelBytes - 1] = '\0';
    r.nameMessage = readS32(bytes + kNameAt);
    r.secondMessage = readS32(bytes + kSecondAt);
    std::memcpy(r.unused40, bytes + kUnusedAt, sizeof r.unused40);
    for (u32 i = 0; i < kShopGoods; ++i) r.goods[i] = readS32(bytes + kGoodsAt + 4 * i);
    return r;
}

void ShopTable::load()
{
    const u32 size = ds::g_File.getFileSize(kShopTableFile);
    std::vector<u8> bytes(size);
    if (size == 0 || !ds::g_File.loadFile(bytes.data(), kShopTableFile)) ORV_PANIC(kSrc, "not load file (%s)", kShopTableFile);
    setBytes(bytes.data(), size);
}

bool ShopTable::tryLoad()
{
    // Cleared before the size check, so a false result leaves no records from an earlier load.
    m_bytes.clear();
    if (ds::g_File.getFileSize(kShopTableFile) == 0) return false;
    load();
    return true;
}

void ShopTable::setBytes(const u8* bytes, u32 size)
{
    // Integer division drops the partial record: 300 bytes hold 2 records, so 248 are kept and 52
    // skipped.
    const u32 whole = size / kShopRecordSize * kShopRecordSize;
    if (whole != size)
        std::fprintf(stderr, "%s: %u bytes are not whole %u-byte records; the last %u are skipped\n", kShopTableFile, size,
                     kShopRecordSize, size - whole);
    m_bytes.assign(bytes, bytes + whole);
}

ShopRecord ShopTable::record(u32 n) const
{
    if (n >= count()) ORV_PANIC(kSrc, "shop %u is past the %u records of %s", n, count(), kShopTableFile);
    return mssParseShopRecord(&m_bytes[n * kShopRecordSize]);
}

}  // namespace world
