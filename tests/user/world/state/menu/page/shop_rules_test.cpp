// The shop's rules: the bulk price in single precision, what can be bought against money and
// the 99 limit, the goods order, the sell list, the shop table and the money limits.
#include <gtest/gtest.h>

#include <vector>

#include "tests/user/world/state/menu/page/equip_shop_fixture.h"
#include "tools/menu/menu_data_writer.h"
#include "user/rules/money/money.h"
#include "user/world/state/user/menu/page/shop/shop_rules.h"
#include "user/world/state/user/menu/page/shop/shop_table.h"

namespace {

using namespace equiptest;

TEST(ShopBulkPrice, DiscountsBySinglePrecisionPercentages)
{
    const struct {
        s64 total;
        s32 quantity;
        s64 price;
    } rows[] = {
        {0, 10, 0},       {-40, 5, 0},     {300, 3, 300},   {100, 1, 100},    {400, 4, 380},
        {900, 9, 855},    {1000, 10, 920}, {1400, 14, 1288}, {1000, 15, 910},  // a double reading gives 909
        {1000, 20, 900},  // a double reading gives 899
        {1000, 25, 890},  {1000, 30, 880}, {1000, 65, 810},  {1000, 69, 810},  {1000, 70, 800},
        {9900, 99, 7920},
        // Beyond 2^24 the float total is rounded: an integer reading gives 15434852.
        {16777014, 10, 15434853},
        // A total whose product passes 32 bits keeps its value.
        {99 * 9999999LL, 99, 791999938},
    };
    for (const auto& r : rows) EXPECT_EQ(world::mssBulkPrice(r.total, r.quantity), r.price) << r.total << " x" << r.quantity;
}

// The lowest total that is charged at all is 1: an item of price 1 costs 1, alone or three at
// once.
TEST(ShopBulkPrice, ATotalOfOneIsCharged)
{
    EXPECT_EQ(world::mssBulkPrice(1, 1), 1);
    EXPECT_EQ(world::mssBulkPrice(3, 3), 3);
}

TEST(ShopCanBuy, MoneyForTheBulkPriceAndAtMost99InTheBag)
{
    const struct {
        u32 price;
        s32 quantity;
        u32 money;
        s32 held;
        bool can;
    } rows[] = {
        {100, 10, 920, 0, true},   {100, 10, 919, 0, false},  // the discounted price counts
        {100, 3, 300, 0, true},    {100, 3, 299, 0, false},   {100, 10, 5000, 89, true},
        {100, 10, 5000, 90, false}, {100, 1, 5000, 99, false}, {100, 99, 7920, 0, true},
        {100, 100, 100000, 0, false}, {0, 5, 0, 0, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(world::mssCanBuy(r.price, r.quantity, r.money, r.held), r.can)
            << r.price << " x" << r.quantity << " money " << r.money << " held " << r.held;
}

TEST(ShopGoods, RealItemsMoveUpKeepingTheirOrder)
{
    s32 goods[world::kShopGoods] = {0, 5000, 6001, -3, 5001, 4999, 7101, 0, 0, 8001, 0, 0, 0, 0, 0, 5002};
    world::mssReorderGoods(goods);
    const s32 expected[world::kShopGoods] = {6001, 5001, 7101, 8001, 5002, 4999, 0, 0, 0, -3, 0, 0, 0, 0, 0, 5000};
    for (u32 i = 0; i < world::kShopGoods; ++i) EXPECT_EQ(goods[i], expected[i]) << i;
    EXPECT_EQ(world::mssCountGoods(goods), 5u);
}

TEST(ShopMoney, MovesHeldWithinZeroAndTheMaximum)
{
    const struct {
        u32 money;
        s32 amount;
        u32 afterSub, afterAdd;
    } rows[] = {
        {1000, 920, 80, 1920},
        {500, 920, 0, 1420},
        {9999000, -2000, kMurnelMax, 9997000},
        {0, -5, 5, 0},
        {kMurnelMax, 1, kMurnelMax - 1, kMurnelMax},
        {7, 0x7FFFFFFF, 0, kMurnelMax},
    };
    for (const auto& r : rows) {
        u32 money = r.money;
        EXPECT_EQ(subMurnelClamped(&money, r.amount), static_cast<s32>(r.afterSub)) << r.money << " - " << r.amount;
        EXPECT_EQ(money, r.afterSub);
        money = r.money;
        addMurnelClamped(&money, r.amount);
        EXPECT_EQ(money, r.afterAdd) << r.money << " + " << r.amount;
    }
}

TEST(ShopTable, RecordsAreReadFieldByFieldAndBoundedByTheFile)
{
    menutool::ShopDesc a, b;
    a.label = "weapon shop";
    a.nameMessage = 60001;
    a.secondMessage = -7;
    a.goods = {6001, 0, 7101};
    a.filler = 0xEE;
    b.label = std::string(40, 'x');  // cut to 31 characters
    b.nameMessage = 60002;
    b.goods = std::vector<s32>(16, 5001);
    std::vector<u8> bytes = menutool::WriteShopTable({a, b});
    ASSERT_EQ(bytes.size(), 248u);
    bytes.push_back(0x55);  // a trailing partial record is not a record
    world::ShopTable table;
    table.setBytes(bytes.data(), static_cast<u32>(bytes.size()));
    ASSERT_EQ(table.count(), 2u);
    const world::ShopRecord r0 = table.record(0), r1 = table.record(1);
    EXPECT_STREQ(r0.label, "weapon shop");
    EXPECT_EQ(r0.nameMessage, 60001);
    EXPECT_EQ(r0.secondMessage, -7);
    EXPECT_EQ(r0.unused40[19], 0xEE);
    EXPECT_EQ(r0.goods[0], 6001);
    EXPECT_EQ(r0.goods[1], 0);
    EXPECT_EQ(r0.goods[2], 7101);
    EXPECT_EQ(r0.goods[15], 0);
    EXPECT_EQ(std::string(r1.label), std::string(31, 'x'));
    EXPECT_EQ(r1.nameMessage, 60002);
    EXPECT_EQ(r1.goods[15], 5001);
    EXPECT_DEATH(table.record(2), "shop 2 is past the 2 records of /MENU/morvo_shop.bbd");
    // A label that fills all 32 bytes still ends within them.
    std::vector<u8> full(124, 'y');
    EXPECT_EQ(std::string(world::mssParseShopRecord(full.data()).label), std::string(31, 'y'));
}

class ShopSellListTest : public EquipShopTest {};

TEST_F(ShopSellListTest, BagEntriesWithASellPriceInBagOrder)
{
    bag().add(kPotion, 5);
    bag().add(kEther, 2);  // no sell price
    bag().add(kSword, 1);
    bag().add(kTent, 3);
    bag().addImportant(9001, 1);  // important items are not offered
    world::SellList list;
    world::mssBuildSellList(bag(), &list);
    ASSERT_EQ(list.count, 3u);
    EXPECT_EQ(list.entries[0], 0);
    EXPECT_EQ(list.entries[1], 2);
    EXPECT_EQ(list.entries[2], 3);
    EXPECT_EQ(world::mssSellPrice(kTent), 100u);
    EXPECT_EQ(world::mssBuyPrice(kEther), 300u);
    // An empty bag gives an empty list.
    bag().clear();
    world::mssBuildSellList(bag(), &list);
    EXPECT_EQ(list.count, 0u);
}

TEST_F(ShopSellListTest, ABagItemWithoutARecordIsFatal)
{
    bag().add(kPotion, 1);
    bag().m_normal.entries[0].id = 5999;
    world::SellList list;
    EXPECT_DEATH(world::mssBuildSellList(bag(), &list), "Miss! Not Find Out. ID: 5999");
}

TEST_F(ShopSellListTest, CanBuyReadsTheItemTableTheMoneyAndTheBag)
{
    gpGetGameParameter()->setMurnel(920);
    EXPECT_TRUE(world::mssCanBuy(kPotion, 10));
    EXPECT_FALSE(world::mssCanBuy(kPotion, 11));
    bag().add(kPotion, 95);
    EXPECT_TRUE(world::mssCanBuy(kPotion, 4));
    EXPECT_FALSE(world::mssCanBuy(kPotion, 5));
}

}  // namespace
