/*
 * Edits and carries out the two debug jumps. A record's onLine changes its fields from the pad,
 * draw shows them, and execute probes the archive, reads and parses the chosen entry, and only
 * then touches the game. Flags, money, party and items are set directly, while map name, position,
 * vehicles and the encounter setting go to the world part as messages. A refusal leaves ready at 0
 * and a line in refusal, which draw shows below the record's own lines. An applied map jump also
 * stores its selection in wdmMapJumpSelection, from which loadSelection fills a record.
 */
#include "user/debug/jump/debug_jump.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/base/byte_span.h"
#include "platform/nitro/fs/emu_file.h"
#include "system/debug/dg_edit_value.h"
#include "system/debug/dg_menu_system.h"
#include "system/debug/dg_pad.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/file/mass_format.h"
#include "user/character/player/player_party.h"
#include "user/debug/jump/debug_jump_format.h"
#include "user/framework/part/part_api.h"
#include "user/state/flags/flag_manager.h"
#include "user/state/param/game_parameter.h"
#include "user/world/debug/world_debug_menus.h"

namespace world {

namespace {

// The kind letters, then the archive's path.
constexpr const char kKindLetters[] = "tdfx";
constexpr const char* kFlagModeNames[] = {"ALL ON", "ALL OFF", "SUSTAIN"};
constexpr const char* kVehicleNames[] = {"-", "HOVER", "DRENNEL", "TESSIK", "OMBRASK", "WAYFOWL", "BLACKWAYFOWL"};
constexpr const char* kOnOff[] = {"OFF", "ON"};
constexpr u32 kFlagBank = 0;

// Whether a jump archive is there and whole (head, table and every entry within the file):
// the archive reader stops the program on a broken one, a jump refuses it instead.
enum class ArchiveState : u8 { kMissing, kDamaged, kWhole };

ArchiveState archiveState(const char* path)
{
    EmuFile probe;
    FS_InitFileHandle(&probe);
    if (FS_OpenFileByName(&probe, path) == 0) return ArchiveState::kMissing;
    u32 count = 0;
    // The span points at the open handle's data, so the check has to finish before the file is
    // closed; its result is kept in whole until then.
    const bool whole = ds::fs::MassCheckImage(ByteSpan(probe.data, probe.size), &count) == ds::fs::MassCheck::Ok;
    FS_CloseFileHandle(&probe);
    return whole ? ArchiveState::kWhole : ArchiveState::kDamaged;
}

// A refused jump: the page's short line (kept in the record) and the console's line, which
// names the archive and the entry.
void refuse(char* pageLine, const char* pageText, const char* archive, const char* entry, const char* why)
{
    // The line is cut to 31 characters and a terminator. The longest texts used here, such as
    // "DAMAGED DEBUGJUMP.dat", take 23 characters with the mark.
    std::snprintf(pageLine, kJumpRefusalBytes, "! %s", pageText);
    std::fprintf(stderr, "%s (%s): %s; the jump is refused.\n", archive, entry, why);
}

void sendWorld(u32 message, uintptr_t p1, uintptr_t p2 = 0) { gmSendPartMessage(kJumpWorldPartId, message, p1, p2); }

// The message means "encounters off", so the field is inverted: encounter 0 (OFF) sends 1, and
// encounter 1 (ON) sends 0.
void sendEncounter(s32 encounter) { sendWorld(kJumpMsgEncounterOff, encounter == 0 ? 1 : 0); }

// Wraps v into [0, count).
s32 wrapInto(s32 v, s32 count)
{
    // An overshoot lands on the opposite edge and its remainder is dropped: with count 100, 95 +
    // 10 gives 0, not 5, and 3 - 10 gives 99, not 93.
    if (v >= count) return 0;
    if (v < 0) return count - 1;
    return v;
}

// RIGHT +1, else LEFT -1, else R +10, else L -10 (repeat pulses); 0 when none.
s32 stepOf(const debug::IDGPad* pad)
{
    if (pad->isRight(debug::IDGPad::kRepeat)) return 1;
    if (pad->isLeft(debug::IDGPad::kRepeat)) return -1;
    if (pad->isR(debug::IDGPad::kRepeat)) return 10;
    if (pad->isL(debug::IDGPad::kRepeat)) return -10;
    return 0;
}

}  // namespace

// ---- map jump

char DebugMapJumpRecord::kindLetter(s32 kind) { return kind >= 0 && kind < kKindCount ? kKindLetters[kind] : '?'; }

void DebugMapJumpRecord::entryName(s32 kind, s32 map, s32 room, char* out, u32 outBytes)
{
    // Kind 2, map 5 and room 3 give "f05_03.mj".
    std::snprintf(out, outBytes, "%c%02d_%02d.mj", kindLetter(kind), map, room);
}

void DebugMapJumpRecord::draw() const
{
    using debug::DGMenuSystem;
    DGMenuSystem::printLine(0, 2, "WORLD    [ %c ]", kindLetter(kind));
    DGMenuSystem::printLine(1, 2, "MAP      [ %02d ]", map);
    DGMenuSystem::printLine(2, 2, "ROOM     [ %02d ]", room);
    // The fields are public and may hold any number, so the index is checked before the table is
    // read; a mode out of range shows as the first name. The vehicle line does the same.
    DGMenuSystem::printLine(3, 2, "FLAG     [ %s ]", kFlagModeNames[flagMode >= 0 && flagMode < 3 ? flagMode : 0]);
    DGMenuSystem::printLine(4, 2, "ENCOUNT  [ %s ]", kOnOff[encounter != 0 ? 1 : 0]);
    DGMenuSystem::printLine(5, 2, "VEHICLE  [ %s ]", kVehicleNames[vehicle >= 0 && vehicle < kVehicleCount ? vehicle : 0]);
    if (refusal[0]) DGMenuSystem::printLine(kLineCount, 2, "%s", refusal);
}

void DebugMapJumpRecord::onLine(s32 line, const debug::IDGPad* pad)
{
    using debug::IDGPad;
    // Kind moves by one with LEFT and RIGHT and ignores L and R, since it has just four values;
    // map and room also take the steps of ten.
    switch (line) {
    case 0:
        if (pad->isRight(IDGPad::kRepeat)) {
            ++kind;
        } else if (pad->isLeft(IDGPad::kRepeat)) {
            --kind;
        }
        break;
    case 1: map += stepOf(pad); break;
    case 2: room += stepOf(pad); break;
    case 3:
        if (pad->isRight(IDGPad::kRepeat)) {
            flagMode = (flagMode + 1) % 3;
        } else if (pad->isLeft(IDGPad::kRepeat)) {
            // Adding 2 modulo 3 steps back by one without going negative: 0 becomes 2, and 2
            // becomes 1.
            flagMode = (flagMode + 2) % 3;
        }
        break;
    case 4: dgEditValue(pad, &encounter, 1, 0, 1, true); break;
    case 5: dgEditValue(pad, &vehicle, 1, 0, kVehicleCount - 1, true); break;
    default: break;
    }
    // These three are wrapped on each call, whichever line was edited, so values set from outside
    // are brought into range here too.
    kind = wrapInto(kind, kKindCount);
    map = wrapInto(map, 100);
    room = wrapInto(room, 100);
}

bool DebugMapJumpRecord::execute()
{
    // Cleared first, so that an applied jump does not leave the line of an earlier refusal on the
    // page.
    refusal[0] = 0;
    char name[32];
    entryName(kind, map, room, name, sizeof name);
    const ArchiveState state = archiveState(kMapJumpArchive);
    if (state != ArchiveState::kWhole) {
        ready = 0;
        const bool missing = state == ArchiveState::kMissing;
        refuse(refusal, missing ? "NO DEBUGJUMP.dat" : "DAMAGED DEBUGJUMP.dat", kMapJumpArchive, name,
               missing ? "the archive is missing" : "the archive is damaged");
        return false;
    }
    ds::fs::CMassFile archive;
    archive.open(kMapJumpArchive);
    const int index = archive.getIndex(name);
    MapJumpEntry entry;
    bool applied = false;
    // The negative test comes before the cast, which would turn -1 into a huge unsigned index.
    if (index < 0 || static_cast<u32>(index) >= archive.getEntryCount()) {
        refuse(refusal, "NO ENTRY", kMapJumpArchive, name, "no such entry");
    } else {
        const u32 size = archive.getEntrySize(index);
        u8 buffer[kMapJumpEntryLimit] = {};
        u32 got = 0;
        // The order of the tests matters: the size is bounded before anything is read into the
        // 127-byte buffer, and a short read is refused before the parser sees the bytes.
        applied = size >= 1 && size <= kMapJumpEntryLimit &&
                  archive.readByIndex(buffer, index, 0, static_cast<s32>(size), &got) && got == size &&
                  parseMapJumpEntry(buffer, size, &entry);
        if (!applied) {
            char why[64];
            std::snprintf(why, sizeof why, "a damaged entry of %u bytes", size);
            refuse(refusal, "DAMAGED ENTRY", kMapJumpArchive, name, why);
        }
    }
    // Found, missing and damaged entries all come through this one close, which is why the result
    // is held in applied instead of returning above.
    archive.close();
    if (!applied) {
        ready = 0;
        return false;
    }
    // From here on the game's state changes; the refusals above have all returned by now.
    ready = 1;
    sendWorld(kJumpMsgMapName, reinterpret_cast<uintptr_t>(entry.mapName));
    sendWorld(kJumpMsgPosition, reinterpret_cast<uintptr_t>(&entry.position));
    // kSustain matches neither branch and leaves the flags as they are.
    if (flagMode == kAllOn) {
        for (s32 f = 0; f < kJumpFlagCount; ++f) evt::FlagManager::set(kFlagBank, f);
        // The exceptions are cleared after the loop that sets all 1000 flags; in the other order
        // they would end up set.
        for (const s32 f : kAllOnExceptions) evt::FlagManager::clear(kFlagBank, f);
    } else if (flagMode == kAllOff) {
        for (s32 f = 0; f < kJumpFlagCount; ++f) evt::FlagManager::clear(kFlagBank, f);
    }
    // The page's list starts with "-", so ids are one lower than the list position: 1 "HOVER"
    // sends id 0.
    const s32 vehicleId = vehicle - 1;  // 0 "-" is none (-1)
    // Going through intptr_t keeps the sign, so that -1 fills the full pointer width and reads
    // back as -1.
    sendWorld(kJumpMsgVehicle, static_cast<uintptr_t>(static_cast<intptr_t>(vehicleId)));
    gpGetGameParameter()->setMurnel(kMapJumpMoney);
    // Stored only after the entry was applied, so a refused jump keeps the earlier selection.
    MapJumpSelection& saved = wdmMapJumpSelection();
    saved.prefix = kind;
    saved.map = map;
    saved.room = room;
    sendEncounter(encounter);
    return true;
}

void DebugMapJumpRecord::loadSelection()
{
    const MapJumpSelection& saved = wdmMapJumpSelection();
    // A stored value out of range goes to an edge: prefix -1 becomes 3. Vehicle, flag mode and
    // encounter are not part of the selection and keep their values.
    kind = wrapInto(saved.prefix, kKindCount);
    map = wrapInto(saved.map, 100);
    room = wrapInto(saved.room, 100);
}

void debugJumpSelectFromMapName(const char* mapName)
{
    // strchr also finds the terminator of the letter list, so an empty name needs its own test
    // before it.
    if (!mapName || !mapName[0] || !std::strchr(kKindLetters, mapName[0])) return;
    wdmMapJumpSelection() = wdmSelectionFromMapName(mapName);
}

// ---- event jump

void DebugEventJumpRecord::draw() const
{
    debug::DGMenuSystem::printLine(0, 2, "EVENT JUMP TO [%3d]", index);
    debug::DGMenuSystem::printLine(1, 2, "ENCOUNT : [ %s ]", kOnOff[encounter != 0 ? 1 : 0]);
    if (refusal[0]) debug::DGMenuSystem::printLine(kLineCount, 2, "%s", refusal);
}

void DebugEventJumpRecord::onLine(s32 line, const debug::IDGPad* pad)
{
    if (line == 0) {
        index += stepOf(pad);
    } else if (line == 1) {
        dgEditValue(pad, &encounter, 1, 0, 1, true);
    }
    // Steps of ten stop at the edge here as well: 995 + 10 gives 0.
    index = wrapInto(index, kIndexCount);
}

void DebugEventJumpRecord::execute()
{
    refusal[0] = 0;
    char entryText[24];
    std::snprintf(entryText, sizeof entryText, "entry %d", index);
    const ArchiveState state = archiveState(kEventJumpArchive);
    if (state != ArchiveState::kWhole) {
        ready = 0;
        const bool missing = state == ArchiveState::kMissing;
        refuse(refusal, missing ? "NO EVENTJUMP.dat" : "DAMAGED EVENTJUMP.dat", kEventJumpArchive, entryText,
               missing ? "the archive is missing" : "the archive is damaged");
        return;
    }
    ds::fs::CMassFile archive;
    archive.open(kEventJumpArchive);
    if (index < 0 || static_cast<u32>(index) >= archive.getEntryCount()) {
        // Each refusal after the open closes the archive before it returns.
        archive.close();
        ready = 0;
        refuse(refusal, "NO ENTRY", kEventJumpArchive, entryText, "no such entry");
        return;
    }
    const u32 size = archive.getEntrySize(index);
    if (size == 0) {
        archive.close();
        ready = 0;
        refuse(refusal, "EMPTY ENTRY", kEventJumpArchive, entryText, "the entry is empty");
        return;
    }
    std::vector<u8> block(size);
    u32 got = 0;
    // The block is a copy, so the archive can be closed before parsing; a short read counts as a
    // failed one.
    const bool read = archive.readByIndex(block.data(), index, 0, static_cast<s32>(size), &got) && got == size;
    archive.close();
    // Kept on the heap because the table of 1024 flag numbers alone takes 4096 bytes.
    const auto entry = std::make_unique<EventJumpEntry>();
    // A failed read has no parser error of its own and is reported as an entry that ends early.
    const EventJumpError error = read ? parseEventJumpEntry(block.data(), size, entry.get()) : EventJumpError::kTruncated;
    if (error != EventJumpError::kNone) {
        ready = 0;
        refuse(refusal, "DAMAGED ENTRY", kEventJumpArchive, entryText, eventJumpErrorText(error));
        return;
    }
    ready = 1;

    // The entry is good: only now does the old party leave.
    pl::PlayerParty& party = pl::PlayerParty::instance();
    // Character ids run from 0 to 14; leave is called only for those now in the party.
    for (u32 c = 0; c < static_cast<u32>(kJumpCharacterCount); ++c) {
        if (party.isMember(c)) party.leave(static_cast<s32>(c));
    }
    for (u32 i = 0; i < entry->vehicleCount; ++i) {
        const EventJumpVehicle& v = entry->vehicles[i];
        const uintptr_t id = static_cast<uintptr_t>(static_cast<intptr_t>(v.vehicleId));
        sendWorld(kJumpMsgVehiclePosition, id, reinterpret_cast<uintptr_t>(&v.position));
        // A stay map that names no world sends -1, again widened with its sign.
        sendWorld(kJumpMsgVehicleWorld, id, static_cast<uintptr_t>(static_cast<intptr_t>(jumpStayWorld(v.stayMap))));
    }
    // Flags are set and none is cleared, so a flag that was already set and is not listed stays
    // set.
    for (u32 i = 0; i < entry->flagCount; ++i) evt::FlagManager::set(kFlagBank, entry->flags[i]);
    // The parser does not check money, so it is limited here: -5 becomes 0 and 12000000 becomes
    // 9999999. The cast to unsigned relies on this.
    const s32 money = entry->money < 0 ? 0 : (entry->money > kEventJumpMoneyLimit ? kEventJumpMoneyLimit : entry->money);
    gpGetGameParameter()->setMurnel(static_cast<u32>(money));
    for (u32 i = 0; i < entry->itemCount; ++i) pl::addItem(entry->items[i], kEventJumpItemAmount);
    for (u32 i = 0; i < entry->memberCount; ++i) {
        const EventJumpMember& m = entry->members[i];
        pl::Player* player = party.join(static_cast<u32>(m.characterId), -1);
        // The equipment is added as items before the player is tested, so it is handed out even
        // when join gives no player.
        for (const s32 id : m.equipment) {
            if (id != kNoEquipment) pl::addItem(id, 1);
        }
        if (!player) continue;
        // kKeepLevel must be filtered out before the cast, which would turn -1 into level 255.
        if (m.level != kKeepLevel) player->setLevel(static_cast<u8>(m.level));
        for (u32 slot = 0; slot < kEquipSlots; ++slot) {
            if (m.equipment[slot] != kNoEquipment) player->equipItem(slot, m.equipment[slot], false);
        }
    }
    sendWorld(kJumpMsgMapName, reinterpret_cast<uintptr_t>(entry->mapName));
    sendWorld(kJumpMsgPosition, reinterpret_cast<uintptr_t>(&entry->position));
    sendEncounter(encounter);
}

}  // namespace world
