// The party's models on the menu pages that show them (items, magic, equipment, status,
// abilities): per party order one record that a page arms with jobs (rebuild the model in
// battle form, weapons, the page's motions, a toon-shaded outline copy) and that the host's
// per-frame driver steps through a fixed loading sequence. Also the bobbing and shrinking of
// a member whose form changes while the menu runs.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/world/state/user/menu/mss_chara_motion.h"

namespace world {

class WorldStateContext;

enum : u8 {
    kModelJobRebuild = 0x01,
    kModelJobWeapons = 0x04,
    kModelJobMotions = 0x08,
    kModelJobOutline = 0x10,
};
// A member whose form changed on a page: the model rebuilt, then its motions, its outline
// copy and its weapons made again.
inline constexpr u8 kModelJobsNewForm = kModelJobRebuild | kModelJobWeapons | kModelJobMotions | kModelJobOutline;
inline constexpr u8 kNoOrder = 255;
inline constexpr u8 kNoPageKind = 255;
inline constexpr u8 kModelStateIdle = 0;
inline constexpr u8 kModelStateDone = 14;
inline constexpr u16 kOutlineYawOffset = 683;
inline constexpr u32 kModelPassesPerFrame = 10;

struct MenuOutlineCopy {
    u8 order = kNoOrder;
    u8 state = 0;  // 0 done or idle, 1-5 building
    u8 kind = kNoPageKind;
    u8 debug = 0;
    s32 model = -1;
    MenuMotionSet motions;
};

struct MenuModelRecord {
    u8 order = 0;
    u8 kind = kNoPageKind;
    u8 jobs = 0;
    u8 state = kModelStateIdle;
    MenuOutlineCopy copy;
    WorldStateContext* context = nullptr;
    MenuMotionSet motions;

    void init();
};

// The record of order: kind, jobs, context and state 1.
void mssArmModelRecord(MenuModelRecord records[5], u32 order, u8 kind, u8 jobs, WorldStateContext* context);
void mssClearModelRecord(MenuModelRecord* record, WorldStateContext* context);
// mask 0x10 the outline copies, 0x08 the records' menu motions; jobs and state 0.
void mssReleaseModelRecords(MenuModelRecord records[5], u8 mask);
bool mssIsModelRecordIdle(const MenuModelRecord& record);
bool mssAreModelRecordsIdle(const MenuModelRecord records[5]);
// The host's per-frame driver: ten passes over the five records.
void mssUpdateModelRecords(MenuModelRecord records[5]);
// One step of a record's sequence (the driver's inner step).
void mssStepModelRecord(MenuModelRecord* record);
// One step of the outline copy of a record (building, or following the member's turn).
void mssStepOutlineCopy(MenuModelRecord* record);

// How the outline copy is drawn (toon-shaded, unlit, opaque, black diffuse and ambient) and
// the member's own model (plain polygon mode); the materials' own modes are cleared.
void mssSetOutlineDrawing(s32 model, bool outline);

// Outline scale of a character (frog and pig forms share one).
FixedVec3 mssOutlineScale(s32 characterId, bool changedForm);
// The toon colour of the outline by the window-colour setting.
u16 mssOutlineToonColour(u32 windowColour);

// ---- form-change animation of a member's models
enum : u16 { kAnimRising = 0x20, kAnimSinking = 0x40, kAnimShrinking = 0x200, kAnimGrowing = 0x400 };
struct MenuAnimPair {
    s32 model = -1;
    s32 menuModel = -1;
    u16 flags = 0;
    u8 order = kNoOrder;
};
MenuAnimPair* mssAnimPairs();
void mssBindAnimPairs(const MenuModelRecord records[5]);
void mssSetPairModels(MenuAnimPair* pair, s32 model, s32 menuModel);
void mssSetAnimFlags(MenuAnimPair* pair, u64 oldConditions, u64 newConditions);
void mssAnimatePair(MenuAnimPair* pair);
void mssShowWeaponModels(bool hide, u32 order);

}  // namespace world
