#include "Components/Geometry/alg/mesh/vxGeomDualGraph.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using vxGeom::DualGraph;

std::set<int> asSet(const vx::unordered_set<int>& ids)
{
    return std::set<int>(ids.begin(), ids.end());
}

TEST(vxGeomDualGraph, StartsWithOneLoneVertexPerBoundaryLoop)
{
    DualGraph graph(3);
    EXPECT_EQ(graph.getNumVertices(), 3);
    EXPECT_EQ(graph.getNumComponents(), 3);
    EXPECT_EQ(graph.getCycleCount(), 1);
    EXPECT_FALSE(graph.isChart(2));
    EXPECT_EQ(graph.addVertex(), 3);
    EXPECT_TRUE(graph.isChart(3));
    EXPECT_TRUE(graph.neighbours(3).empty());
}

TEST(vxGeomDualGraph, EdgesMergeComponentsAndCountTheCyclesTheyClose)
{
    struct Step {
        int a, b;
        int components, cycles;
    };
    // Loop vertices 0 and 1, charts 2 to 5: six components to begin with.
    const Step steps[] = {
        {2, 3, 5, 1},  {3, 4, 4, 1},  {4, 2, 4, 2},  // a triangle closes one cycle
        {2, 3, 4, 2},  {3, 2, 4, 2},                 // existing edges, either way round
        {-1, 2, 4, 2}, {2, -1, 4, 2}, {2, 2, 4, 2},  // no vertex, or itself
        {0, 4, 3, 2},                                // a loop vertex joins like a chart
        {5, 3, 2, 2},  {5, 0, 2, 3},
    };
    DualGraph graph(2);
    for (int i = 0; i < 4; ++i)
        graph.addVertex();
    for (const Step& s : steps) {
        graph.addEdge(s.a, s.b);
        EXPECT_EQ(graph.getNumComponents(), s.components) << s.a << "-" << s.b;
        EXPECT_EQ(graph.getCycleCount(), s.cycles) << s.a << "-" << s.b;
    }
    EXPECT_EQ(asSet(graph.neighbours(3)), (std::set<int>{2, 4, 5}));
    EXPECT_EQ(asSet(graph.neighbours(0)), (std::set<int>{4, 5}));
    EXPECT_EQ(asSet(graph.componentOf(1)), (std::set<int>{1}));
    EXPECT_EQ(asSet(graph.componentOf(5)), (std::set<int>{0, 2, 3, 4, 5}));

    // A vertex's edges go from both ends; components and count stay, and
    // an edge added back counts as a cycle, as it joins one component.
    graph.clearNeighbours(3);
    EXPECT_TRUE(graph.neighbours(3).empty());
    EXPECT_EQ(asSet(graph.neighbours(2)), (std::set<int>{4}));
    EXPECT_EQ(asSet(graph.neighbours(5)), (std::set<int>{0}));
    EXPECT_EQ(graph.getNumComponents(), 2);
    graph.addEdge(3, 5);
    EXPECT_EQ(asSet(graph.neighbours(5)), (std::set<int>{0, 3}));
    EXPECT_EQ(graph.getCycleCount(), 4);
}

}  // namespace
