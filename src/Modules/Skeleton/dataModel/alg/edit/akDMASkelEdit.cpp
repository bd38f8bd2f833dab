/*
 * Builds and reshapes a skeleton through its own add, delete and set calls, which carry changes
 * over to the mirrored twins, so the edits here work on one side. Splitting and collapsing read
 * strengths before they delete, because a deleted segment can no longer be asked.
 * skelCollapseVertex takes its target from skelHighestValence. The strength queries change
 * nothing: one works from symmetry depths, two from the body's field resolution.
 */
#include "Modules/Skeleton/dataModel/alg/edit/akDMASkelEdit.h"

#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Modules/Implicit/dataModel/defn/akDMDImpTessellation.h"
#include "Modules/Skeleton/dataModel/alg/akDMASkelAnatomy.h"

namespace akDMA {

using Skeleton = akDMD::Skeleton;
using Vertex = akDMD::Skeleton::Vertex;
using Segment = akDMD::Skeleton::Segment;

namespace {

struct BlankVertex {
    vxLinear::Point position;
    bool fixed;
};

// The vertex numbers index kBlankVertices, and strength1 and strength2 are the thickness at
// vertex1 and vertex2.
struct BlankSegment {
    int vertex1;
    int vertex2;
    float strength1;
    float strength2;
};

// A trunk on the plane (1, 3, 4 from the bottom up) with a leg hanging
// from 1 and an arm from 3; addSegment mirrors the limbs.
const BlankVertex kBlankVertices[] = {
    {{6.97587, 1.57853, -11.2003}, false}, {{0.0, 1.56, 0.0}, true},        {{9.80426, 2.26269, 6.92582}, false},
    {{0.0, 1.58953, 15.8346}, true},       {{0.0, 1.15744, 24.0562}, true},
};

const BlankSegment kBlankSegments[] = {
    {1, 0, 5.7f, 4.56f},
    {3, 1, 7.22f, 6.08f},
    {3, 2, 4.56f, 3.8f},
    {3, 4, 4.56f, 4.56f},
};

float fieldRes(const Skeleton* skeleton)
{
    return skeleton->owner()->findAttribute<akDMD::ImpTessellation>()->getFieldRes();
}

}  // namespace

void skelCreateBlank(Skeleton* skeleton)
{
    Vertex* vertices[5];
    // Vertices are fixed before any segment is added, because addSegment gives an unfixed end a
    // twin. Here vertices 0 and 2 gain one, so 5 become 7, and segments {1, 0} and {3, 2} gain
    // one, so 4 become 6.
    for (int i = 0; i < 5; ++i) {
        vertices[i] = skeleton->addVertex();
        skeleton->setPosition(vertices[i], kBlankVertices[i].position);
        if (kBlankVertices[i].fixed)
            skeleton->fixOnPlane(vertices[i]);
    }
    for (const BlankSegment& s : kBlankSegments)
        skeleton->addSegment(vertices[s.vertex1], vertices[s.vertex2], s.strength1, s.strength2);
}

Vertex* skelSplitSegment(Skeleton* skeleton, Segment* segment, double t)
{
    Vertex* a = skeleton->vertex1(segment);
    Vertex* b = skeleton->vertex2(segment);
    const vxLinear::Point pa = skeleton->position(a);
    const vxLinear::Point point = pa + (skeleton->position(b) - pa) * t;
    const float s1 = skeleton->strength1(segment);
    const float s2 = skeleton->strength2(segment);
    skeleton->deleteSegment(segment);

    Vertex* n = skeleton->addVertex();
    skeleton->setPosition(n, point);
    // A segment lying on the plane has no mirror image; if n stayed unfixed, addSegment would
    // build a twin for it.
    if (skeleton->isFixedOnPlane(a) && skeleton->isFixedOnPlane(b))
        skeleton->fixOnPlane(n);
    // With t = 0.25 and strengths 8 and 4, m is 0.75 * 8 + 0.25 * 4 = 7, and both halves meet at n
    // with that thickness.
    const float m = static_cast<float>((1.0 - t) * s1 + t * s2);
    skeleton->addSegment(a, n, s1, m);
    skeleton->addSegment(n, b, m, s2);
    return n;
}

Segment* skelHighestValence(const Skeleton* skeleton, const Vertex* vertex)
{
    vx::vector<Segment*> segments;
    skeleton->adjacentSegments(vertex, segments);
    Segment* best = nullptr;
    // -1 is below any count, so the first segment is taken, and the strict comparison keeps it on
    // ties.
    int bestValence = -1;
    for (Segment* segment : segments) {
        const int valence = skeleton->numAdjacentSegments(skeleton->vertexOther(segment, vertex));
        if (valence > bestValence) {
            best = segment;
            bestValence = valence;
        }
    }
    return best;
}

Vertex* skelCollapseVertex(Skeleton* skeleton, Vertex* vertex)
{
    // Nothing to join it to: refused, like the last segment of a figure.
    Segment* h = skelHighestValence(skeleton, vertex);
    if (skeleton->numVertices() == 2 || !h)
        return vertex;
    Vertex* k = skeleton->vertexOther(h, vertex);
    const float sk = skeleton->strength(h, k);

    vx::vector<Segment*> segments;
    // At a fixed vertex a limb and its mirror image are both adjacent. One of the pair is enough,
    // since adding and deleting take care of the other.
    if (skeleton->isFixedOnPlane(vertex))
        skeleton->adjacentSegmentsForVertexOnFixedPlane(vertex, segments);
    else
        skeleton->adjacentSegments(vertex, segments);
    for (Segment* g : segments) {
        Vertex* o = skeleton->vertexOther(g, vertex);
        // A segment leading to k is just deleted. Any other is replaced by one from k to o that
        // keeps the thickness so at o and takes sk at k.
        if (o != k) {
            const float so = skeleton->strength(g, o);
            Segment* joined = skeleton->addSegment(k, o, 1.0f, 1.0f);
            skeleton->setStrength1(joined, sk);
            skeleton->setStrength2(joined, so);
        }
        skeleton->deleteSegment(g);
    }
    // Comes last because deleteVertex does not remove segments.
    skeleton->deleteVertex(vertex);
    return k;
}

vxLinear::Point skelMidpoint(const Skeleton* skeleton, const Segment* segment)
{
    return skeleton->positionParam(segment, 0.5);
}

// At vertex 1 of the starting figure the two mirrored legs are deeper and both measure 5.7 there,
// so the result is 5.7 and the trunk's 6.08 is not counted.
float skelSiblingAppendageStrength(const Skeleton* skeleton, const Vertex* vertex)
{
    vx::map<Vertex*, int> depths;
    skelSymmetryDepth(skeleton, depths);
    const auto depthOf = [&depths](Vertex* v) {
        auto found = depths.find(v);
        return found == depths.end() ? 0 : found->second;
    };
    const int d = depthOf(const_cast<Vertex*>(vertex));

    vx::vector<Segment*> segments;
    skeleton->adjacentSegments(vertex, segments);
    float deeperSum = 0.0f, equalSum = 0.0f, parent = 0.0f;
    int deeper = 0, equal = 0;
    for (const Segment* segment : segments) {
        const float f = skeleton->strength(segment, vertex);
        const int e = depthOf(skeleton->vertexOther(segment, vertex));
        if (e > d) {
            deeperSum += f;
            ++deeper;
        } else if (e < d) {
            // If several neighbours are shallower, the last one read supplies the value.
            parent = f;
        } else {
            equalSum += f;
            ++equal;
        }
    }
    if (deeper > 0)
        return deeperSum / deeper;
    if (parent != 0.0f)
        return parent;
    return equal > 0 ? equalSum / equal : 0.0f;
}

float skelMinimumRadiusForResolution(const Skeleton* skeleton)
{
    return fieldRes(skeleton) * 5.0f;
}

// A field resolution of 0.5 gives a minimum of 2.5 and a maximum of 30.
float skelMaximumRadiusForResolution(const Skeleton* skeleton)
{
    return fieldRes(skeleton) * 5.0f * 12.0f;
}

}  // namespace akDMA
