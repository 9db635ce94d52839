/*
 * Checks the singly and doubly linked lists, whose nodes belong to the caller. The lists only
 * relink nodes and count them, and a node's data pointer leads to its value. Insert takes a run of
 * adjacent array nodes and puts it before a given node, or at the tail when that node is null. The
 * tests compare the order walked from the head with the expected one, and check head, tail, count
 * and cleared links as well.
 */
#include "system/ds/utility/ds_linklist.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Works for both node types, as each has next and data. The cast requires every data pointer to
// lead to an int.
template <typename List>
std::vector<int> Values(const List& list)
{
    std::vector<int> out;
    for (auto* p = list.head(); p != nullptr; p = p->next) out.push_back(*static_cast<int*>(p->data));
    return out;
}

// Node i carries the value i, so a list's values read as its node numbers. The tests declare it
// before the list, so the nodes outlive the list.
struct Fixture {
    int values[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    ds::SLNode sl[8];
    ds::DLNode dl[8];
    Fixture()
    {
        for (int i = 0; i < 8; ++i) sl[i].data = dl[i].data = &values[i];
    }
};

TEST(SLBaseList, InsertRunsAtTheTailBeforeTheHeadAndInTheMiddle)
{
    Fixture f;
    ds::SLBaseList list;
    list.insert(nullptr, &f.sl[0], 2);
    EXPECT_EQ(Values(list), (std::vector<int>{0, 1}));
    // The run goes in front of the old head, so its first node must become the new head.
    list.insert(list.head(), &f.sl[2], 3);
    EXPECT_EQ(list.count(), 5u);
    EXPECT_EQ(list.head(), &f.sl[2]);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4, 0, 1}));
    // Inserting before the tail must leave the tail where it is.
    list.insert(&f.sl[1], &f.sl[5], 1);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 4, 0, 5, 1}));
    EXPECT_EQ(list.tail(), &f.sl[1]);
    list.insert(nullptr, &f.sl[6], 1);
    EXPECT_EQ(list.tail(), &f.sl[6]);
    // A null run and a run of length 0 are both ignored: the count stays at 2 + 3 + 1 + 1 = 7.
    list.insert(nullptr, nullptr, 3);
    list.insert(nullptr, &f.sl[7], 0);
    EXPECT_EQ(list.count(), 7u);
}

TEST(SLBaseList, AtCountsFromTheHead)
{
    Fixture f;
    ds::SLList<int> list;
    list.insert(nullptr, f.sl, 4);
    // Negative positions give the head, while positions past the end give null.
    EXPECT_EQ(list.at(-3), list.head());
    EXPECT_EQ(list.at(0), &f.sl[0]);
    EXPECT_EQ(list.at(3), &f.sl[3]);
    EXPECT_EQ(list.at(4), nullptr);
    EXPECT_EQ(*list.dataAt(2), 2);
    EXPECT_EQ(list.dataAt(9), nullptr);
}

TEST(SLBaseList, EraseMovesHeadAndTailAndIgnoresStrangers)
{
    Fixture f;
    ds::SLBaseList list;
    list.insert(nullptr, f.sl, 3);
    list.erase(&f.sl[2]);  // the tail
    EXPECT_EQ(list.tail(), &f.sl[1]);
    EXPECT_EQ(f.sl[1].next, nullptr);
    EXPECT_EQ(f.sl[2].next, nullptr);
    list.erase(&f.sl[0]);  // the head
    EXPECT_EQ(list.head(), &f.sl[1]);
    EXPECT_EQ(list.count(), 1u);
    testing::internal::CaptureStdout();
    // A node that is not in the list only causes a printed warning; count and links stay as they
    // are.
    list.erase(&f.sl[5]);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning SLBaseList::erase"), std::string::npos);
    EXPECT_EQ(list.count(), 1u);
    list.erase(nullptr);
    list.erase(&f.sl[1]);
    EXPECT_EQ(list.head(), nullptr);
    EXPECT_EQ(list.tail(), nullptr);
    EXPECT_EQ(list.count(), 0u);
}

TEST(SLBaseList, ClearUnlinksEveryNode)
{
    Fixture f;
    ds::SLBaseList list;
    list.insert(nullptr, f.sl, 4);
    list.clear();
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.head(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(f.sl[i].next, nullptr);
}

TEST(SLBaseListDeathTest, InsertBeforeAStrangerStops)
{
    Fixture f;
    ds::SLBaseList list;
    // With an empty list the search for the given node fails at once; the second check makes it
    // walk past two nodes first.
    EXPECT_EXIT(list.insert(&f.sl[3], f.sl, 1), ::testing::ExitedWithCode(1), "ds_linklist.*51.*Not Found Specify Node.");
    list.insert(nullptr, f.sl, 2);
    EXPECT_EXIT(list.insert(&f.sl[3], &f.sl[4], 1), ::testing::ExitedWithCode(1), "Not Found Specify Node.");
}

TEST(DLBaseList, InsertKeepsBothDirections)
{
    Fixture f;
    ds::DLBaseList list;
    list.insert(nullptr, &f.dl[0], 2);
    list.insert(list.head(), &f.dl[2], 2);
    list.insert(&f.dl[1], &f.dl[4], 1);
    list.insert(nullptr, &f.dl[5], 1);
    EXPECT_EQ(Values(list), (std::vector<int>{2, 3, 0, 4, 1, 5}));
    EXPECT_EQ(list.count(), 6u);
    // Walking back from the tail catches a prev link that a forward walk would miss.
    std::vector<int> back;
    for (ds::DLNode* p = list.tail(); p != nullptr; p = p->prev) back.push_back(*static_cast<int*>(p->data));
    EXPECT_EQ(back, (std::vector<int>{5, 1, 4, 0, 3, 2}));
}

TEST(DLBaseList, EraseJoinsTheNeighbours)
{
    Fixture f;
    ds::DLBaseList list;
    list.insert(nullptr, f.dl, 4);
    list.erase(&f.dl[0]);
    list.erase(&f.dl[3]);
    // Head and tail are already gone, so node 1 is now the head and node 2 must end up as both
    // head and tail.
    list.erase(&f.dl[1]);
    EXPECT_EQ(Values(list), (std::vector<int>{2}));
    EXPECT_EQ(list.head(), &f.dl[2]);
    EXPECT_EQ(list.tail(), &f.dl[2]);
    EXPECT_EQ(f.dl[2].prev, nullptr);
    EXPECT_EQ(f.dl[2].next, nullptr);
    EXPECT_EQ(f.dl[1].prev, nullptr);
    list.erase(&f.dl[2]);
    EXPECT_EQ(list.count(), 0u);
    EXPECT_EQ(list.head(), nullptr);
}

TEST(DLBaseListDeathTest, InsertBeforeAStrangerStops)
{
    Fixture f;
    ds::DLBaseList list;
    list.insert(nullptr, f.dl, 2);
    // The pattern pins the file name, the number 194 and the message, in that order.
    EXPECT_EXIT(list.insert(&f.dl[6], &f.dl[4], 1), ::testing::ExitedWithCode(1), "ds_linklist.*194.*Not Found Specify Node.");
}

}  // namespace
