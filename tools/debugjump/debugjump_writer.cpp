/*
 * Serialises debug-jump descriptions by appending to a byte vector, so the order of the put calls
 * is the file layout. The entry builders return the raw bytes of one entry, and the archive
 * functions name entries and pack them with a MassWriter. Map-jump entries have a fixed size,
 * while event-jump entries vary with their texts and lists and must be read front to back.
 */
#include "tools/debugjump/debugjump_writer.h"

#include <cstdio>

#include "tools/mass/mass_writer.h"

namespace orvtool {

namespace {

void put16(std::vector<u8>& out, s32 v)
{
    out.push_back(static_cast<u8>(v & 0xFF));
    out.push_back(static_cast<u8>((v >> 8) & 0xFF));
}
void put32(std::vector<u8>& out, s32 v)
{
    const u32 u = static_cast<u32>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(u >> (8 * i)));
}
void putText(std::vector<u8>& out, const std::string& text)
{
    // A text is a zero half-word, a 16-bit byte count and the characters, with no terminator or
    // padding: "t00" takes seven bytes, and what follows may be unaligned.
    put16(out, 0);
    put16(out, static_cast<s32>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<u8> MapJumpEntryBytes(const MapJumpSpec& spec)
{
    std::vector<u8> out(8, 0);
    // Stopping at seven characters leaves the eighth byte zero, so the name stays terminated.
    for (std::size_t i = 0; i < spec.mapName.size() && i < 7; ++i) out[i] = static_cast<u8>(spec.mapName[i]);
    put16(out, spec.x);
    put16(out, spec.y);
    put16(out, spec.z);
    put16(out, 0);
    return out;
}

std::vector<u8> EventJumpEntryBytes(const EventJumpSpec& spec)
{
    std::vector<u8> out;
    putText(out, spec.mapFirst);
    putText(out, spec.mapSecond);
    put32(out, spec.x);
    put32(out, spec.y);
    put32(out, spec.z);
    put32(out, spec.money);
    // The count goes before the list, so an empty list still writes four zero bytes.
    put32(out, static_cast<s32>(spec.items.size()));
    for (const s32 id : spec.items) put32(out, id);
    put32(out, static_cast<s32>(spec.members.size()));
    for (const EventJumpMemberSpec& m : spec.members) {
        put32(out, m.characterId);
        put32(out, m.level);
        for (const s32 id : m.equipment) put32(out, id);
    }
    put32(out, static_cast<s32>(spec.flags.size()));
    for (const s32 f : spec.flags) put32(out, f);
    put32(out, static_cast<s32>(spec.vehicles.size()));
    for (const EventJumpVehicleSpec& v : spec.vehicles) {
        put32(out, v.vehicleId);
        putText(out, v.stayMap);
        put32(out, v.x);
        put32(out, v.y);
        put32(out, v.z);
    }
    return out;
}

std::vector<u8> MapJumpArchive(const std::vector<MapJumpSpec>& entries)
{
    MassWriter mass;
    for (const MapJumpSpec& e : entries) mass.add(e.entryName, MapJumpEntryBytes(e));
    return mass.build();
}

std::vector<u8> EventJumpArchive(const std::vector<std::vector<u8>>& entries)
{
    MassWriter mass;
    char name[32];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Names follow the position in the list, so moving an entry renames it.
        std::snprintf(name, sizeof name, "event_%03zu.ej", i);
        mass.add(name, entries[i]);
    }
    return mass.build();
}

}  // namespace orvtool
