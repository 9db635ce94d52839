#include "system/dgs/message/dgs_msd.h"

#include <algorithm>
#include <cstddef>
#include <vector>

std::size_t DGSMsdRecordSize(u32 size)
{
    // The image is followed by two zero bytes, so every scan of a text ends inside the record.
    return DGSMsd::kImageOffset + static_cast<std::size_t>(size) + 2;
}

const char* DGSMsdValidate(ByteSpan file)
{
    u32 type = 0, count = 0;
    if (!file.readU32(0, type) || !file.readU32(8, count) || file.size < kMsdHeaderSize)
        return "shorter than its header";
    if (type != MSD_TYPE) return "not a message file";
    if (file.size > 0xFFFFFFFFu) return "too large";
    if (!file.contains(kMsdHeaderSize, static_cast<u64>(count) * sizeof(MsdElement)))
        return "element table runs past the end";
    // Positions of the zero units (texts start on even offsets), so that each element's lines
    // are checked without rescanning its text.
    std::vector<u32> zeros;
    for (u64 pos = 0; pos + 1 < file.size; pos += 2)
        if (file.data[pos] == 0 && file.data[pos + 1] == 0) zeros.push_back(static_cast<u32>(pos));
    for (u32 i = 0; i < count; ++i) {
        const u64 at = kMsdHeaderSize + static_cast<u64>(i) * sizeof(MsdElement);
        u8 lines = 0;
        u32 offset = 0;
        file.readU8(at + 4, lines);
        file.readU32(at + 8, offset);
        if (offset % 2 != 0) return "text offset not on a 16-bit unit";
        // Every line the element claims (at least one) must end with a zero unit in the file.
        const u32 needed = lines == 0 ? 1 : lines;
        const std::size_t first = static_cast<std::size_t>(std::lower_bound(zeros.begin(), zeros.end(), offset) - zeros.begin());
        if (first + needed > zeros.size()) return "text runs past the end";
    }
    return nullptr;
}

const MsdElement* DGSMsdFindElement(const DGSMsd* msd, u32 number)
{
    const MsdElement* elements = msd->elements();
    for (u32 i = 0; i < msd->count; ++i)
        if (elements[i].number == number) return &elements[i];
    return nullptr;
}

const char16_t* DGSMsdLineText(const DGSMsd* msd, const MsdElement* element, u8 line)
{
    const char16_t* text = msd->textAt(element->textOffset);
    if (line == 0 || line >= element->lineCount) return text;
    // Validation guarantees the element's lines each end inside the file.
    for (u8 i = 0; i < line; ++i) {
        while (*text != 0) ++text;
        ++text;
    }
    return text;
}
