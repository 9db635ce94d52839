/*
 * Maps a key code to its picture number by binary search in a constant table. The search is right
 * only while the keys ascend, so a compile-time check guards the order, and a misplaced entry
 * fails the build instead of giving wrong pictures. Nothing here changes at run time, so lookups
 * need no set-up.
 */
#include <algorithm>
#include <iterator>

#include "platform/frame/input.h"

namespace {

struct IconEntry {
    s32 key;
    u32 icon;
};

// SDL key codes in ascending order; codes with bit 30 set are scan-code based keys.
constexpr s32 kScan = 0x40000000;
// New entries go in at their place by key, not at the end. Codes without an entry, such as 65 to
// 90, give 0. The scan-code keys come after the character keys because kScan is above every plain
// code here; kScan + 0x3A, the fixed SELECT key, has picture 58.
constexpr IconEntry kKeyIcons[] = {
    {0, 104},           {8, 13},            {9, 14},            {13, 27},
    {32, 56},           {39, 39},           {44, 50},           {45, 11},
    {46, 51},           {47, 52},           {48, 10},           {49, 1},
    {50, 2},            {51, 3},            {52, 4},            {53, 5},
    {54, 6},            {55, 7},            {56, 8},            {57, 9},
    {58, 92},           {59, 38},           {60, 83},           {61, 12},
    {64, 91},           {91, 25},           {92, 42},           {93, 26},
    {95, 93},           {96, 40},           {97, 29},           {98, 47},
    {99, 45},           {100, 31},          {101, 17},          {102, 32},
    {103, 33},          {104, 34},          {105, 22},          {106, 35},
    {107, 36},          {108, 37},          {109, 49},          {110, 48},
    {111, 23},          {112, 24},          {113, 15},          {114, 18},
    {115, 30},          {116, 19},          {117, 21},          {118, 46},
    {119, 16},          {120, 44},          {121, 20},          {122, 43},
    {127, 119},
    {kScan + 0x39, 57}, {kScan + 0x3A, 58}, {kScan + 0x3B, 59}, {kScan + 0x3C, 60},
    {kScan + 0x3D, 61}, {kScan + 0x3E, 62}, {kScan + 0x3F, 63}, {kScan + 0x40, 64},
    {kScan + 0x41, 65}, {kScan + 0x42, 66}, {kScan + 0x43, 67}, {kScan + 0x44, 84},
    {kScan + 0x45, 85}, {kScan + 0x47, 69}, {kScan + 0x48, 109}, {kScan + 0x49, 118},
    {kScan + 0x4A, 110}, {kScan + 0x4B, 112}, {kScan + 0x4D, 115}, {kScan + 0x4E, 117},
    {kScan + 0x4F, 114}, {kScan + 0x50, 113}, {kScan + 0x51, 116}, {kScan + 0x52, 111},
    {kScan + 0x53, 68}, {kScan + 0x54, 106}, {kScan + 0x55, 54}, {kScan + 0x56, 73},
    {kScan + 0x57, 77}, {kScan + 0x58, 96}, {kScan + 0x59, 78}, {kScan + 0x5A, 79},
    {kScan + 0x5B, 80}, {kScan + 0x5C, 74}, {kScan + 0x5D, 75}, {kScan + 0x5E, 76},
    {kScan + 0x5F, 70}, {kScan + 0x60, 71}, {kScan + 0x61, 72}, {kScan + 0x62, 81},
    {kScan + 0x63, 82}, {kScan + 0x65, 122}, {kScan + 0x66, 123}, {kScan + 0x67, 89},
    {kScan + 0x68, 86}, {kScan + 0x69, 87}, {kScan + 0x6A, 88}, {kScan + 0x77, 127},
    {kScan + 0x78, 94}, {kScan + 0x80, 103}, {kScan + 0x81, 102}, {kScan + 0x85, 105},
    {kScan + 0x9A, 107}, {kScan + 0xE0, 28}, {kScan + 0xE1, 41}, {kScan + 0xE2, 55},
    {kScan + 0xE3, 120}, {kScan + 0xE4, 97}, {kScan + 0xE5, 53}, {kScan + 0xE6, 108},
    {kScan + 0xE7, 121}, {kScan + 0x102, 95}, {kScan + 0x103, 90}, {kScan + 0x104, 101},
    {kScan + 0x105, 100}, {kScan + 0x106, 98}, {kScan + 0x109, 126}, {kScan + 0x10A, 99},
    {kScan + 0x10B, 125}, {kScan + 0x11A, 124},
};

constexpr bool IsSorted()
{
    for (std::size_t i = 1; i < std::size(kKeyIcons); ++i) {
        // Equal neighbours fail too, so a key cannot be listed twice with two pictures.
        if (kKeyIcons[i - 1].key >= kKeyIcons[i].key) {
            return false;
        }
    }
    return true;
}
static_assert(IsSorted(), "key icon table must be sorted by key code");

}  // namespace

u32 OS_GetKeyIconIndex(s32 keyCode)
{
    const auto* end = std::end(kKeyIcons);
    // Finds the first entry whose key is not below keyCode: 99 lands on its own entry and gives
    // 45, while 94 lands on 95 and gives 0.
    const auto* it = std::lower_bound(std::begin(kKeyIcons), end, keyCode,
                                      [](const IconEntry& e, s32 key) { return e.key < key; });
    // A code above the last key yields end, which must be ruled out before the entry is read.
    return it != end && it->key == keyCode ? it->icon : 0;
}
