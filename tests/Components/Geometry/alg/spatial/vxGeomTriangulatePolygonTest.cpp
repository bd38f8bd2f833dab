/*
 * Checks the triangles chosen for a closed loop of 3D points against answers worked out here. A
 * plain dynamic programme must agree triangle for triangle, order included, and for a few small
 * loops an enumeration of every triangulation must name the same winner. The programme ranks by
 * the cosine of the sharpest fold first and by total area second. Polygon edges cap that cosine at
 * 0, so triangulations without a fold past 90 degrees tie and the area settles them. Where no
 * exact triangles are expected, a structural check proves that the loop is covered once.
 */
#include "Components/Geometry/alg/spatial/vxGeomTriangulatePolygon.h"

#include "Components/Base/Linear/impl/vxLinear.h"
#include "Components/Base/Linear/vxLinearTolerance.h"
#include "Components/Base/Utility/vxUtilProgress.h"
#include "Components/Geometry/defn/mesh/vxGeomBitVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using vxLinear::Point;
using Loop = vx::vector<Point>;
using PolygonTriangle = std::array<int, 3>;
using Triangulation = std::vector<PolygonTriangle>;

// The flat index list is regrouped in threes in the order it was emitted, so a caller that
// compares with == also tests that order. The bound t + 2 keeps a list whose size is no multiple
// of 3 from being read past its end.
Triangulation triangulate(const Loop& loop, const vxGeom::BitVector* forbidden = nullptr)
{
    vx::vector<int> indices;
    EXPECT_TRUE(vxGeom::triangulatePolygon(loop, indices, forbidden, nullptr));
    EXPECT_EQ(indices.size() % 3, 0);
    Triangulation out;
    for (int t = 0; t + 2 < indices.size(); t += 3)
        out.push_back({indices[t], indices[t + 1], indices[t + 2]});
    return out;
}

// The defaults suit a sum that starts with no triangles: area grows from 0, and the cosine can
// only be lowered from 0, the value of a polygon edge.
struct Weight {
    double area = 0.0;
    double cosine = 0.0;
};

// Cosines are compared exactly, and area counts only when they are equal: (cosine -0.2, area 9)
// beats (cosine -0.3, area 1). Equal ratings give false both ways, so a search that replaces its
// best only on true keeps the first one found.
bool better(const Weight& x, const Weight& y)
{
    return x.cosine > y.cosine || (x.cosine == y.cosine && x.area < y.area);
}

// The rating, from its definition: total area, and the smallest cosine
// between the normals of triangles sharing an edge, 0 for a polygon edge and
// −1 for a degenerate triangle, whose normal is zero.
Weight weigh(const Loop& p, const Triangulation& triangles)
{
    Weight w;
    std::map<std::pair<int, int>, std::vector<vxLinear::Vector>> normals;
    for (const PolygonTriangle& t : triangles) {
        // The cross product of two sides is as long as the parallelogram they span, so half of it
        // has the triangle's area as its length and the triangle's normal as its direction.
        const vxLinear::Vector v = 0.5 * vxLinear::cross(p[t[0]] - p[t[1]], p[t[0]] - p[t[2]]);
        const double area = v.length();
        w.area += area;
        vxLinear::Vector normal;
        if (area < vxLinear::epsilonTol)
            w.cosine = -1.0;
        else
            normal = vxLinear::Normal(v).asVector();
        // Neighbouring triangles may walk a shared edge in opposite directions. Sorting the two
        // ends gives both the same key, so their normals meet in one list.
        for (int c = 0; c < 3; ++c) {
            const int a = t[c], b = t[(c + 1) % 3];
            normals[{std::min(a, b), std::max(a, b)}].push_back(normal);
        }
    }
    for (const auto& [edge, n] : normals) {
        // A polygon edge has a single normal and is skipped, since its value of 0 is already the
        // starting cosine. A diagonal has two, and a fold past 90 degrees makes their dot product
        // negative.
        if (n.size() == 2)
            w.cosine = std::min(w.cosine, vxLinear::dot(n[0], n[1]));
    }
    return w;
}

// The forbidden set of a loop of n corners: both bits of each edge.
vxGeom::BitVector forbiddenSet(int n, const std::vector<std::pair<int, int>>& edges)
{
    vxGeom::BitVector bits(n * n);
    for (const auto& [a, b] : edges) {
        // The set is an n by n table read by rows, so an edge has one bit for each direction. With
        // n = 4, the edge (1, 3) sets bits 7 and 13.
        const int both[2] = {a * n + b, b * n + a};
        bits.setBits(2, both);
    }
    return bits;
}

// The dynamic programme written out plainly: tables over all vertex pairs,
// spans of 2 with the polygon edges' zero normals, then longer spans, each
// pair keeping its best candidate (the first of equals), then the triangles
// traced from (0, n − 1) down.
Triangulation plainProgramme(const Loop& p, const std::vector<std::pair<int, int>>& forbidden = {})
{
    const int n = p.size();
    auto isForbidden = [&](int a, int b) {
        for (const auto& [x, y] : forbidden)
            if ((x == a && y == b) || (x == b && y == a))
                return true;
        return false;
    };
    // Only entries with i < k are filled in and read. A middle of -1 marks a pair that has no
    // triangle on it.
    std::vector<std::vector<Weight>> weight(n, std::vector<Weight>(n, Weight{DBL_MAX, 1.0}));
    std::vector<std::vector<int>> middle(n, std::vector<int>(n, -1));
    std::vector<std::vector<vxLinear::Vector>> normal(n, std::vector<vxLinear::Vector>(n));
    // An edge between consecutive corners encloses nothing: area 0 adds nothing to a sum, and
    // cosine 1 never wins a minimum. The cap at 0 comes from its zero normal instead, through the
    // dot product in triangleWeight.
    for (int i = 0; i + 1 < n; ++i)
        weight[i][i + 1] = {0.0, 1.0};
    // The triangle's weight against the normals across (i, m) and (m, k).
    auto triangleWeight = [&](int i, int m, int k, vxLinear::Vector& nm) -> Weight {
        nm = vxLinear::Vector();
        // All three sides are tested, the polygon's own edges included. The area DBL_MAX at the
        // worst cosine makes such a triangle lose even to a degenerate one, whose area is tiny.
        // The sum passes the huge area on to every longer span built on it.
        if (isForbidden(i, m) || isForbidden(m, k) || isForbidden(i, k))
            return {DBL_MAX, -1.0};
        const vxLinear::Vector v = 0.5 * vxLinear::cross(p[i] - p[m], p[i] - p[k]);
        if (v.length() < vxLinear::epsilonTol)
            return {v.length(), -1.0};
        // The normal is set only once the triangle is known to be usable. Forbidden and degenerate
        // triangles leave nm zero, so a later dot product with them gives 0, while their own
        // cosine of -1 is carried along by the minimum.
        nm = vxLinear::Normal(v).asVector();
        return {v.length(), std::min(vxLinear::dot(nm, normal[i][m]), vxLinear::dot(nm, normal[m][k]))};
    };
    // Both parts of (i, k) are shorter than the pair itself, so going through the spans in rising
    // order has them finished before they are read.
    for (int span = 2; span < n; ++span)
        for (int i = 0; i + span < n; ++i) {
            const int k = i + span;
            // Starting from the worst rating with a valid middle matters when every candidate
            // needs a forbidden edge. Adding to DBL_MAX never gives a smaller area, so none is
            // better, i + 1 stays, and the trace can still produce a full triangulation.
            Weight best{DBL_MAX, -1.0};
            int bestM = i + 1;
            vxLinear::Vector bestNormal;
            for (int m = i + 1; m < k; ++m) {
                vxLinear::Vector nm;
                const Weight t = triangleWeight(i, m, k, nm);
                const Weight w{t.area + weight[i][m].area + weight[m][k].area,
                               std::min({t.cosine, weight[i][m].cosine, weight[m][k].cosine})};
                if (better(w, best)) {
                    best = w;
                    bestM = m;
                    bestNormal = nm;
                }
            }
            weight[i][k] = best;
            middle[i][k] = bestM;
            // The fold across (i, k) is rated only when a longer span uses the pair, and then
            // against this one normal. A candidate that lost here but would fold less there is
            // gone, so the programme need not find the best of all triangulations.
            normal[i][k] = bestNormal;
        }
    Triangulation out;
    std::function<void(int, int)> trace = [&](int i, int k) {
        const int m = middle[i][k];
        // A pair of consecutive corners is a polygon edge with no middle vertex, so the recursion
        // must stop before it, on either side of the triangle.
        if (m != i + 1)
            trace(i, m);
        out.push_back({i, m, k});
        if (k != m + 1)
            trace(m, k);
    };
    if (n >= 3)
        trace(0, n - 1);
    return out;
}

// Every triangulation of the sub-polygon i, i + 1, …, k.
std::vector<Triangulation> allTriangulations(int i, int k)
{
    // A bare edge has exactly one triangulation, the empty one. Returning an empty list instead
    // would leave the loops over left and right parts with nothing to combine, and no
    // triangulation would ever be built.
    if (k == i + 1)
        return {Triangulation()};
    std::vector<Triangulation> out;
    // The edge (i, k) belongs to exactly one triangle, so choosing its third corner m splits the
    // results into disjoint groups and none appears twice. The number grows fast: 2 for four
    // corners, 5 for five, 14 for six and 42 for seven.
    for (int m = i + 1; m < k; ++m) {
        for (const Triangulation& left : allTriangulations(i, m)) {
            for (const Triangulation& right : allTriangulations(m, k)) {
                Triangulation t = left;
                t.push_back({i, m, k});
                t.insert(t.end(), right.begin(), right.end());
                out.push_back(t);
            }
        }
    }
    return out;
}

// n − 2 triangles with corners in loop order, each polygon edge used once,
// each diagonal twice, and no two diagonals crossing.
std::string triangulationFault(int n, const Triangulation& triangles)
{
    if (int(triangles.size()) != n - 2)
        return std::to_string(triangles.size()) + " triangles";
    std::map<std::pair<int, int>, int> uses;
    for (const PolygonTriangle& t : triangles) {
        // Rising corners also mean that the three edge keys below need no sorting.
        if (!(0 <= t[0] && t[0] < t[1] && t[1] < t[2] && t[2] < n))
            return "corners out of order";
        ++uses[{t[0], t[1]}];
        ++uses[{t[1], t[2]}];
        ++uses[{t[0], t[2]}];
    }
    for (const auto& [e, count] : uses) {
        // The closing edge joins corners 0 and n - 1, which are not consecutive numbers, so it
        // needs its own test.
        const bool boundary = e.second == e.first + 1 || (e.first == 0 && e.second == n - 1);
        if (count != (boundary ? 1 : 2))
            return "edge used " + std::to_string(count) + " times";
        for (const auto& [f, ignored] : uses) {
            // Two diagonals cross when their ends alternate around the loop, as (0, 2) and (1, 3)
            // do. The strict comparisons let diagonals share an end, and since the loops visit
            // each pair in both orders, one arrangement is enough to test.
            if (e.first < f.first && f.first < e.second && e.second < f.second)
                return "crossing diagonals";
        }
    }
    return "";
}

Loop loopOf(std::initializer_list<Point> points)
{
    return Loop(points);
}

// Loops of n corners around a circle with jitter in the plane and out of it,
// from a fixed seed, folded enough that adjacent triangles often turn past
// 90 degrees.
Loop randomLoop(int n, std::uint32_t& state)
{
    // The unsigned product wraps modulo 2^32. The top 24 bits divided by 2^24 give a fraction from
    // 0 up to but not including 1, so hi itself is never the fraction's target. The state is the
    // caller's, so successive loops differ.
    auto uniform = [&](double lo, double hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * (state >> 8) / double(1 << 24);
    };
    Loop loop;
    for (int j = 0; j < n; ++j) {
        const double a = 2 * M_PI * j / n;
        loop.push_back(Point(std::cos(a) + uniform(-0.6, 0.6), std::sin(a) + uniform(-0.6, 0.6), uniform(-1, 1)));
    }
    return loop;
}

// Folded, flat, degenerate and long loops, with and without forbidden edges:
// the same triangles as the programme written out plainly.
TEST(vxGeomTriangulatePolygon, SameTrianglesAsThePlainProgramme)
{
    struct Case {
        std::string name;
        Loop loop;
        std::vector<std::pair<int, int>> forbidden;
    };
    std::vector<Case> cases = {
        {"collinear", loopOf({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}}), {}},
        {"repeated corner", loopOf({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.2}}), {}},
        {"L shape", loopOf({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), {}},
    };
    std::uint32_t state = 20240519;
    for (int n = 3; n <= 12; ++n)
        for (int trial = 0; trial < 12; ++trial)
            cases.push_back({"random " + std::to_string(n) + "/" + std::to_string(trial), randomLoop(n, state), {}});
    for (int trial = 0; trial < 8; ++trial)
        cases.push_back({"random forbidden " + std::to_string(trial), randomLoop(8, state), {{0, 2}, {1, 5}, {3, 7}}});
    // Long loops take the same programme as short ones, past any size.
    for (int n : {99, 100, 101, 130})
        cases.push_back({"long " + std::to_string(n), randomLoop(n, state), {}});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.loop.size();
        const vxGeom::BitVector forbidden = forbiddenSet(n, c.forbidden);
        // Cases without forbidden edges pass null rather than an empty set, so both ways of
        // calling are exercised.
        const Triangulation result = triangulate(c.loop, c.forbidden.empty() ? nullptr : &forbidden);
        EXPECT_EQ(triangulationFault(n, result), "");
        EXPECT_EQ(result, plainProgramme(c.loop, c.forbidden));
    }
}

// Where one triangulation alone reaches the best cosine, by folds of more
// than 90 degrees in every other, these loops get it.
TEST(vxGeomTriangulatePolygon, BestOfAllWhereTheCosineAloneDecides)
{
    const std::pair<const char*, Loop> cases[] = {
        {"sharp fold", loopOf({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1.9, 0.2, 1}})},
        {"pentagon", loopOf({{2, 0, 0}, {2, 1, -1}, {-2, 0, 1}, {2, 2, 1}, {2, -1, 2}})},
        {"hexagon", loopOf({{-1, 1, -2}, {-2, 2, -2}, {0, 2, -2}, {2, -1, -2}, {-2, 1, 1}, {-2, -1, -2}})},
        {"heptagon", loopOf({{2, 2, 2}, {1, -2, 2}, {-2, -1, -1}, {0, -2, -2}, {2, 1, 2}, {-2, -2, 1}, {0, 2, 2}})},
    };
    for (const auto& [name, loop] : cases) {
        SCOPED_TRACE(name);
        Triangulation best;
        // Cosines go no lower than -1, so the first triangulation always replaces this.
        double bestCosine = -2.0;
        int reaching = 0;
        for (const Triangulation& t : allTriangulations(0, loop.size() - 1)) {
            const double cosine = weigh(loop, t).cosine;
            if (cosine > bestCosine) {
                bestCosine = cosine;
                best = t;
                reaching = 0;
            }
            // The count restarts at 0 on a new best and this line then counts that best itself.
            // Cosines of -0.5, -0.3, -0.3 leave it at 1, 1, 2.
            reaching += cosine == bestCosine;
        }
        // With two triangulations at the best cosine, area would decide and the comparison below
        // would have no single answer.
        ASSERT_EQ(reaching, 1);
        Triangulation result = triangulate(loop);
        std::sort(result.begin(), result.end());
        std::sort(best.begin(), best.end());
        EXPECT_EQ(result, best);
    }
}

TEST(vxGeomTriangulatePolygon, ChosenTriangles)
{
    struct Case {
        const char* name;
        Loop loop;
        Triangulation expected;
    };
    // In the skew quadrilateral both diagonals rate cosine 0, so area decides: 0.500 + 0.612 =
    // 1.112 across (0, 2) beats 0.559 + 0.559 = 1.118 across (1, 3).
    const Case cases[] = {
        {"triangle", loopOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), {{0, 1, 2}}},
        // Both diagonals rate (1, 0): the smaller middle vertex of (0, 3) wins.
        {"square", loopOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), {{0, 1, 3}, {1, 2, 3}}},
        {"skew quadrilateral", loopOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0.5}}), {{0, 1, 2}, {0, 2, 3}}},
        // Emitted from the pair (0, n − 1) down: left part, triangle, right part.
        {"convex pentagon",
         loopOf({{0, 0, 0}, {2, 0, 0}, {3, 1.5, 0}, {1, 3, 0}, {-1, 1.5, 0}}),
         {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(triangulate(c.loop), c.expected);
    }
}

TEST(vxGeomTriangulatePolygon, ForbiddenEdgesAreAvoided)
{
    struct Case {
        const char* name;
        Loop loop;
        std::vector<std::pair<int, int>> forbidden;
        bool avoidable;
        // Left empty where only the structure and the absence of forbidden edges are checked.
        Triangulation expected;
    };
    const Loop square = loopOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    const Loop hexagon = loopOf({{2, 0, 0}, {1, 1.7, 0}, {-1, 1.7, 0}, {-2, 0, 0}, {-1, -1.7, 0}, {1, -1.7, 0}});
    const Case cases[] = {
        {"square without (1, 3)", square, {{1, 3}}, true, {{0, 1, 2}, {0, 2, 3}}},
        {"square without (0, 2)", square, {{2, 0}}, true, {{0, 1, 3}, {1, 2, 3}}},
        {"hexagon without the diagonals of 0", hexagon, {{0, 2}, {0, 3}, {0, 4}}, true, {}},
        {"hexagon without (1, 3), (3, 5), (1, 4)", hexagon, {{1, 3}, {3, 5}, {1, 4}}, true, {}},
        // Every triangulation holds a polygon edge: still a full one.
        {"square without a polygon edge", square, {{3, 0}}, false, {}},
        {"square without anything", square, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.loop.size();
        const vxGeom::BitVector forbidden = forbiddenSet(n, c.forbidden);
        const Triangulation result = triangulate(c.loop, &forbidden);
        ASSERT_EQ(triangulationFault(n, result), "");
        if (!c.expected.empty()) {
            EXPECT_EQ(result, c.expected);
        }
        for (const PolygonTriangle& t : result) {
            for (const auto& [a, b] : c.forbidden) {
                // Any two corners of a triangle are joined by one of its sides, so holding both
                // ends means using the edge.
                const bool uses = std::count(t.begin(), t.end(), a) && std::count(t.begin(), t.end(), b);
                EXPECT_FALSE(c.avoidable && uses) << a << "-" << b;
            }
        }
    }
}

// Long loops are covered whole, and a flat one, where the area alone
// decides, gets no fold and the loop's own area.
TEST(vxGeomTriangulatePolygon, LongLoops)
{
    for (int n : {100, 101, 160}) {
        SCOPED_TRACE(n);
        Loop flat, crown;
        for (int j = 0; j < n; ++j) {
            const double a = 2 * M_PI * j / n;
            flat.push_back(Point(std::cos(a), 0.5 * std::sin(a), 0));
            crown.push_back(Point(std::cos(a), std::sin(a), j % 2 ? 0.3 : -0.3));
        }
        const Triangulation flatResult = triangulate(flat);
        ASSERT_EQ(triangulationFault(n, flatResult), "");
        const Weight w = weigh(flat, flatResult);
        // All triangles wound alike in one plane have equal normals with dot product 1, which
        // leaves the cap of 0. One flipped triangle would bring it to -1.
        EXPECT_EQ(w.cosine, 0.0);
        // A regular polygon in the unit circle has area n / 2 · sin(2π / n), and halving y halves
        // it: about 1.57 for n = 100.
        EXPECT_NEAR(w.area, 0.5 * n * std::sin(2 * M_PI / n) * 0.5, 1e-9);
        EXPECT_EQ(triangulationFault(n, triangulate(crown)), "");
    }
}

TEST(vxGeomTriangulatePolygon, CancellationLeavesNoTriangles)
{
    for (int n : {30, 140}) {
        SCOPED_TRACE(n);
        Loop loop;
        for (int j = 0; j < n; ++j)
            loop.push_back(Point(std::cos(0.2 * j), std::sin(0.2 * j), 0.1 * j));
        // The old content must be replaced, not extended: 30 corners give 84 indices, where
        // appending would give 87.
        vx::vector<int> indices = {7, 8, 9};
        vxUtil::Progress running;
        EXPECT_TRUE(vxGeom::triangulatePolygon(loop, indices, nullptr, &running));
        EXPECT_EQ(int(indices.size()), 3 * (n - 2));
        EXPECT_GT(running.get(), 0.5);
        EXPECT_LE(running.get(), 1.0);

        vxUtil::Progress cancelled;
        cancelled.cancel();
        // The indices still hold the previous run's triangles here, so finding them empty shows
        // that a cancelled call clears its output.
        EXPECT_FALSE(vxGeom::triangulatePolygon(loop, indices, nullptr, &cancelled));
        EXPECT_TRUE(indices.empty());
    }
}

}  // namespace
