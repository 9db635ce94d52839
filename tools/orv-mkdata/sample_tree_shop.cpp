// The town's shop: the shopkeeper's boot logic and talk event, and the shop table.
#include "tools/orv-mkdata/sample_tree_shop.h"

#include "tools/menu/menu_data_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_statecmd.h"

namespace orvtool {
namespace {
// Opcodes the event writes (the script machine's numbering).
enum : u16 {
    kOpEndSection = 5,
    kOpEndSectionIfFlagOn = 6,
    kOpEventStart = 34,
    kOpEventEnd = 35,
    kOpBootCharacter = 40,
    kOpBootShop = 71,
    kOpBindMotion = 267,
};
constexpr u8 kBootAsNpc = 0;
constexpr const char* kShopkeeperMotions = "f_n021";
}  // namespace

void AddShopTownEntries(ScriptAssembler& a, unsigned first)
{
    const u32 boot = a.here();
    // On the day of the town's gift (flag (1, 540), sample_tree_statecmd.h) the shop stays shut:
    // its keeper would stand in the party's reach, and a map event that ends while the field
    // prepares for it hands over to the talk of the character in reach.
    a.op(kOpEndSectionIfFlagOn).u16v(kSampleShopkeeperFlagBank).u16v(kSampleShopkeeperFlag);
    a.op(kOpBootCharacter).u16v(kSampleShopCast).u8v(kBootAsNpc);
    a.op(kOpBindMotion).u16v(kSampleShopCast).str(kShopkeeperMotions);
    a.op(kOpEndSection);
    a.setEntry(first, kSampleShopLogic, ScriptAssembler::kNone, boot, ScriptAssembler::kNone);

    // Talking opens the shop: the menu runs when the event ends. A second, empty event asks
    // for walking again, after the menu's states.
    const u32 talk = a.here();
    a.op(kOpEventStart).u16v(0);
    a.op(kOpBootShop).u8v(kSampleShopNumber).u8v(0);
    a.op(kOpEventEnd).u16v(0);
    a.op(kOpEventStart).u16v(0);
    a.op(kOpEventEnd).u16v(0);
    a.op(kOpEndSection);
    a.setEntry(first + 1, kSampleShopCast, ScriptAssembler::kNone, talk, ScriptAssembler::kNone);
}

void AddShopTownCast(std::vector<CastDesc>& cast)
{
    CastDesc logic;
    logic.model = "n000_00";
    logic.castId = kSampleShopLogic;
    logic.kind = 1;  // map logic: starts when the town loads
    CastDesc keeper;
    keeper.model = "n021";
    keeper.castId = kSampleShopCast;
    keeper.kind = 0;
    for (int i = 0; i < 3; ++i) keeper.position[i] = kSampleShopStart[i];
    cast.push_back(logic);
    cast.push_back(keeper);
}

void AddShopSample(SampleTree& tree)
{
    menutool::ShopDesc shop;
    shop.label = "t00 general store";
    shop.nameMessage = static_cast<s32>(kSampleShopTitle);
    shop.goods = {kSampleTonic, kSampleSword, kSampleHelmet};
    tree.putFile("morvo_shop.bbd", menutool::WriteShopTable({shop}));
}

}  // namespace orvtool
