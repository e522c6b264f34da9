/*
 * Tests how ListenerList defers changes during delivery: Add, Remove and KeepListed made between
 * BeginDelivery and EndDelivery leave Items unchanged until the outermost EndDelivery applies
 * them.
 */
#include "Data/ListenerList.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<int> Items(ListenerList<int>& list)
{
    return list.Items();
}
}

TEST(ListenerList, PendingAdditionsMergeInOrderIntoAnUnorderedList)
{
    ListenerList<int> list;
    for (int item : {5, 1, 9})
        list.Add(item);
    list.BeginDelivery();
    for (int item : {3, 0, 7, 10})
        list.Add(item);
    EXPECT_EQ(Items(list), (std::vector<int>{5, 1, 9}));
    list.EndDelivery();
    // Pending items keep their insertion order and merge with the held list front by front, the
    // smaller going first: 3 and 0 precede 5, then 1, then 7 before 9, and 10 comes last.
    EXPECT_EQ(Items(list), (std::vector<int>{3, 0, 5, 1, 7, 9, 10}));
}

TEST(ListenerList, ChangesWaitForTheOutermostDelivery)
{
    ListenerList<int> list;
    list.Add(1);
    list.Add(2);
    list.BeginDelivery();
    list.BeginDelivery();
    list.Remove(1);
    list.Add(3);
    list.EndDelivery();
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));
    // The removal stays pending until the second EndDelivery, because the nesting is still open.
    EXPECT_TRUE(list.IsRemovalPending(1));
    list.EndDelivery();
    EXPECT_EQ(Items(list), (std::vector<int>{2, 3}));
    EXPECT_FALSE(list.IsDelivering());
}

TEST(ListenerList, KeepListedCancelsAPendingRemoval)
{
    ListenerList<int> list;
    list.Add(1);
    list.BeginDelivery();
    list.Remove(1);
    list.KeepListed(1);
    list.EndDelivery();
    EXPECT_EQ(Items(list), (std::vector<int>{1}));
}
