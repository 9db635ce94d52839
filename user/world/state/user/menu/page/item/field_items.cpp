/*
 * Maps an item id to its act on the field and to the code the items page closes the menu with,
 * found by linear search, and bars the encounter item by menu mode or switch.
 */
#include "user/world/state/user/menu/page/item/field_items.h"

namespace world {

namespace {
constexpr FieldItem kFieldItems[] = {
    {5020, FieldItemAct::kCamp, 2},      {5021, FieldItemAct::kCamp, 2},    {5022, FieldItemAct::kReturn, 4},
    {kItemEncounterCall, FieldItemAct::kEncounter, 5},                      {kItemMapView, FieldItemAct::kMapView, 0},
    {5024, FieldItemAct::kNothing, 0},   {5025, FieldItemAct::kNothing, 0}, {5030, FieldItemAct::kLeave, 6},
    {5031, FieldItemAct::kLeave, 6},
};
constexpr u32 kPlaceModeA = 3, kPlaceModeB = 4;
}  // namespace

const FieldItem* mssFindFieldItem(u16 item)
{
    // The result points into the constant table, so callers may keep it.
    for (const FieldItem& f : kFieldItems)
        if (f.item == item) return &f;
    return nullptr;
}

bool mssEncounterItemAllowed(u32 menuMode, bool noEncounter)
{
    return !noEncounter && menuMode != kPlaceModeA && menuMode != kPlaceModeB;
}

}  // namespace world
