// The town's shopkeeper: the state-changing event commands on the sample tree.
#include "tools/orv-mkdata/sample_tree_statecmd.h"

namespace orvtool {
namespace {
// Opcodes the event writes (the script machine's numbering).
enum : u16 {
    kOpEndSection = 5,
    kOpEndSectionIfFlagOff = 7,
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpMapWarp = 67,
    kOpAddItem = 68,
    kOpBootInn = 113,
    kOpSelectEndWait = 124,
    kOpAddMoney = 140,
};
constexpr u32 kOne = 4096;
constexpr u32 kFacingSouth = 4;
constexpr u32 kOnFoot = 0;
}  // namespace

void AddShopkeeperEntries(ScriptAssembler& a, unsigned entry)
{
    const u32 code = a.here();
    // Without the flag the thread ends at once: a plain visit to the town changes nothing.
    a.op(kOpEndSectionIfFlagOff).u16v(kSampleShopkeeperFlagBank).u16v(kSampleShopkeeperFlag);
    a.op(kOpEventStart).u16v(0);
    a.op(kOpAddItem).u16v(kSampleGiftItem).u8v(kSampleGiftCount);
    a.op(kOpAddMoney).u32v(kSampleGiftMoney).u32v(0).u32v(0);
    a.op(kOpBootInn).u16v(kSampleInnPrice).u32v(0).u32v(0);
    a.op(kOpSelectEndWait);
    const u32 targets[3] = {a.hole(), a.hole(), a.hole()};  // stay, refuse, poor: all go on
    a.u32v(0).u32v(0);
    for (u32 t : targets) a.patch(t, a.here());
    a.op(kOpMapWarp).str(kSampleWarpMap).u32v(kSampleWarpX * kOne).u32v(0).u32v(kSampleWarpZ * kOne);
    a.u32v(kFacingSouth).u32v(kOnFoot).u16v(0);
    a.op(kOpEventEnd).u16v(0);
    a.op(kOpEndSection);
    a.setEntry(entry, kSampleShopkeeperCast, ScriptAssembler::kNone, code, ScriptAssembler::kNone);
}

void AddShopkeeperCast(std::vector<CastDesc>& cast)
{
    CastDesc keeper;
    keeper.model = "n000_00";
    keeper.castId = kSampleShopkeeperCast;
    keeper.kind = 1;  // map logic: its thread starts with the map
    keeper.position[0] = -4;
    keeper.position[2] = 4;
    cast.push_back(keeper);
}

}  // namespace orvtool
