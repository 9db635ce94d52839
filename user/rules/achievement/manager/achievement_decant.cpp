/*
 * Turns a decant item id into a debug name by searching an id table and taking the name at the
 * same position in a second table; an id that is not found gets a fixed invalid text.
 */
#include <cstring>

#include "user/rules/achievement/manager/achievement_manager.h"

// The position here selects the name, so both tables must change together: 9122 and 9136 are
// neighbours at 18 and 19, giving "Over Limit" and "Auto Heal".
const u16 kDecantItemIds[kDecantCount] = {
    9104, 9105, 9106, 9107, 9108, 9109, 9110, 9111, 9112, 9113, 9114, 9115, 9116,
    9117, 9118, 9119, 9120, 9121, 9122, 9136, 9137, 9138, 9139, 9140, 9142, 9143,
    9145, 9146, 9147, 9148, 9149, 9150, 9151, 9152, 9153, 9154, 9155, 9158, 9166,
};

namespace {

// In the order of kDecantItemIds.
constexpr const char* kDecantNames[kDecantCount] = {
    "Song",      "Medicine",    "Hide",           "TwinMagic", "FakingCrying",    "ActStrong", "FlashBack",
    "RapidChant", "DoubleMagic", "Search",        "ReCreate",  "Reversal",        "Charge",    "Patience",
    "Kick",      "MP Heal",     "HoldOn",         "Phoenix",   "Over Limit",      "Auto Heal", "Whole Magic",
    "Item Knowledge", "Counter", "MP Up",         "Penetration Ref", "HP Up",     "Rear Attack", "Level Up",
    "Murnel Up", "ItemDrop Up", "Curse",          "Tsunami",   "Tornado",         "FireDragon", "Attract",
    "Paging",    "No Encount",  "Dark",           "FeelingsFor",
};

constexpr const char kInvalidName[] = "Invalid Item ID ";
// Ties the buffer size promised to callers to the longest text copied, 16 characters and the
// terminator.
static_assert(sizeof kInvalidName == kDecantNameCapacity);

}  // namespace

void achGetDecantName(u32 id, char* out)
{
    if (!out) return;
    for (u32 i = 0; i < kDecantCount; ++i) {
        if (kDecantItemIds[i] == id) {
            std::strcpy(out, kDecantNames[i]);  // every name is shorter than the invalid text
            return;
        }
    }
    std::memcpy(out, kInvalidName, sizeof kInvalidName);
}
