// A potion used from the field menu on the sample tree, by the pad only: X opens the menu,
// decide opens the items page, decide on the potion opens the target screen on the first
// row, where the sample party's only member stands, and decide at once uses the potion on it:
// its HP rises by the potion's 50 and the potion's count falls to 0.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/playthrough/field_steps.h"
#include "tests/support/playthrough/play_session.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/framework/part/part_api.h"
#include "user/item/data/item_bag.h"
#include "user/part/main/company_logo_part.h"
#include "user/part/main/world_part.h"
#include "user/state/param/game_parameter.h"
#include "user/world/state/user/menu/page/item/mss_item.h"
#include "user/world/state/user/menu/ws_menu.h"

namespace {

using playthrough::worldState;

using part::WorldPart;
using playthrough::PlaySession;

constexpr s32 kLogoPart = 1;
constexpr u16 kPotion = orvtool::kSamplePotion;  // 50 HP
constexpr s32 kPotionHp = 50;

// X at 300 opens the menu; decide (B) at 340 opens the items page; decide at 420 on the
// potion (the selected entry) opens the target screen on the member's row; decide at 460
// uses the potion there.
constexpr const char* kScript = R"(
0
300 X
301
340 B
341
420 B
421
460 B
461
)";

TEST(ItemMenuPlaythrough, APotionFromTheFieldMenuHealsAMember)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.parse(kScript, &error)) << error;
    playthrough::SetWorldStateNameSource(worldState);
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 300));
    static const FixedVec3 start = {0, 0, 0};
    static const s32 facing[3] = {0, 0, 0};
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgMapName, reinterpret_cast<uintptr_t>("f01"), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerPosition, reinterpret_cast<uintptr_t>(&start), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgPlayerDirection, reinterpret_cast<uintptr_t>(facing), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgVehicleType, static_cast<uintptr_t>(-1), 0);
    gmSendPartMessage(WorldPart::kPartId, WorldPart::kMsgEncounterMode, 1, 0);  // no battles
    gmRequestPart(WorldPart::kPartId);
    part::CompanyLogoPart::instance().setFinished(true);
    ASSERT_TRUE(session.stepUntilPart(WorldPart::kPartId, 10));
    for (int i = 0; i < 100 && session.worldStateName() != "world move"; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(session.worldStateName(), "world move");

    // A hurt party that carries one potion (the town's talker hands them out).
    ItemBag& bag = *gpGetGameParameter()->getItemBag();
    bag.clear();
    bag.add(kPotion, 1);
    ASSERT_NE(bag.find(kPotion), nullptr);
    constexpr u8 kMemberOrder = 0;  // the sample party's one member stands first
    pl::Player* member = pl::PlayerParty::instance().getMember(kMemberOrder);
    ASSERT_TRUE(member->isActive());
    for (u8 order = 1; order < pl::PlayerParty::kMemberCount; ++order)
        EXPECT_FALSE(pl::PlayerParty::instance().getMember(order)->isActive()) << "order " << int{order};
    pl::CharacterRecord* record = member->getRecord();
    record->hpLevel = record->level;  // no growth when the maximum is recomputed
    record->baseHp = 200;
    member->getHp() = {1, 200};

    // The menu, then the items page with the potion selected.
    ASSERT_LT(session.frame(), 300u);
    ASSERT_TRUE(session.step(305 - session.frame()));
    ASSERT_EQ(session.worldStateName(), "world menu");
    auto* menu = static_cast<world::WSMenu*>(WorldPart::instance().scheduler().wssFindState("world menu"));
    ASSERT_NE(menu, nullptr);
    auto* items = static_cast<world::MSSItem*>(menu->pages().item);
    for (int i = 0; i < 80 && menu->currentPage() != items; ++i) ASSERT_TRUE(session.step(1));
    ASSERT_EQ(menu->currentPage(), items);
    ASSERT_LT(session.frame(), 418u);
    ASSERT_TRUE(session.step(418 - session.frame()));
    EXPECT_EQ(items->phase(), world::MSSItem::kNormalList);
    EXPECT_EQ(items->selected(), 0);

    // Decide on the potion: the target screen, on the first row: the member's.
    ASSERT_TRUE(session.step(438 - session.frame()));
    EXPECT_EQ(items->phase(), world::MSSItem::kTargets);
    EXPECT_EQ(items->chosenMember(), kMemberOrder);
    ASSERT_TRUE(session.step(458 - session.frame()));
    EXPECT_EQ(member->getHp().current, 1);
    EXPECT_EQ(bag.find(kPotion)->count, 1);

    // Decide: the potion is used on the member.
    ASSERT_TRUE(session.step(470 - session.frame()));
    EXPECT_EQ(member->getHp().current, 1 + kPotionHp);
    ASSERT_NE(bag.find(kPotion), nullptr);
    EXPECT_EQ(bag.find(kPotion)->count, 0);
    EXPECT_EQ(items->phase(), world::MSSItem::kTargets);
    // The redrawn screen keeps the member chosen.
    ASSERT_TRUE(session.step(2));
    EXPECT_EQ(items->chosenMember(), kMemberOrder);
}

}  // namespace
