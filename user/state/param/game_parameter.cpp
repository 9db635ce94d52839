/*
 * Keeps the game in progress as one image laid out like a save slot, with the expanded navigation
 * map and a fifteenth character record beside it. Most accessors read or write the image directly,
 * so their changes need no further step. Event flags and running play time live in the flag
 * manager and the clock until prepareSave gathers them into the image; it also rebuilds the party
 * summary and compresses the map into GPCompresser's work area. After a load, applyLoadedData goes
 * the other way, from the image to the flags, the clock and the expanded map.
 */
#include "user/state/param/game_parameter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/device/card/ds_save_header.h"
#include "system/ds/device/pad/ds_clock.h"
#include "user/state/param/gp_compresser.h"
#include "user/state/param/party_link.h"
#include "user/state/flags/flag_manager.h"

namespace {

constexpr const char* kSrc = "user/backup/game_parameter";
// The custom creature's name for a new game.
constexpr char16_t kCreatureDefaultName[] = u"Pico";

u8 g_currentSlot = 0;
// Null until SetPartyMemberSource is called; until then PartyMemberId answers -1 for each order
// and buildPartyInfo marks every summary entry absent.
gp::PartyMemberSource g_partyMember = nullptr;

// The tag fields hold exactly four bytes and no terminator, so they must be compared by length,
// not as C strings.
void putTag(char* at, const char* tag, bool withZero)
{
    std::memcpy(at, tag, 4);
    if (withZero) at[4] = '\0';  // lands on the next field, which overwrites it when set
}

// Clearing all 16 bytes first guarantees a terminator and leaves no tail of a longer old name in
// the save. At most 15 characters are kept, and a null src gives an empty name. src must not point
// into dst, because dst is wiped before src is read.
void copyName(char* dst, const char* src)
{
    std::memset(dst, 0, gp::kNameBytes);
    if (src) std::strncpy(dst, src, gp::kNameBytes - 1);
}

// The length is spelled out because an array parameter is only a pointer here, so sizeof would
// give the pointer's size instead of 6 bytes.
void copyDirection(u16* dst, const u16* src) { std::memcpy(dst, src, 3 * sizeof(u16)); }

// Keeps the low 16 bits: 9,999 passes unchanged, while 70,000 would become 4,464.
u16 low16(s32 v) { return static_cast<u16>(v); }

}  // namespace

void gp::SetPartyMemberSource(PartyMemberSource source) { g_partyMember = source; }
s32 gp::PartyMemberId(u8 order) { return g_partyMember ? g_partyMember(order) : -1; }

// Leaves a blank, tagged image, not a playable new game: settings, levels, formation and the unset
// marks of the map rows come from initialize or from a loaded slot.
GameParameter::GameParameter()
{
    clearImage();
    std::memset(static_cast<void*>(&m_extraRecord), 0, sizeof m_extraRecord);  // a file record: all bytes 0
    std::memset(m_naviMap, 0, sizeof m_naviMap);
    writeBlockTags();
}

void GameParameter::clearImage() { std::memset(static_cast<void*>(&m_image), 0, sizeof m_image); }

void GameParameter::initialize()
{
    clearImage();
    ds::SaveHeader header;
    header.SetPayloadSize(gp::kPayloadSize);
    // The image keeps the header only as bytes, so a header object has to be written back with
    // ToBytes before its values count.
    header.ToBytes(m_image.header);
    std::memcpy(m_image.settings, kDefaultSettings, sizeof m_image.settings);

    std::memset(m_naviMap, 0, sizeof m_naviMap);
    // The cleared image holds 0 in each row entry, which is not the unset mark, so the table has
    // to be filled with 0xFFFF explicitly.
    for (u32 row = 0; row < gp::kNaviRowCount; ++row) m_image.naviRows[row] = gp::kNaviRowUnset;
    // Must come before real values are stored: the zero after a tag falls on the first byte of
    // leaderId, mapName, battleMode and other neighbours.
    writeBlockTags();

    m_image.money = 0;
    m_image.playSeconds = 0;
    m_image.formation = 1;
    m_image.leaderId = 0;
    m_image.saveCounter = 0;
    m_image.battleMode = 0;

    // Runs to index 14, the record outside the image, which clearImage does not reach. Each index
    // in this range has a record, so the pointer needs no null check.
    for (s32 i = 0; i < static_cast<s32>(kCharacterCount); ++i) {
        pl::CharacterRecord* record = getCharacterRecord(i);
        record->level = 1;
        record->experience = 0;  // the u16 at 4 and the u16 at 6
        record->conditions.clearAll();
        std::memset(record->baseStats, 0, 4);  // the u32 at 458
        record->baseStats[4] = 0;              // the byte at 462
        record->baseMp = 0;
    }

    resetCustomCreature(&m_image.creature);

    std::memset(m_image.bestiary, 0, sizeof m_image.bestiary);
    m_image.vehiclePositionA = FixedVec3{0, 0, 0};
    std::memset(m_image.mapName, 0, sizeof m_image.mapName);
    std::memset(m_image.specialName, 0, sizeof m_image.specialName);
}

// Works on whichever record it is given, not just the one in the image. The unused bytes keep
// their content, and record must not be null.
void GameParameter::resetCustomCreature(CustomCreatureRecord* record)
{
    CustomCreatureRecord& creature = *record;
    std::memset(creature.name, 0, sizeof creature.name);
    // Copies four units (8 bytes) without the terminator; the remaining nine of the 13 units are
    // zero from the memset above.
    std::memcpy(creature.name, kCreatureDefaultName, sizeof kCreatureDefaultName - sizeof(char16_t));
    creature.value26 = 0;
    creature.value30 = 0;
    std::memset(creature.block32, 0, sizeof creature.block32);
    creature.value40 = 0;
    creature.value84 = 0;
    creature.value144 = 0;
    std::memset(creature.comment, 0, sizeof creature.comment);
}

// Run this on a blank image only. On a loaded one it would damage live data, for example the low
// byte of leaderId, the first letter of the map name and the first byte of the event flags.
void GameParameter::writeBlockTags()
{
    putTag(m_image.tagParty, "PRTY", true);
    putTag(m_image.tagWorld, "WRLD", true);
    putTag(m_image.tagEvent, "EVNT", true);
    putTag(m_image.tagNavi, "NAVI", true);
    putTag(m_image.tagBattle, "BTTL", true);
    putTag(m_image.tagBestiary, "PLSR", true);
    putTag(m_image.tagVehicleStay, "VSTY", false);
    m_image.vehicleField[0] = 0;
}

// Callers must handle null: an index of -1 or of 15 and above has no record.
pl::CharacterRecord* GameParameter::getCharacterRecord(s32 index)
{
    if (index >= 0 && index < static_cast<s32>(gp::kCharacterRecordCount)) return &m_image.records[index];
    if (index == static_cast<s32>(gp::kCharacterRecordCount)) return &m_extraRecord;
    return nullptr;
}

// Any nonzero formation counts as set and turns to 0, so after one call the value is always 0 or
// 1.
u8 GameParameter::toggleFormation()
{
    m_image.formation = m_image.formation ? 0 : 1;
    return m_image.formation;
}

FixedVec3 GameParameter::getOmbraskPosOffsetOnMoonChip() const
{
    // The offset also goes to the debug print channel, which prints nothing here.
    return m_image.moonShipOffset;
}

u8 GameParameter::getSetting(u32 index) const
{
    ORV_ASSERT_INDEX(kSrc, index < sizeof m_image.settings);
    return m_image.settings[index];
}

void GameParameter::setSetting(u32 index, u8 value)
{
    ORV_ASSERT_INDEX(kSrc, index < sizeof m_image.settings);
    m_image.settings[index] = value;
}

// Copies the live records into the summary stored near the front of the image. The copy does not
// follow later changes, so it has to be rebuilt before each save. locationText and saveCounter are
// not touched here.
void GameParameter::buildPartyInfo()
{
    PartyInfo& info = m_image.partyInfo;
    for (u8 order = 0; order < PartyInfo::kMemberCount; ++order) {
        PartyMemberSummary& member = info.members[order];
        const s32 id = gp::PartyMemberId(order);
        const pl::CharacterRecord* record = id >= 0 ? getCharacterRecord(id) : nullptr;
        if (!record) {
            // Only the present mark is reset; the entry's other fields keep earlier values and
            // mean nothing while present is 0.
            member.present = 0;
            continue;
        }
        member.characterId = static_cast<u8>(id);
        member.level = record->level;
        member.hp = low16(record->hp.current);
        member.hpMax = low16(record->hp.maximum);
        member.mp = low16(record->mp.current);
        member.mpMax = low16(record->mp.maximum);
        member.conditions = record->conditions;
        member.present = 1;
    }
    info.money = m_image.money;
    // The stored total excludes the time still running on the clock, so both are added. For
    // example 7,000 + 385 = 7,385 seconds gives 2 hours and 185 / 60 = 3 minutes.
    const u32 seconds = m_image.playSeconds + ds::CClock::instance().getPlaySeconds();
    const u32 hours = seconds / 3600;
    if (hours <= PartyInfo::kMaxHours) {
        info.hours = static_cast<u8>(hours);
        info.minutes = static_cast<u8>(seconds % 3600 / 60);
    } else {
        // Past the limit the display stays at 99:59, which also keeps the hours within their byte.
        info.hours = 99;
        info.minutes = 59;
    }
    info.formation = m_image.formation;
}

// Flag i sets bit i % 8 of byte i / 8 + i % 8, counted from the bank's start. Flag 10 therefore
// sets bit 2 of byte 3. No two flags of a bank share a bit, since the bit gives i % 8 and the byte
// then gives i / 8. This layout is part of the save format and must match unpackEventFlags.
void GameParameter::packEventFlags()
{
    // Bits are only ORed in below, so flags now off would stay on in the save without this. The
    // tail byte lies outside the array and is cleared separately.
    std::memset(m_image.eventFlags, 0, sizeof m_image.eventFlags);
    m_image.eventFlagsTail = 0;
    u8* area = m_image.eventFlags;  // the tail byte follows the area directly
    for (u32 bank = 0; bank < 2; ++bank) {
        for (s32 i = 0; i < evt::FlagManager::kFlagsPerBank; ++i) {
            // The banks meet at byte 131 without clashing: bank 0 puts only flag 999 there, at bit
            // 7, and bank 1 only its flag 0, at bit 0.
            const u32 byte = bank * 131 + static_cast<u32>(i / 8 + i % 8);
            if (evt::FlagManager::isOn(bank, i)) area[byte] |= static_cast<u8>(1u << (i % 8));
        }
    }
}

// Writes every flag of both banks, on or off, so nothing set in the game played before the load
// survives.
void GameParameter::unpackEventFlags()
{
    const u8* area = m_image.eventFlags;
    for (u32 bank = 0; bank < 2; ++bank) {
        for (s32 i = 0; i < evt::FlagManager::kFlagsPerBank; ++i) {
            const u32 byte = bank * 131 + static_cast<u32>(i / 8 + i % 8);
            if (area[byte] & (1u << (i % 8)))
                evt::FlagManager::set(bank, i);
            else
                evt::FlagManager::clear(bank, i);
        }
    }
}

// The result stays in the work area and is not copied into naviData; the caller has to use it
// before the next allocWork or freeWork, which wipe or release it.
u32 GameParameter::compressNaviMap()
{
    GPCompresser::allocWork();
    u32 check = 0;
    const u32 size = GPCompresser::compressAsync(m_naviMap, sizeof m_naviMap, GPCompresser::work(),
                                                 GPCompresser::kWorkSize, &check, GPCompresser::TYPE_LZ77);
    m_image.naviCheck = check;
    m_image.naviType = GPCompresser::TYPE_LZ77;
    return size;
}

// Meant to run once per save: each call advances the header's generation and, while flag 987 of
// bank 0 is on, the save counter.
u32 GameParameter::prepareSave()
{
    ds::SaveHeader header = ds::SaveHeader::FromBytes(m_image.header);
    header.IncGeneration();
    header.SetGameCode(kGameCode);
    header.SetVersion(kVersion);
    header.SetPayloadSize(gp::kPayloadSize);
    header.ToBytes(m_image.header);

    buildPartyInfo();

    ds::CClock& clock = ds::CClock::instance();
    // Moving the running time into the total and zeroing the clock belong together. With 3,000
    // stored and 600 running, the total becomes 3,600; a clock left at 600 would be counted again
    // at the next save.
    m_image.playSeconds += clock.getPlaySeconds();
    clock.setPlaySeconds(0);
    clock.start();

    packEventFlags();

    // The counter stops at 255 instead of wrapping to 0.
    if (evt::FlagManager::isOn(0, kSaveCounterFlag) && m_image.saveCounter < 255) ++m_image.saveCounter;
    // Set here because buildPartyInfo ran before the counter moved and does not copy it.
    m_image.partyInfo.saveCounter = m_image.saveCounter;

    return compressNaviMap();
}

void GameParameter::applyLoadedData()
{
    unpackEventFlags();

    ds::CClock& clock = ds::CClock::instance();
    // The loaded total already holds the saved time, so seconds left from the previous session
    // must not be added to it.
    clock.setPlaySeconds(0);
    clock.start();

    // False means either a failed expansion or a differing check value; the plain expand below
    // tells the two apart. The whole area is passed because the image stores no compressed length.
    if (!GPCompresser::uncompress(m_image.naviData, sizeof m_image.naviData, m_naviMap, sizeof m_naviMap,
                                  m_image.naviCheck, m_image.naviType)) {
        // A check value that differs is only logged (debug print channel) and the expanded
        // map stays; a map that did not expand whole is cleared, not left half written.
        if (!GPCompresser::expand(m_image.naviData, sizeof m_image.naviData, m_naviMap, sizeof m_naviMap,
                                  m_image.naviType))
            std::memset(m_naviMap, 0, sizeof m_naviMap);
    }
}

void GameParameter::setMapName(const char* name) { copyName(m_image.mapName, name); }
void GameParameter::getPartyDirection(u16 out[3]) const { copyDirection(out, m_image.partyDirection); }
void GameParameter::setPartyDirection(const u16 direction[3]) { copyDirection(m_image.partyDirection, direction); }

FixedVec3 GameParameter::getVehiclePosition(u32 slot) const
{
    ORV_ASSERT_INDEX(kSrc, slot < gp::kVehicleSlotCount);
    return m_image.vehiclePosition[slot];
}

void GameParameter::setVehiclePosition(u32 slot, const FixedVec3& position)
{
    ORV_ASSERT_INDEX(kSrc, slot < gp::kVehicleSlotCount);
    m_image.vehiclePosition[slot] = position;
}

void GameParameter::getVehicleDirection(u32 slot, u16 out[3]) const
{
    ORV_ASSERT_INDEX(kSrc, slot < gp::kVehicleSlotCount);
    copyDirection(out, m_image.vehicleDirection[slot]);
}

void GameParameter::setVehicleDirection(u32 slot, const u16 direction[3])
{
    ORV_ASSERT_INDEX(kSrc, slot < gp::kVehicleSlotCount);
    copyDirection(m_image.vehicleDirection[slot], direction);
}

u8 GameParameter::getVehicleField(u32 type) const
{
    ORV_ASSERT_INDEX(kSrc, type < gp::kVehicleCount);
    return m_image.vehicleField[type];
}

void GameParameter::setVehicleField(u32 type, u8 field)
{
    ORV_ASSERT_INDEX(kSrc, type < gp::kVehicleCount);
    m_image.vehicleField[type] = field;
}

void GameParameter::setJumpNodeName(const char* name) { copyName(m_image.jumpNodeName, name); }
void GameParameter::getJumpDirection(u16 out[3]) const { copyDirection(out, m_image.jumpDirection); }
void GameParameter::setJumpDirection(const u16 direction[3]) { copyDirection(m_image.jumpDirection, direction); }

const char* GameParameter::getHiddenItemName(u32 index) const
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    return m_image.hiddenItemName[index];
}

void GameParameter::setHiddenItemName(u32 index, const char* name)
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    copyName(m_image.hiddenItemName[index], name);
}

FixedVec3 GameParameter::getHiddenItemPosition(u32 index) const
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    return m_image.hiddenItemPosition[index];
}

void GameParameter::setHiddenItemPosition(u32 index, const FixedVec3& position)
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    m_image.hiddenItemPosition[index] = position;
}

void GameParameter::getHiddenItemDirection(u32 index, u16 out[3]) const
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    copyDirection(out, m_image.hiddenItemDirection[index]);
}

void GameParameter::setHiddenItemDirection(u32 index, const u16 direction[3])
{
    ORV_ASSERT(kSrc, index < gp::kHiddenItemCount);
    copyDirection(m_image.hiddenItemDirection[index], direction);
}

u16 GameParameter::getNaviMapRowIndex(u32 row) const
{
    ORV_ASSERT_INDEX(kSrc, row < gp::kNaviRowCount);
    return m_image.naviRows[row];
}

void GameParameter::setNaviMapRowIndex(u32 row, u16 value)
{
    ORV_ASSERT_INDEX(kSrc, row < gp::kNaviRowCount);
    m_image.naviRows[row] = value;
}

// Built on the first call and kept until the program ends, so the pointer stays valid and must not
// be freed.
GameParameter* gpGetGameParameter()
{
    static GameParameter parameters;
    return &parameters;
}

// Points into the expanded map, so writes through it change the live map. Row 149 starts at byte
// 14,304 and ends exactly at the map's 14,400.
u8* gpGetNaviMapRow(u32 row)
{
    ORV_ASSERT_INDEX(kSrc, row < gp::kNaviRowCount);
    return gpGetGameParameter()->naviMap() + row * gp::kNaviRowBytes;
}

// Reached by byte offset, as bestiary is a member of a packed struct. Offset 9612 is even and the
// object is 16-byte aligned, so the u16 pointer is properly aligned.
u16* mmGetMonsterMania()
{
    u8* block = gpGetGameParameter()->bytes();
    return reinterpret_cast<u16*>(block + offsetof(GameParameterImage, bestiary));
}

// Kept outside the image, so loading or clearing the image does not change it.
u8 gpGetCurrentSlot() { return g_currentSlot; }
void gpSetCurrentSlot(u8 slot) { g_currentSlot = slot; }
