/*
 * Keeps the save-point file as raw bytes and decodes records on demand to turn map names into
 * location texts. load reads the file and passes it to setBytes, which cuts it to whole records;
 * find and textAt then work on those bytes. findLocationText picks the lookup by the key's first
 * letter, and isLocationText answers the reverse question for a text number.
 */
#include "user/world/state/user/menu/menu_save_points.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "system/dgs/message/dgs_message_text.h"
#include "platform/nitro/mem/fnd_list.h"
#include "system/ds/device/file/ds_file.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/menu_save_points";
constexpr s32 kChipTextFirst = 57000;
constexpr s32 kChipTextEnd = 59100;

// The top byte is shifted as unsigned, since a value of 128 or more would overflow a signed shift.
s32 readS32(const u8* p) { return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }
}  // namespace

void MenuSavePointTable::load()
{
    release();
    const u32 size = ds::g_File.getFileSize(kSavePointFile);
    std::vector<u8> bytes(size);
    if (size == 0 || !ds::g_File.loadFile(bytes.data(), kSavePointFile)) ORV_PANIC(kSrc, "not load file (%s)", kSavePointFile);
    setBytes(bytes.data(), size);
}

void MenuSavePointTable::setBytes(const u8* bytes, u32 size)
{
    // Integer division rounds down to whole records: 40 bytes give 32, and the last 8 are dropped.
    const u32 whole = size / kSavePointRecordSize * kSavePointRecordSize;
    if (whole != size)
        std::fprintf(stderr, "%s: %u bytes are not whole %u-byte records; the last %u are skipped\n", kSavePointFile,
                     size, kSavePointRecordSize, size - whole);
    m_bytes.assign(bytes, bytes + whole);
    m_loaded = true;
}

void MenuSavePointTable::release()
{
    m_bytes.clear();
    // clear alone keeps the allocation; this asks for the memory back.
    m_bytes.shrink_to_fit();
    m_loaded = false;
}

s32 MenuSavePointTable::textAt(u32 index) const
{
    if (index >= count()) return 0;
    // The text follows the name, so record 2 is read at byte 2 * 16 + 12 = 44.
    return readS32(&m_bytes[index * kSavePointRecordSize + kSavePointNameBytes]);
}

s32 MenuSavePointTable::find(const char* name) const
{
    const size_t length = std::strlen(name);
    if (length >= kSavePointNameBytes) return -1;  // no record name can hold it
    for (u32 i = 0; i < count(); ++i) {
        const char* recordName = reinterpret_cast<const char*>(&m_bytes[i * kSavePointRecordSize]);
        // Comparing the terminator too makes the match exact: "d01" does not match a record
        // "d01_2". The length test above keeps the comparison inside the name field.
        if (std::memcmp(recordName, name, length + 1) == 0) return textAt(i);
    }
    return -1;
}

s32 MenuSavePointTable::findLocationText(const char* key, s32 (*fieldText)()) const
{
    if (!m_loaded) return 0;
    // Tested before the switch, where its first letter would lead to the fallback.
    if (std::strcmp(key, kSavePointClearKey) == 0) {
        const s32 text = find(kSavePointClearKey);
        if (text == -1) ORV_PANIC(kSrc, "\nNot Found Clear Message.\n");
        return text;
    }
    switch (key[0]) {
    case 'd': {
        const s32 text = find(key);
        if (text != -1) return text;
        [[fallthrough]];
    }
    case 't': {
        char prefix[4] = {};
        // Three characters are copied into four zeroed bytes, so the prefix stays terminated:
        // "t05_1" looks up "t05".
        std::strncpy(prefix, key, 3);
        const s32 text = find(prefix);
        return text != -1 ? text : fallback();
    }
    case 'f':
        return fieldText ? fieldText() : fallback();
    default:
        return fallback();
    }
}

bool MenuSavePointTable::isLocationText(s32 text) const
{
    for (u32 i = 0; i < count(); ++i)
        if (textAt(i) == text) return true;
    // Record texts were accepted above whatever their number; the range limits only chip texts.
    if (text < kChipTextFirst || text >= kChipTextEnd) return false;
    // With no message file loaded the lookup would stop the game: nothing holds the text.
    if (DGSMsdList()->numObjects == 0) return false;
    return DGSGetText(static_cast<u32>(text), 0, DGSMsdAll()) != nullptr;
}

}  // namespace world
