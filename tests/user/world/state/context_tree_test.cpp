// The context tree: registration, depth-first search by name, the menu node's switches,
// item permissions and item-use decision, and the vehicle node.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/tables/tables_writer.h"
#include "user/common/ability/ability_data.h"
#include "user/item/data/item_manager.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/state/wsc_vehicle.h"

namespace {

using namespace world;

// The tree the world part builds.
struct Tree {
    // Builds two levels: six nodes under the root and three more under "event". The checks are
    // EXPECT because ASSERT cannot be used in a constructor.
    Tree()
    {
        // The order counts for searches: "event" comes first, so its whole subtree is visited
        // before "menu".
        for (auto [node, name] : {std::pair<WorldStateContextNode*, const char*>{&event, "event"}, {&debug, "debug"},
                                  {&sound, "sound"}, {&encount, "encount"}, {&menu, "menu"}, {&vehicle, "vehicle"}})
            EXPECT_EQ(root.wscRegisterNode(node, name), 0);
        event.wscRegisterNode(&sprites, "wsces");
        event.wscRegisterNode(&jump, "wscmj");
        event.wscRegisterNode(&bg, "wscbg");
    }
    WorldStateContext root;
    WSCEvent event;
    WSCDebug debug;
    WSCSound sound;
    WSCEncount encount;
    WSCMenu menu;
    WSCVehicle vehicle;
    WSCEventSprite sprites;
    WSCMapJump jump;
    WSCBg bg;
};

TEST(ContextTree, FindsNodesDepthFirstFromAnyNode)
{
    Tree t;
    EXPECT_EQ(t.root.wscFindNode("menu"), &t.menu);
    EXPECT_EQ(t.root.wscFindNode("wscmj"), &t.jump);
    EXPECT_EQ(t.root.wscFindNode("wscbg"), &t.bg);
    EXPECT_EQ(t.event.wscFindNode("wsces"), &t.sprites);
    // The search only goes down from the node it is called on, so a sibling of "event" is not
    // found.
    EXPECT_EQ(t.event.wscFindNode("vehicle"), nullptr);
    EXPECT_EQ(t.root.wscFindNode("nothing"), nullptr);

    // A grandchild named like a later child is met first: the search is depth first.
    WSCDebug shadow;
    // Puts a second "menu" three levels down, below "event" and "wsces". It is found before the
    // root's own child because the branch of "event" is searched to its end first.
    t.sprites.wscRegisterNode(&shadow, "menu");
    EXPECT_EQ(t.root.wscFindNode("menu"), &shadow);
    t.sprites.wscRemoveNode("menu");
    // Removing a node also clears its name.
    EXPECT_STREQ(shadow.wscGetName(), "");
    EXPECT_EQ(t.root.wscFindNode("menu"), &t.menu);
}

TEST(ContextTree, SevenCharacterNamesMatchAndLongerNeverDo)
{
    WorldStateContext root;
    WSCDebug node;
    // Seven characters is the longest name accepted; registering eight stops the program.
    root.wscRegisterNode(&node, "abcdefg");
    EXPECT_EQ(root.wscFindNode("abcdefg"), &node);
    // Looking up a name that is too long is harmless and finds nothing, unlike registering one. A
    // shorter prefix does not match either.
    EXPECT_EQ(root.wscFindNode("abcdefgh"), nullptr);
    EXPECT_EQ(root.wscFindNode("abcdef"), nullptr);
    EXPECT_EXIT(root.wscRegisterNode(&node, "abcdefgh"), ::testing::ExitedWithCode(1), "node_name too long");
    EXPECT_EXIT(root.wscRegisterNode(nullptr, "a"), ::testing::ExitedWithCode(1), "Pointer must not be NULL \\(node\\)");
    EXPECT_EXIT(root.wscRemoveNode(nullptr), ::testing::ExitedWithCode(1), "Pointer must not be NULL \\(node_name\\)");
}

TEST(ContextTree, NinthChildIsRefusedAndRemovalFreesTheSlot)
{
    WorldStateContext root;
    WSCDebug nodes[9];
    for (int i = 0; i < 8; ++i) EXPECT_EQ(root.wscRegisterNode(&nodes[i], ("n" + std::to_string(i)).c_str()), 0);
    // A node has eight child slots. With all of them taken, registering returns 1 instead of 0 and
    // leaves the refused node without a name.
    EXPECT_EQ(root.wscRegisterNode(&nodes[8], "n8"), 1);
    EXPECT_STREQ(nodes[8].wscGetName(), "");
    EXPECT_EQ(root.wscFindNode("n8"), nullptr);
    root.wscRemoveNode("n3");
    EXPECT_EQ(root.wscRegisterNode(&nodes[8], "n8"), 0);
    // The new node takes slot 3, which "n3" left. Had the later children moved down to close the
    // gap, it would be at index 7.
    EXPECT_EQ(root.wscGetChild(3), &nodes[8]);
}

TEST(MenuNode, SwitchesAndShortcuts)
{
    Tree t;
    // The shortcuts take any tree and look up its "menu" node. The save switch is sub-menu 8, and
    // each switch leaves the other alone.
    wscDisableSave(&t.root);
    wscDisableSubMenu7(&t.root);
    EXPECT_TRUE(t.menu.isSubMenuDisabled(8));
    EXPECT_TRUE(t.menu.isSubMenuDisabled(7));
    EXPECT_FALSE(t.menu.isSubMenuDisabled(6));
    wscEnableSave(&t.root);
    EXPECT_FALSE(t.menu.isSubMenuDisabled(8));
    EXPECT_TRUE(t.menu.isSubMenuDisabled(7));
    wscEnableSubMenu7(&t.root);
    EXPECT_FALSE(t.menu.isSubMenuDisabled(7));
    EXPECT_FALSE(t.menu.isSubMenuDisabled(8));
    WorldStateContext bare;
    wscDisableSave(&bare);  // no "menu" node: nothing happens
    // Valid indexes are 0 to 15; 16 and -1 both stop the program.
    EXPECT_EXIT(t.menu.isSubMenuDisabled(16), ::testing::ExitedWithCode(1), "Failed break index >= 0 && WSC_SUBMENUS > index");
    EXPECT_EXIT(t.menu.setSubMenuDisabled(-1, true), ::testing::ExitedWithCode(1), "Failed break");

    t.menu.saveArea = 1;
    t.menu.mode = 3;
    t.menu.setItemPermission(5, 1);
    // reset(false) clears the mode and the item permissions but keeps the save area; reset(true),
    // further down, clears that too.
    t.menu.reset(false);
    EXPECT_EQ(t.menu.saveArea, 1);
    EXPECT_EQ(t.menu.mode, 0u);
    EXPECT_EQ(t.menu.itemPermissionCount(), 0u);
    EXPECT_FALSE(t.menu.isSubMenuDisabled(7));
    t.menu.reset(true);
    EXPECT_EQ(t.menu.saveArea, 0);
}

TEST(MenuNode, ItemPermissionsOverwriteRemoveAndOverflow)
{
    WSCMenu menu;
    menu.setItemPermission(10, 1);
    menu.setItemPermission(20, 2);
    menu.setItemPermission(30, 1);
    // Item 20 is already listed, so its value is replaced and the count stays at 3.
    menu.setItemPermission(20, 1);
    EXPECT_EQ(menu.itemPermissionCount(), 3u);
    EXPECT_EQ(menu.getItemPermission(20), 1u);
    menu.setItemPermission(20, 2);
    // Removes the middle one of three pairs, to show that the pairs on both sides of it keep their
    // values.
    menu.removeItemPermission(20);
    EXPECT_EQ(menu.itemPermissionCount(), 2u);
    EXPECT_EQ(menu.getItemPermission(10), 1u);
    EXPECT_EQ(menu.getItemPermission(30), 1u);
    // 0 is the answer for an item that is not listed.
    EXPECT_EQ(menu.getItemPermission(20), 0u);
    // Two pairs are left, so this adds the 14 items from 100 to 113 to reach the limit of 16.
    for (u32 item = 100; menu.itemPermissionCount() < 16; ++item) menu.setItemPermission(item, 2);
    // With 16 pairs an item already listed is still overwritten; only a 17th pair is refused.
    menu.setItemPermission(10, 2);
    EXPECT_EQ(menu.getItemPermission(10), 2u);
    EXPECT_EXIT(menu.setItemPermission(999, 1), ::testing::ExitedWithCode(1), "vector size over.");
}

// Writes small item, ability and magic files and loads the process-wide managers from them, so
// that canUseItem() has known entries to decide on.
class ItemUseTest : public orvtest::ScratchDataTreeTest {
protected:
    void SetUp() override
    {
        ScratchDataTreeTest::SetUp();
        auto item = [](s16 id, u16 flags) {
            orvtool::ItemDesc d;
            d.id = id;
            d.flags = flags;
            return d;
        };
        std::vector<orvtool::ItemDesc> categories[4];
        // Bit 2 is the field-menu bit and bit 3 the one for menu mode 0. Item 4 has both, to show
        // which one wins.
        categories[0] = {item(1, 0), item(2, 1u << 2), item(3, 1u << 3), item(4, (1u << 3) | (1u << 2))};
        put("item_parameter.pak.lz", orvtool::WriteItemFile(categories));
        orvtool::AbilityDesc ability;
        ability.id = 1;
        orvtool::MagicDesc fieldSpell, battleSpell;
        fieldSpell.id = 501;
        // Bit 5 marks magic for the field and bit 4 magic for battle.
        fieldSpell.flags = 1u << 5;
        battleSpell.id = 502;
        battleSpell.flags = 1u << 4;
        put("ability.bbd", orvtool::WriteAbilityTable({ability}));
        put("magic_parameter.bbd", orvtool::WriteMagicTable({fieldSpell, battleSpell}));
        // The managers read the files here, so all three must have been written by now.
        ItemManager::instance().load();
        common::AbilityData::instance().load();
    }
    void TearDown() override
    {
        // The managers outlive the test, so their tables are dropped to keep them from showing up
        // in later tests.
        ItemManager::instance().unload();
        common::AbilityData::instance().unload();
        ScratchDataTreeTest::TearDown();
    }
};

TEST_F(ItemUseTest, DecisionTable)
{
    WSCMenu menu;
    struct Case {
        u32 id;
        u32 permission;
        u32 mode;
        bool usable;
    };
    // The rows give the order of the decision: the id must exist, then a permission of 1 or 2
    // settles it, and only without one do the flags and the mode count. Item 777 fails at the
    // first step despite its permission, while item 1 passes at the second despite its flags.
    const Case cases[] = {
        {1, 0, 0, false},   // no field-menu bit
        {2, 0, 0, true},    // field-menu bit
        {3, 0, 0, true},    // menu-mode-0 bit in mode 0
        {3, 0, 1, false},   // ... and in another mode
        {4, 0, 2, false},   // the mode bit wins over the field-menu bit
        {1, 1, 0, true},    // allowed by permission
        {2, 2, 0, false},   // forbidden by permission
        {501, 0, 3, true},  // field magic
        {502, 0, 0, false}, // battle-only magic
        {777, 1, 0, false}, // neither item nor magic, even with a permission
    };
    for (const Case& c : cases) {
        // Drops the previous row's permission. It also sets the mode to 0, so the row's own mode
        // must be set after it.
        menu.reset(true);
        menu.mode = c.mode;
        if (c.permission) menu.setItemPermission(c.id, c.permission);
        EXPECT_EQ(menu.canUseItem(c.id), c.usable) << "id " << c.id << " permission " << c.permission << " mode " << c.mode;
    }
}

TEST(VehicleNode, ResetStayingMapsAndChecks)
{
    WSCVehicle vehicle;
    const s32 rotation[3] = {1, 2, 3};
    vehicle.wscSetVehicleType(2);
    vehicle.wscSetVehiclePosition(5, FixedVec3{7, 8, 9});
    vehicle.wscSetVehicleRotation(5, rotation);
    vehicle.wscSetVehicleStayingMap(2, 0);
    vehicle.wscSetMoonShipFirstPosition(FixedVec3{1, 1, 1});
    vehicle.wscSetParkedPosition(FixedVec3{});
    // Resets the staying maps, the moon ship's first position and the parked position. The vehicle
    // type, positions and rotations keep what was set above.
    vehicle.wscResetVehicles();
    EXPECT_EQ(vehicle.wscGetVehicleType(), 2);
    // After a reset type 2 stays on map 1 and the others on map 0. It was put on map 0 above so
    // that the change shows.
    const s32 maps[6] = {0, 0, 1, 0, 0, 0};
    for (s32 type = 0; type < 6; ++type) EXPECT_EQ(vehicle.wscVehicleStayingMap(type), maps[type]);
    EXPECT_EQ(vehicle.wscGetVehiclePosition(5).z, 9);
    EXPECT_EQ(vehicle.wscGetVehicleRotation(5)[2], 3);
    FixedVec3 p;
    vehicle.wscGetMoonShipFirstPosition(&p);
    EXPECT_EQ(p.x, 0);
    vehicle.wscGetParkedPosition(&p);
    EXPECT_EQ(p.x, -1071 * 4096);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, -790 * 4096);
    // Vehicle types run from 0 to 5, so 6 is the first one refused.
    EXPECT_EXIT(vehicle.wscGetVehicleObject(6), ::testing::ExitedWithCode(1), "invalid vtype");
    EXPECT_EXIT(vehicle.wscSetVehicleStayingMap(0, 3), ::testing::ExitedWithCode(1), "Failed assertion");

    struct NameCase {
        const char* name;
        s32 map;
    };
    // In these cases the result is the second digit after the "f" if it is 0 to 2, so "f12_3"
    // gives 2. A 3, a missing second digit or another first letter gives -1.
    for (const NameCase& c : {NameCase{"f01_00", 1}, NameCase{"f00", 0}, NameCase{"f2", -1}, NameCase{"f12_3", 2},
                              NameCase{"f03_00", -1}, NameCase{"t01_00", -1}, NameCase{"", -1}})
        EXPECT_EQ(WSCVehicle::wscStayingMapOfName(c.name), c.map) << c.name;
}

TEST(MapJumpNode, AttributeStackHoldsFour)
{
    WSCMapJump jump;
    for (const char* name : {"door", "stair", "hole", "warp"}) EXPECT_TRUE(jump.wscPushAttribute(name));
    // A full stack refuses the new name and keeps the four it has, so the pop below still returns
    // "warp", the last one accepted.
    EXPECT_FALSE(jump.wscPushAttribute("fifth"));
    char out[8];
    EXPECT_TRUE(jump.wscPopAttribute(out));
    EXPECT_STREQ(out, "warp");
    jump.wscClearAttributes();
    // Three names were left after the pop, so it is the clearing that makes this one fail.
    EXPECT_FALSE(jump.wscPopAttribute(out));
}

}  // namespace
