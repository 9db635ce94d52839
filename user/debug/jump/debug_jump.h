// The debug jumps: a map jump (kind letter, map and room, read from "/TEST/DEBUGJUMP.dat",
// with the flags set wholesale, a vehicle and money) and an event jump (entry n of
// "/TEST/EVENTJUMP.dat": a whole start state). Each record draws and edits its page lines
// and sets the start state up for the world part (part 6), which applies the messages it
// was sent when it next starts. The lobby's and the field's jump pages hold these records.
#pragma once

#include "platform/base/types.h"

namespace debug {
class IDGPad;
}

namespace world {

// The world part's messages the jumps send.
inline constexpr s32 kJumpWorldPartId = 6;
enum JumpWorldMessage : u32 {
    kJumpMsgMapName = 0,          // p1: const char*
    kJumpMsgPosition = 1,         // p1: const FixedVec3*
    kJumpMsgEncounterOff = 7,     // p1: 1 encounters off, 0 on
    kJumpMsgVehicle = 9,          // p1: vehicle id, -1 none
    kJumpMsgVehiclePosition = 10, // p1: vehicle id, p2: const FixedVec3*
    kJumpMsgVehicleWorld = 11,    // p1: vehicle id, p2: world number
};

// The money a map jump gives.
inline constexpr u32 kMapJumpMoney = 1000000;
inline constexpr s32 kEventJumpMoneyLimit = 9999999;
// The amount of each listed item an event jump adds.
inline constexpr s32 kEventJumpItemAmount = 50;
// A refused jump's line on its page (below the record's lines); the console line says more.
inline constexpr u32 kJumpRefusalBytes = 32;

class DebugMapJumpRecord {
public:
    static constexpr s32 kLineCount = 6;
    static constexpr s32 kKindCount = 4;
    static constexpr s32 kVehicleCount = 7;
    enum FlagMode : s32 { kAllOn = 0, kAllOff = 1, kSustain = 2 };
    // Bank 0 flags that "ALL ON" leaves clear.
    static constexpr s32 kAllOnExceptions[] = {2,   4,   27,  255, 143, 404, 444, 445, 446, 447,
                                               987, 755, 907, 908, 915, 980, 981, 992, 998};

    static char kindLetter(s32 kind);
    // "%c%02d_%02d.mj"; out holds at least 16 bytes.
    static void entryName(s32 kind, s32 map, s32 room, char* out, u32 outBytes);

    void draw() const;
    // Line input: kind, map, room, flag mode, encounter, vehicle; values wrap.
    void onLine(s32 line, const debug::IDGPad* pad);
    // Reads the chosen entry and sends the start state; keeps the selection. A missing
    // archive, an entry the archive lacks and a damaged entry are refused: nothing changes,
    // `ready` drops to 0 (so the lobby stays on the page), the page shows why and the console
    // names the file and the entry. Answers whether the entry was applied.
    bool execute();
    // The last selection (kind, map, room) into the record.
    void loadSelection();

    s32 kind = 0;
    s32 map = 0;
    s32 room = 0;
    s32 vehicle = 0;
    s32 flagMode = kAllOn;
    s32 encounter = 0;
    u8 ready = 1;  // 0 after a refused jump, 1 after one that was applied
    char refusal[kJumpRefusalBytes] = {};  // the page's line for the last refusal; empty when none
};

class DebugEventJumpRecord {
public:
    static constexpr s32 kLineCount = 2;
    static constexpr s32 kIndexCount = 1000;

    void draw() const;
    void onLine(s32 line, const debug::IDGPad* pad);
    // Reads entry `index` and sets the game up from it. The party is emptied only once the
    // entry has been read and checked. A missing archive, an index beyond its entries, an
    // empty entry and a damaged one are refused: nothing changes, `ready` drops to 0, the page
    // shows why and the console names the file and the entry.
    void execute();

    s32 index = 0;
    u8 ready = 1;
    s32 encounter = 0;
    char refusal[kJumpRefusalBytes] = {};  // the page's line for the last refusal; empty when none
};

// Saves the map-jump selection from a map name such as "f05_03" (the field calls it with
// its map's name); a name that does not start with a kind letter is ignored.
void debugJumpSelectFromMapName(const char* mapName);

}  // namespace world
