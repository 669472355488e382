#include <gtest/gtest.h>

#include "core/NodeMap.h"
#include "tests/core/InternalErrorCatcher.h"

using Testing::InternalErrorReport;
using Testing::InternalErrorText;
using Utils::TMappedNode;
using Utils::TNodeMap;

TEST(NodeMap, IdentifiersCountFromOneAndRestartAfterClear)
{
    TNodeMap map;
    TMappedNode& first = map.AddMappedNode(7);
    TMappedNode& second = map.AddMappedNode(8);
    EXPECT_EQ(first.GetID(), 1);
    EXPECT_EQ(second.GetID(), 2);
    EXPECT_EQ(second.GetType(), 8);

    // Properties set through the returned reference are those of the stored node.
    first.SetIntProperty("TAB_INDEX", 4);
    EXPECT_EQ(map.GetMappedNode(1).GetIntProperty("TAB_INDEX"), 4);
    for (int i = 0; i < 50; ++i)
        map.AddMappedNode(0);
    EXPECT_EQ(&map.GetMappedNode(1), &first);

    map.Clear();
    EXPECT_EQ(map.AddMappedNode(3).GetID(), 1);
    EXPECT_FALSE(map.GetMappedNode(1).HasProperty("TAB_INDEX"));
}

TEST(NodeMap, UnknownNodeIsAnInternalError)
{
    TNodeMap map;
    map.AddMappedNode(0);
    const std::string report = InternalErrorReport([&] { map.GetMappedNode(2); });
    EXPECT_EQ(report.substr(0, report.find('\n', report.find('\n') + 1)),
              "Invariant test failed: it!=MMappedNodes.end()\nThere is no mapped node with ID='2'.");
    EXPECT_NE(report.find("Function=TNodeMapImpl::GetMappedNode in file NodeMap.cpp"), std::string::npos);
}

TEST(MappedNode, ANameHoldsOneKindOfProperty)
{
    TMappedNode node(5, 2);
    int object = 0;
    EXPECT_FALSE(node.HasProperty("INDEX"));
    node.SetIntProperty("INDEX", 3);
    node.SetIntProperty("INDEX", 4);
    EXPECT_EQ(node.GetIntProperty("INDEX"), 4);

    node.SetPointerProperty("INDEX", &object);
    EXPECT_TRUE(node.HasProperty("INDEX"));
    EXPECT_EQ(node.GetPointerProperty("INDEX"), &object);
    EXPECT_EQ(InternalErrorText([&] { node.GetIntProperty("INDEX"); }), "There is no int property with ID='INDEX'.");

    node.SetIntProperty("INDEX", 9);
    const std::string report = InternalErrorReport([&] { node.GetPointerProperty("INDEX"); });
    EXPECT_EQ(report.substr(0, report.find('\n', report.find('\n') + 1)),
              "Invariant test failed: PointerIt!=MPointerValueMap.end()\nThere is no pointer property with ID='INDEX'.");
    EXPECT_NE(report.find("Function=TMappedNodeImpl::GetPointerProperty"), std::string::npos);
    EXPECT_NE(InternalErrorReport([&] { node.GetIntProperty("index"); }).find("IntIt!=MIntValueMap.end()"),
              std::string::npos);
}

TEST(MappedNode, CopiesAreDeep)
{
    TNodeMap map;
    TMappedNode& stored = map.AddMappedNode(1);
    stored.SetIntProperty("TYPE", 1);
    TMappedNode copy(stored);
    copy.SetIntProperty("TYPE", 2);
    copy.SetIntProperty("DATASET_ID", 6);
    EXPECT_EQ(map.GetMappedNode(1).GetIntProperty("TYPE"), 1);
    EXPECT_FALSE(map.GetMappedNode(1).HasProperty("DATASET_ID"));

    TMappedNode assigned(9, 9);
    assigned = copy;
    copy.SetIntProperty("TYPE", 3);
    EXPECT_EQ(assigned.GetID(), 1);
    EXPECT_EQ(assigned.GetIntProperty("TYPE"), 2);
}
