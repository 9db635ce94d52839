/*
 * Supplies the party pages with character names and finds the next filled member slot. Both name
 * functions treat a null player as id -1 and write a terminated string of at most kWdmNameCapacity
 * bytes. The short name tests for an empty slot before it looks at the id; the full name looks
 * only at the id.
 */
#include <cstdio>
#include <cstring>

#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/world/debug/party/party_pages.h"

namespace world {
namespace {

constexpr s32 kCharacterCount = 15;

// The alternative forms 0 and 4 of characters 1 and 5 have names of their own.
constexpr const char* kAlternativeNames[2] = {"Young Aren", "Pico Hatchling"};

void copyName(char* out, const char* name) { std::snprintf(out, kWdmNameCapacity, "%s", name); }

// The character's default name in ASCII.
void defaultName(s32 id, char* out)
{
    char16_t wide[pl::Player::kNameUnits];
    pl::Player::getDefaultName(wide, id);
    u32 i = 0;
    // Stops one short of the capacity to leave room for the zero; a unit outside ASCII becomes
    // '?'.
    for (; i + 1 < kWdmNameCapacity && wide[i]; ++i) out[i] = wide[i] < 0x80 ? static_cast<char>(wide[i]) : '?';
    out[i] = 0;
}

}  // namespace

void wdmCharacterShortName(const pl::Player* player, char* out)
{
    const s32 id = player ? player->getCharacterId() : -1;
    if (!player || !player->isActive()) return copyName(out, "DISABLE");
    if (id < 0 || id >= kCharacterCount) return copyName(out, "INVALID");
    defaultName(id, out);
}

void wdmCharacterFullName(const pl::Player* player, char* out)
{
    const s32 id = player ? player->getCharacterId() : -1;
    if (id < 0 || id >= kCharacterCount) return copyName(out, "INVALID");
    // Dividing by 4 turns ids 0 and 4 into table indexes 0 and 1.
    if (id == 0 || id == 4) return copyName(out, kAlternativeNames[id / 4]);
    defaultName(id, out);
}

s32 wdmNextMemberOrder(s32 order, s32 step)
{
    pl::PlayerParty& party = pl::PlayerParty::instance();
    constexpr s32 kOrders = static_cast<s32>(pl::PlayerParty::kMemberCount);
    // Brings a negative or too large order into range before it is used as a slot.
    s32 o = ((order % kOrders) + kOrders) % kOrders;
    // Tries each slot once, so a party without members ends the search.
    for (s32 i = 0; i < kOrders; ++i) {
        if (party.getMember(static_cast<u8>(o))->isActive()) return o;
        o = (o + step + kOrders) % kOrders;
    }
    return order;
}

}  // namespace world
