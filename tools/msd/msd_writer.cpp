#include "tools/msd/msd_writer.h"

namespace msdtool {

namespace {

void PutU32(std::vector<u8>& out, u32 v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
}

}  // namespace

void PatchU32(std::vector<u8>& file, u32 offset, u32 value)
{
    for (u32 i = 0; i < 4 && offset + i < file.size(); ++i) file[offset + i] = static_cast<u8>(value >> (8 * i));
}

std::vector<u8> WriteMsd(const std::vector<Message>& messages)
{
    std::vector<u8> out;
    out.insert(out.end(), {'M', 'S', 'D', 'A'});
    PutU32(out, 0);
    PutU32(out, static_cast<u32>(messages.size()));
    PutU32(out, 0);
    u32 textOffset = 16 + 12 * static_cast<u32>(messages.size());
    std::vector<u8> texts;
    for (const Message& m : messages) {
        PutU32(out, m.number);
        out.push_back(static_cast<u8>(m.lines.size()));
        out.insert(out.end(), {0, 0, 0});
        PutU32(out, textOffset + static_cast<u32>(texts.size()));
        for (const std::u16string& line : m.lines) {
            for (char16_t c : line) {
                texts.push_back(static_cast<u8>(c));
                texts.push_back(static_cast<u8>(c >> 8));
            }
            texts.push_back(0);
            texts.push_back(0);
        }
    }
    out.insert(out.end(), texts.begin(), texts.end());
    return out;
}

}  // namespace msdtool
