// The menu motions of one party model: the ids a page plays (by page kind and the member's HP
// state), loaded one per step from "MOTION_MENU.dat" as "menu_p%02d_%4d" and removed again
// by name.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_motion_catalog.h"

namespace ds::fs {
class CMassFile;
}

namespace world {

inline constexpr const char* kMenuMotionArchive = "MOTION_MENU.dat";
inline constexpr u32 kMenuMotionCapacity = 3;
// Motion ids of the menu poses.
inline constexpr u16 kMenuMotionStand = 1111;
inline constexpr u16 kMenuMotionWeak = 1112;
inline constexpr u16 kMenuMotionDown = 1113;
// The character ids whose motions a changed form plays.
inline constexpr s32 kFrogCharacter = 14;
inline constexpr s32 kPigCharacter = 15;

// The motion ids of a page kind for a member in HP state hpState (fatal for a kind without a
// table). Returns the count written to out (at most kMenuMotionCapacity).
u32 mssMenuMotionIds(u8 pageKind, u32 hpState, u16 out[kMenuMotionCapacity]);
// "menu_p%02d_%4d".
void mssMenuMotionName(char* out, u32 size, s32 characterId, u16 motion);
// The character whose motions a member plays: 14 in frog form (condition 4), 15 as a pig
// (condition 12), else its own.
s32 mssMotionCharacter(s32 characterId, bool frog, bool pig);

struct MenuMotionSet {
    u16 pending[kMenuMotionCapacity] = {};
    u32 pendingCount = 0;
    u16 loaded[kMenuMotionCapacity] = {};
    u32 loadedCount = 0;
    s32 characterId = -1;
    u8 kind = 255;
    s32 model = -1;

    // The member of that order plays the page kind's motions on model.
    void prepare(u32 order, s32 model, u8 kind);
    // The same with the member's character and HP state given.
    void prepareFor(s32 characterId, u32 hpState, s32 model, u8 kind);
    // One load request when no motion is loading.
    void step();
    bool isReady() const;
    void release();
};

// The open archive of menu motions (null before mssOpenMotionArchive).
ds::fs::CMassFile* mssMotionArchive();
// Opens the archive when the data tree has one; a damaged one is fatal, naming the file.
void mssOpenMotionArchive();
void mssCloseMotionArchive();
// The motions the open archive holds (empty when closed).
const MenuMotionCatalog& mssMotionCatalog();

}  // namespace world
