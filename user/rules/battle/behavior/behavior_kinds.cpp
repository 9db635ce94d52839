/*
 * Translates a command number into the kind that selects its rule step, and works out which
 * ability id an action stands for. Low commands go through a table expanded at compile time from a
 * sparse list, and commands from 3000 through a dense one. Target checking uses the ability id to
 * find the record with the target rules.
 */
#include "user/rules/battle/behavior/behavior_kinds.h"

#include "user/item/data/item_manager.h"
#include "user/rules/battle/action/battle_action.h"

namespace btl {

namespace {
constexpr u32 kFirstTableSize = 256;
constexpr u32 kSecondTableSize = 39;  // commands 3000-3038

struct Entry {
    u16 command;
    s16 kind;
};

// Several commands may share a kind: 5, 6 and 17 all give 5.
constexpr Entry kFirstEntries[] = {
    {1, 1},     {2, 2},     {3, 3},     {4, 7},     {5, 5},     {6, 5},     {7, 8},     {8, 9},     {9, 4},
    {13, 6},    {17, 5},    {18, 20},   {19, 33},   {20, 34},   {21, 125},  {25, 1},    {28, 14},   {32, 18},
    {37, 21},   {42, 22},   {46, 26},   {52, 40},   {54, 89},   {56, 56},   {57, 106},  {58, 111},  {59, 30},
    {60, 114},  {62, 1},    {64, 35},   {65, 41},   {66, 38},   {67, 39},   {68, 57},   {69, 72},   {73, 100},
    {74, 47},   {82, 103},  {83, 77},   {84, 42},   {87, 45},   {88, 48},   {89, 49},   {90, 50},   {91, 51},
    {98, 107},  {100, 93},  {101, 80},  {105, 65},  {107, 121}, {109, 95},  {110, 74},  {111, 71},  {112, 59},
    {113, 90},  {115, 108}, {120, 71},  {121, 81},  {122, 96},  {123, 60},  {126, 78},  {130, 104}, {131, 82},
    {134, 1},   {135, 83},  {136, 117}, {137, 67},  {140, 105}, {141, 109}, {143, 118}, {144, 122}, {146, 64},
    {148, 101}, {149, 94},  {151, 68},  {152, 69},  {154, 84},  {156, 119}, {157, 58},  {158, 61},  {159, 62},
    {160, 63},  {161, 66},  {162, 70},  {163, 75},  {164, 76},  {165, 79},  {166, 7},   {178, 1},
};

// Indexed by the command less 3000, so order is meaning: 3000 gives 27, and 3035 gives -1.
constexpr s16 kSecondTable[kSecondTableSize] = {
    27, 28, 29, 43, 44, 58, 61, 62, 63, 66, 75, 76, 79, 85, 86, 87, 88, 91, 92, 97,
    98, 99, 55, 52, 102, 46, 126, 110, 112, 113, 115, 116, 120, 123, 124, -1, 127, 128, 129,
};

struct FirstTable {
    s16 kinds[kFirstTableSize];
    constexpr FirstTable() : kinds()
    {
        // Filled before the entries are applied, so a command missing from the list reads kNone
        // and not 0.
        for (s16& k : kinds) k = kind::kNone;
        for (const Entry& e : kFirstEntries) kinds[e.command] = e.kind;
    }
};
constexpr FirstTable kFirstTable;

// Commands whose action carries the ability performed (spells and abilities).
bool carriesAbility(u32 command)
{
    switch (command) {
    case 5: case 6: case 9: case 13: case 17: case 18: case 83:
        return true;
    default:
        return false;
    }
}
}  // namespace

s32 commandKind(u32 command)
{
    if (command >= command::kSecondTableBase) {
        // Cannot wrap, because the command is at least the base here.
        const u32 i = command - command::kSecondTableBase;
        return i < kSecondTableSize ? kSecondTable[i] : kind::kNone;
    }
    return command < kFirstTableSize ? kFirstTable.kinds[command] : kind::kNone;
}

s32 commandKindFor(u32 command, bool inAir)
{
    if (command == command::kJump) return inAir ? kind::kLand : kind::kJump;
    return commandKind(command);
}

// Commands below 4 or above kAutoItem are ability ids themselves. In between, the id comes from
// the item, the ability field or the command: command 6 with ability 4022 gives 4022.
s32 actionAbilityId(const BattleAction& action)
{
    const u32 c = action.command;
    if (c < 4 || c > command::kAutoItem) return static_cast<s32>(c);
    if (c == command::kItem || c == command::kAutoItem) {
        const EquipRecord* equipment = ItemManager::instance().findEquipment(static_cast<s16>(action.item));
        // Equipment stands for the spell it casts; another item is looked up by its own id.
        return equipment ? equipment->spellId : static_cast<s32>(action.item);
    }
    if (carriesAbility(c)) return static_cast<s32>(action.ability);
    return static_cast<s32>(c);
}

}  // namespace btl
