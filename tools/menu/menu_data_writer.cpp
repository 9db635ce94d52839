/*
 * Packs lists of menu descriptors into byte tables of fixed-size records, and message lists into
 * one archive. The table writers share a scheme: allocate the whole output filled with zeros, then
 * store fields at the record's start plus a fixed offset, so gaps and the tails of short texts
 * stay zero. Records keep the order of the input, and an empty list gives an empty table.
 */
#include "tools/menu/menu_data_writer.h"

#include <algorithm>
#include <cstring>

#include "tools/common/byte_writer.h"
#include "tools/mass/mass_writer.h"

namespace menutool {

namespace {
constexpr std::size_t kSavePointSize = 16;
constexpr std::size_t kHintSize = 24;
constexpr u32 kHintCharacters = 14;
constexpr std::size_t kShopSize = 124, kShopGoods = 16;

// Writes no terminator: a shorter text is ended by the zeros already in out, one that fills the
// room has none. The caller must have sized out to hold at + room bytes.
void putText(std::vector<u8>& out, std::size_t at, const std::string& text, std::size_t room)
{
    std::memcpy(out.data() + at, text.data(), std::min(text.size(), room));
}
}  // namespace

std::vector<u8> WriteSavePointTable(const std::vector<SavePointDesc>& records)
{
    std::vector<u8> out(records.size() * kSavePointSize, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::size_t at = i * kSavePointSize;
        putText(out, at, records[i].name, 12);
        orvtool::le::PutU32(out, at + 12, static_cast<u32>(records[i].text));
    }
    return out;
}

std::vector<u8> WriteHintTable(const std::vector<HintDesc>& records)
{
    std::vector<u8> out(records.size() * kHintSize, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const HintDesc& r = records[i];
        const std::size_t at = i * kHintSize;
        orvtool::le::PutU8(out, at, r.character);
        orvtool::le::PutU8(out, at + 1, r.unused);
        orvtool::le::PutU16(out, at + 2, static_cast<u16>(r.condition));
        orvtool::le::PutU32(out, at + 4, static_cast<u32>(r.message));
        orvtool::le::PutU16(out, at + 8, static_cast<u16>(r.setFlag));
        orvtool::le::PutU16(out, at + 10, static_cast<u16>(r.clearFlag));
        orvtool::le::PutU16(out, at + 12, static_cast<u16>(r.blockFlag));
        putText(out, at + 14, r.prefix, 4);
        // The last field closes the record: 18 + 6 = 24 bytes, kHintSize.
        putText(out, at + 18, r.suffix, 6);
    }
    return out;
}

std::vector<u8> WriteHintArchive(const std::vector<std::vector<msdtool::Message>>& perCharacter)
{
    orvtool::MassWriter mass;
    for (u32 c = 0; c < kHintCharacters; ++c) {
        const std::vector<msdtool::Message> none;
        // Characters past the end of the list still get an entry, so entry numbers match character
        // numbers; lists after the fourteenth are ignored.
        mass.add("speculation_" + std::to_string(c) + ".msd", msdtool::WriteMsd(c < perCharacter.size() ? perCharacter[c] : none));
    }
    return mass.build();
}

std::vector<u8> WriteShopTable(const std::vector<ShopDesc>& shops)
{
    std::vector<u8> out(shops.size() * kShopSize, 0);
    for (std::size_t i = 0; i < shops.size(); ++i) {
        const ShopDesc& r = shops[i];
        const std::size_t at = i * kShopSize;
        // Limiting the text to 31 of its 32 bytes keeps byte 31 zero as a terminator.
        putText(out, at, r.label, 31);
        orvtool::le::PutU32(out, at + 32, static_cast<u32>(r.nameMessage));
        orvtool::le::PutU32(out, at + 36, static_cast<u32>(r.secondMessage));
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(at + 40), out.begin() + static_cast<std::ptrdiff_t>(at + 60),
                  r.filler);
        // Goods after the sixteenth are dropped, since 60 + 4 * 16 = 124 is already the record's
        // end.
        for (std::size_t g = 0; g < std::min(r.goods.size(), kShopGoods); ++g)
            orvtool::le::PutU32(out, at + 60 + 4 * g, static_cast<u32>(r.goods[g]));
    }
    return out;
}

}  // namespace menutool
