/*
 * Reads the hint records from a file and picks the message for a leader, the story flags and the
 * current map. load replaces the table as a whole, and parse checks the flag numbers up front so
 * that selection can use them unchecked. Records of one character must lie side by side, and their
 * order is their priority. Choosing a hint may set and clear flags, so the same question can have
 * another answer next time.
 */
#include "user/world/state/user/menu/menu_hint_table.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/file/ds_file.h"
#include "user/state/flags/flag_manager.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/menu_hint_table";
constexpr u32 kFlagBank = 0;
constexpr u32 kPrefixCompare = 3;
constexpr u32 kTailOffset = 4;  // "t14_00": the tail starts at the fifth character

// Little-endian and independent of alignment. The bytes FF FF give 65535, which the cast turns
// into -1.
s16 readS16(const u8* p) { return static_cast<s16>(p[0] | p[1] << 8); }
s32 readS32(const u8* p) { return static_cast<s32>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24); }

bool flagInBank(s16 flag) { return flag >= 0 && flag < evt::FlagManager::kFlagsPerBank; }
// Set and clear flags are applied only when positive.
bool optionalFlagOk(s16 flag) { return flag <= 0 || flag < evt::FlagManager::kFlagsPerBank; }

// An empty prefix fits any map. A suffix excludes: with "t14" and "00" the map "t14_00" is refused
// and "t14_01" accepted. Names starting with 'f' do not match a record that has a suffix.
bool mapMatches(const MenuHintRecord& r, const char* mapName)
{
    if (r.prefix[0] == '\0') return true;
    if (std::strncmp(mapName, r.prefix, kPrefixCompare) != 0) return false;
    if (r.suffix[0] == '\0') return true;
    if (mapName[0] == 'f') return false;
    const char* tail = std::strlen(mapName) > kTailOffset ? mapName + kTailOffset : "";
    return std::strcmp(tail, r.suffix) != 0;
}
}  // namespace

bool MenuHintTable::parse(const u8* bytes, u32 size)
{
    // Filled apart from m_records, so a rejected file leaves the current table unchanged. Bytes
    // after the last whole record are ignored.
    std::vector<MenuHintRecord> records(size / kHintRecordSize);
    for (u32 i = 0; i < records.size(); ++i) {
        const u8* p = bytes + i * kHintRecordSize;
        MenuHintRecord& r = records[i];
        r = {};
        r.character = p[0];
        r.condition = readS16(p + 2);
        r.message = readS32(p + 4);
        r.setFlag = readS16(p + 8);
        r.clearFlag = readS16(p + 10);
        r.blockFlag = readS16(p + 12);
        std::memcpy(r.prefix, p + 14, 4);
        std::memcpy(r.suffix, p + 18, 6);
        if (!flagInBank(r.condition) || !flagInBank(r.blockFlag) || !optionalFlagOk(r.setFlag) || !optionalFlagOk(r.clearFlag))
            return false;
    }
    m_records = std::move(records);
    return true;
}

void MenuHintTable::load()
{
    release();
    const u32 size = ds::g_File.getFileSize(kHintFile);
    // A missing or empty file leaves an empty table, and selectMessage then gives the default
    // message. A file that is there but cannot be read or parsed is fatal.
    if (size == 0) return;
    std::vector<u8> bytes(size);
    if (!ds::g_File.loadFile(bytes.data(), kHintFile) || !parse(bytes.data(), size)) ORV_PANIC(kSrc, "load error (%s)\n", kHintFile);
}

s32 MenuHintTable::selectMessage(u32 leader, const char* mapName) const
{
    u32 i = 0;
    while (i < count() && m_records[i].character != leader) ++i;
    // Ends at the first record of another character; later records of this leader beyond such a
    // gap are not reached.
    for (; i < count() && m_records[i].character == leader; ++i) {
        const MenuHintRecord& r = m_records[i];
        // Condition 0 is the unconditional hint: block flag, map and flag changes are skipped. It
        // belongs last in its group, as it hides whatever follows.
        if (r.condition == 0) return r.message;
        if (!evt::FlagManager::isOn(kFlagBank, r.condition) || evt::FlagManager::isOn(kFlagBank, r.blockFlag)) continue;
        if (!mapMatches(r, mapName)) continue;
        // Set comes before clear, so a record naming the same flag in both leaves it off.
        if (r.setFlag > 0) evt::FlagManager::set(kFlagBank, r.setFlag);
        if (r.clearFlag > 0) evt::FlagManager::clear(kFlagBank, r.clearFlag);
        return r.message;
    }
    return kHintDefaultMessage;
}

}  // namespace world
