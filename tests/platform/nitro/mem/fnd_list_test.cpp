/*
 * Tests an intrusive doubly linked list, whose links live inside the elements at a byte offset
 * stored in the list. Neighbour pointers refer to whole elements, and the offset leads from an
 * element to its link, so one Item can be in two lists through two links. FndInitList must set the
 * offset before other calls use the list. The fixture's expectList compares walks in both
 * directions, the count and the outer links with an expected order, and a random run checks the
 * list against std::list.
 */
#include "platform/nitro/mem/fnd_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstddef>
#include <list>
#include <random>
#include <vector>

namespace {

// An element that can sit in two lists at once, through links at different offsets.
struct Item {
    int value = 0;
    FndLink first = {};
    // Keeps the two links well apart, so using the wrong offset would not go unnoticed.
    double pad = 0;
    FndLink second = {};
};

// Collects the values from head to tail. A null element asks for the head, and the walk ends when
// no next element is left.
std::vector<int> forward(const FndList& list)
{
    std::vector<int> out;
    for (void* p = FndGetNextListObject(&list, nullptr); p; p = FndGetNextListObject(&list, p))
        out.push_back(static_cast<Item*>(p)->value);
    return out;
}

// Collects the values from tail to head; here a null element asks for the tail. It follows the
// prev links, which a forward walk would not test.
std::vector<int> backward(const FndList& list)
{
    std::vector<int> out;
    for (void* p = FndGetPrevListObject(&list, nullptr); p; p = FndGetPrevListObject(&list, p))
        out.push_back(static_cast<Item*>(p)->value);
    return out;
}

class FndListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The value equals the index, so expected orders can be written as indices.
        for (int i = 0; i < 6; ++i) items[i].value = i;
        FndInitList(&list, offsetof(Item, first));
    }

    // Walks both ways agree, the count matches and the ends have null outer links.
    void expectList(const std::vector<int>& values)
    {
        EXPECT_EQ(forward(list), values);
        std::vector<int> reversed(values.rbegin(), values.rend());
        EXPECT_EQ(backward(list), reversed);
        EXPECT_EQ(list.numObjects, values.size());
        if (values.empty()) {
            EXPECT_EQ(list.headObject, nullptr);
            EXPECT_EQ(list.tailObject, nullptr);
        } else {
            // The first element must have no predecessor and the last no successor, or a walk
            // would run past the end.
            EXPECT_EQ(FndGetListLink(&list, list.headObject)->prevObject, nullptr);
            EXPECT_EQ(FndGetListLink(&list, list.tailObject)->nextObject, nullptr);
        }
    }

    Item items[6];
    FndList list;
};

TEST_F(FndListTest, InitZeroesTheHeadAndKeepsTheOffset)
{
    FndList dirty;
    // Filling the list with junk first shows that initialisation writes these fields itself and
    // does not rely on zeroed memory.
    std::memset(&dirty, 0xAB, sizeof dirty);
    FndInitList(&dirty, offsetof(Item, second));
    EXPECT_EQ(dirty.headObject, nullptr);
    EXPECT_EQ(dirty.tailObject, nullptr);
    EXPECT_EQ(dirty.numObjects, 0);
    EXPECT_EQ(dirty.offset, offsetof(Item, second));
}

TEST_F(FndListTest, AppendAndPrependBuildTheOrder)
{
    FndPrependListObject(&list, &items[1]);  // into an empty list: both ends
    EXPECT_EQ(list.headObject, &items[1]);
    EXPECT_EQ(list.tailObject, &items[1]);
    FndAppendListObject(&list, &items[2]);
    FndPrependListObject(&list, &items[0]);
    FndAppendListObject(&list, &items[3]);
    expectList({0, 1, 2, 3});
}

TEST_F(FndListTest, RemovalAtEachPlace)
{
    for (int i = 0; i < 5; ++i) FndAppendListObject(&list, &items[i]);
    // Takes the middle first, then the head, then the tail, and finally empties the list, so each
    // way of relinking the neighbours is used.
    FndRemoveListObject(&list, &items[2]);
    expectList({0, 1, 3, 4});
    // Removal clears the link of the element it takes out.
    EXPECT_EQ(items[2].first.prevObject, nullptr);
    EXPECT_EQ(items[2].first.nextObject, nullptr);
    FndRemoveListObject(&list, &items[0]);
    expectList({1, 3, 4});
    FndRemoveListObject(&list, &items[4]);
    expectList({1, 3});
    FndRemoveListObject(&list, &items[1]);
    FndRemoveListObject(&list, &items[3]);
    expectList({});
}

TEST_F(FndListTest, RemovingAnElementThatIsNotListedIsIgnored)
{
    FndAppendListObject(&list, &items[0]);
    FndAppendListObject(&list, &items[1]);
    // Its link holds stale values that removal must not follow or clear.
    items[5].first.prevObject = &items[0];
    // The link looks like that of an element between items 0 and 1, so a non-null link is no proof
    // of membership.
    items[5].first.nextObject = &items[1];
    FndRemoveListObject(&list, &items[5]);
    expectList({0, 1});
    EXPECT_EQ(items[5].first.prevObject, &items[0]);
    EXPECT_EQ(items[5].first.nextObject, &items[1]);

    FndList empty;
    FndInitList(&empty, offsetof(Item, first));
    // Item 0 is in the other list through the same link, so removing it from an empty list must
    // not disturb it there.
    FndRemoveListObject(&empty, &items[0]);
    EXPECT_EQ(empty.numObjects, 0);
    expectList({0, 1});
}

TEST_F(FndListTest, ElementInTwoListsMovesIndependently)
{
    FndList other;
    FndInitList(&other, offsetof(Item, second));
    for (int i = 0; i < 3; ++i) {
        FndAppendListObject(&list, &items[i]);
        // Prepending gives the second list the order 2, 1, 0, opposite to the first.
        FndPrependListObject(&other, &items[i]);
    }
    // Clears just the link at the second offset, so the first list keeps item 1.
    FndRemoveListObject(&other, &items[1]);
    expectList({0, 1, 2});
    EXPECT_EQ(forward(other), (std::vector<int>{2, 0}));
}

TEST_F(FndListTest, NeighbourQueriesOnAnEmptyListGiveNull)
{
    // Stale links must not be followed when the list has no elements.
    items[0].first.nextObject = &items[1];
    items[0].first.prevObject = &items[1];
    EXPECT_EQ(FndGetNextListObject(&list, &items[0]), nullptr);
    EXPECT_EQ(FndGetPrevListObject(&list, &items[0]), nullptr);
    EXPECT_EQ(FndGetNextListObject(&list, nullptr), nullptr);
    EXPECT_EQ(FndGetPrevListObject(&list, nullptr), nullptr);
}

TEST_F(FndListTest, RandomOperationsMatchAModel)
{
    // The fixed seed makes a failing step number repeatable.
    std::mt19937 rng(1234);
    std::list<int> model;
    for (int step = 0; step < 2000; ++step) {
        Item* item = &items[rng() % 6];
        // Membership is read from the model, not from the list under test.
        const bool listed = std::find(model.begin(), model.end(), item->value) != model.end();
        switch (rng() % 3) {
        case 0:
            // An element has one link per list, so one already listed is not inserted again.
            if (!listed) {
                FndAppendListObject(&list, item);
                model.push_back(item->value);
            }
            break;
        case 1:
            if (!listed) {
                FndPrependListObject(&list, item);
                model.push_front(item->value);
            }
            break;
        default:
            // Removal is tried even for unlisted elements and must then do nothing, as
            // model.remove does for a missing value.
            FndRemoveListObject(&list, item);
            model.remove(item->value);
            break;
        }
        ASSERT_EQ(forward(list), std::vector<int>(model.begin(), model.end())) << step;
        ASSERT_EQ(list.numObjects, model.size());
    }
    // The steps above check forward order and count; this adds the backward walk and the outer
    // links.
    expectList(std::vector<int>(model.begin(), model.end()));
}

}  // namespace
