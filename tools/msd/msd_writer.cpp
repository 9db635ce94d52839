/*
 * Serialises messages into one byte image, filling the element table and a separate text buffer in
 * the same pass and joining them at the end; a finished image can then be patched in place.
 */
#include "tools/msd/msd_writer.h"

#include "tools/common/byte_writer.h"

namespace msdtool {

using orvtool::le::AppendU16;
using orvtool::le::AppendU32;

void PatchU32(std::vector<u8>& file, u32 offset, u32 value)
{
    // Bytes that would land past the end are dropped, so the file never grows.
    for (u32 i = 0; i < 4 && offset + i < file.size(); ++i) file[offset + i] = static_cast<u8>(value >> (8 * i));
}

std::vector<u8> WriteMsd(const std::vector<Message>& messages)
{
    std::vector<u8> out;
    out.insert(out.end(), {'M', 'S', 'D', 'A'});
    AppendU32(out, 0);
    AppendU32(out, static_cast<u32>(messages.size()));
    AppendU32(out, 0);
    // Texts begin right after header and table: 2 messages give 16 + 12 * 2 = 40, the first
    // record's text offset.
    u32 textOffset = 16 + 12 * static_cast<u32>(messages.size());
    std::vector<u8> texts;
    for (const Message& m : messages) {
        AppendU32(out, m.number);
        out.push_back(static_cast<u8>(m.lines.size()));
        out.insert(out.end(), {0, 0, 0});
        AppendU32(out, textOffset + static_cast<u32>(texts.size()));
        for (const std::u16string& line : m.lines) {
            for (char16_t c : line) AppendU16(texts, c);
            AppendU16(texts, 0);
        }
    }
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace msdtool
