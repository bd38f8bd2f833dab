// akSCP::Mesh::checkInvariants: the invariants listed in akSCPMesh.h, in that
// order, so that a later check may rely on the earlier ones (the clone checks
// look lists up, the adjacency checks ask for canonical copies).
#include "Components/Base/String/vxStringCString.h"
#include "Modules/Sculpt/geom/akSCPMesh.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <vector>

namespace akSCP {

namespace {

// Walks one mesh and keeps the description of the first broken invariant. Each check returns true
// to go on or ends in fail(), which stores the message and returns false, so the && chains stop
// there. The order matters for memory as well as for messages: later checks index arrays with
// counts and indices that earlier ones have bounded. An object serves one run and must not outlive
// the mesh it refers to.
class Checker {
public:
    explicit Checker(const Mesh& mesh) : mMesh(mesh) {}

    vxString::CString run()
    {
        (void)(charts() && lists(mMesh.mCloneGroups.get(), "clone groups", true) && cloneGroups() &&
               lists(mMesh.mAdjacency.get(), "adjacency", false) && adjacency() && compactIndex());
        // Still empty when every check passed, since only fail() writes it.
        return mBroken;
    }

private:
    /// Keeps the description and answers false, so checks can end with it.
    bool fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list args;
        va_start(args, format);
        mBroken.vformat(format, args);
        va_end(args);
        return false;
    }

    const Chart& chart(int c) const { return *mMesh.mCharts[c]; }

    // Checks every chart by itself before anything compares charts. The count is matched with the
    // array first, because all later loops run to mNumCharts and index mCharts with it.
    bool charts()
    {
        if (mMesh.mNumCharts != mMesh.mCharts.size())
            return fail("%d charts counted, %d held", mMesh.mNumCharts, mMesh.mCharts.size());
        if (mMesh.mNumCharts >= GlobalIndex::kNone)
            return fail("%d charts leave no chart number for the none marker", mMesh.mNumCharts);
        for (int c = 0; c < mMesh.mNumCharts; ++c)
            if (!mMesh.mCharts[c])
                return fail("chart %d missing", c);
            else if (!chartCounts(chart(c), c) || !chartArrays(chart(c), c) || !chartFaces(chart(c), c))
                return false;
        return true;
    }

    // The counts come before the arrays and faces, which are measured against them.
    bool chartCounts(const Chart& chart, int c)
    {
        if (chart.mIndex != c)
            return fail("chart %d numbered %d", c, chart.mIndex);
        // At 0x10000 vertices the local indices run from 0 to 65,535, the full range of 16 bits.
        if (chart.mNumVertices < 0 || chart.mNumVertices > 0x10000)
            return fail("chart %d: %d vertices", c, chart.mNumVertices);
        if (chart.mNumSuperVertices != chart.mSuperEdgeLengths.size())
            return fail("chart %d: %d super vertices, %d super edges", c, chart.mNumSuperVertices,
                        chart.mSuperEdgeLengths.size());
        // Tested one by one, because a negative length could hide in the sum: 3 and -1 add up to
        // the same 2 as 1 and 1.
        for (int e = 0; e < chart.mSuperEdgeLengths.size(); ++e)
            if (chart.mSuperEdgeLengths[e] < 0)
                return fail("chart %d: super edge %d holds %d vertices", c, e, chart.mSuperEdgeLengths[e]);
        // Four super edges holding 2, 0, 1 and 3 vertices make 4 + 6 = 10 boundary vertices. As no
        // length is negative, a match also means that the super vertices lie within the boundary.
        if (chart.mNumBoundary != chart.numBoundaryVertices())
            return fail("chart %d: %d boundary vertices, its super edges make %d", c, chart.mNumBoundary,
                        chart.numBoundaryVertices());
        if (chart.mNumBoundary > chart.mNumVertices)
            return fail("chart %d: %d boundary vertices of %d", c, chart.mNumBoundary, chart.mNumVertices);
        if (chart.mGlobalBoundaryBits.size() != chart.mNumBoundary)
            return fail("chart %d: %d border bits for %d boundary vertices", c, chart.mGlobalBoundaryBits.size(),
                        chart.mNumBoundary);
        return true;
    }

    // Besides the sizes, this compares the cached pointers with the objects' current arrays, which
    // catches a pointer left behind when an array moved. The null tests come first because the
    // other two conditions go through the object.
    bool chartArrays(const Chart& chart, int c)
    {
        const int n = chart.mNumVertices;
        if (!chart.mVertexObject || chart.mVertexObject->size() != n ||
            chart.mVertexData != chart.mVertexObject->data())
            return fail("chart %d: the positions are not the %d of its vertex object", c, n);
        if (!chart.mNormalObject || chart.mNormalObject->size() != n ||
            chart.mNormalData != chart.mNormalObject->data())
            return fail("chart %d: the normals are not the %d of its normal object", c, n);
        if (chart.mUVs.size() != n)
            return fail("chart %d: %d texture coordinates for %d vertices", c, chart.mUVs.size(), n);
        return true;
    }

    // The list that does not belong to the element type must be empty; with kNoElements that holds
    // for both lists.
    bool chartFaces(const Chart& chart, int c)
    {
        const bool triangles = chart.mElementType == Chart::kTriangles, quads = chart.mElementType == Chart::kQuads;
        if (chart.mTriangles.size() != (triangles ? chart.mNumElements : 0) ||
            chart.mQuads.size() != (quads ? chart.mNumElements : 0))
            return fail("chart %d: %d triangles and %d quads for %d faces of type %d", c, chart.mTriangles.size(),
                        chart.mQuads.size(), chart.mNumElements, int(chart.mElementType));
        // The visitor cannot return from this method, so it gathers its verdict in a flag that
        // stays false after the first bad corner.
        bool inside = true;
        forEachFace(chart, [&](const LocalIndex* corners, int count) {
            for (int k = 0; k < count; ++k)
                inside = inside && corners[k] < chart.mNumVertices;
        });
        if (!inside)
            return fail("chart %d: a face names no vertex of the chart", c);
        const vxGeom::MeshSequenceShort& strips = chart.mTriStrips;
        // Summed in 64 bits, so that large wrong lengths cannot overflow and wrap round to the
        // expected count.
        long long points = 0;
        for (int r = 0; r < strips.getNumRuns(); ++r)
            points += strips.mLengths[r];
        if (points != strips.getNumPoints())
            return fail("chart %d: strip lengths add up to %lld of %d points", c, points, strips.getNumPoints());
        // The strips are a separate copy of the face indices, so they are bounded separately.
        for (int k = 0; k < strips.getNumPoints(); ++k)
            if (strips.mPoints[k] >= chart.mNumVertices)
                return fail("chart %d: a strip names vertex %d of %d", c, strips.mPoints[k], chart.mNumVertices);
        return true;
    }

    // Calls visit(corners, count) for each face, with count 3 or 4. Both loops can run
    // unconditionally, since chartFaces has made sure that the list of the other type is empty.
    template <class Visit>
    static void forEachFace(const Chart& chart, Visit visit)
    {
        for (const Triangle& t : chart.mTriangles)
            visit(t.mV, 3);
        for (const Quad& q : chart.mQuads)
            visit(q.mV, 4);
    }

    /// One list per vertex, or per boundary vertex, chart after chart.
    bool lists(const Sequence* sequence, const char* name, bool boundaryOnly)
    {
        if (!sequence)
            return fail("no %s", name);
        if (sequence->mChartStarts.size() != mMesh.mNumCharts)
            return fail("%s: %d chart starts for %d charts", name, sequence->mChartStarts.size(), mMesh.mNumCharts);
        // A running total of the lists so far, which is where the next chart must start: with 4
        // and 6 boundary vertices, the clone group starts are 0 and 4, and there are 10 lists in
        // all.
        int numLists = 0;
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            if (sequence->mChartStarts[c] != numLists)
                return fail("%s: chart %d starts at list %d, not %d", name, c, sequence->mChartStarts[c], numLists);
            numLists += boundaryOnly ? chart(c).mNumBoundary : chart(c).mNumVertices;
        }
        if (sequence->getNumRuns() != numLists)
            return fail("%s: %d lists, not %d", name, sequence->getNumRuns(), numLists);
        long long points = 0;
        // A negative length is refused before it is added, as it could cancel out against a long
        // list and leave the total right.
        for (int r = 0; r < numLists; ++r)
            if (sequence->mLengths[r] < 0)
                return fail("%s: list %d of length %d", name, r, sequence->mLengths[r]);
            else
                points += sequence->mLengths[r];
        if (points != sequence->getNumPoints())
            return fail("%s: lengths add up to %lld of %d points", name, points, sequence->getNumPoints());
        // Without lists there is nothing to look up, so an empty sequence need not be prepared.
        if (numLists == 0)
            return true;
        if (!sequence->isPrepared())
            return fail("%s: not prepared for access since it changed", name);
        // Steps through the points by the lengths and compares each position with the one
        // listStart() gives. The step must add the length of list r before r moves on, hence the
        // order in the loop header.
        const GlobalIndex* start = sequence->mPoints.data();
        for (int r = 0; r < numLists; start += sequence->listLength(r), ++r)
            if (sequence->listStart(r) != start)
                return fail("%s: list %d starts elsewhere", name, r);
        return true;
    }

    /// `out` = the list of v in `sequence`, with v itself when `withSelf`,
    /// sorted.
    static void sortedList(const Sequence& sequence, GlobalIndex v, bool withSelf, std::vector<GlobalIndex>& out)
    {
        // Replaces whatever `out` held, so a scratch vector can be reused without clearing it. The
        // sequence itself is not touched; only the copy is sorted.
        const int list = sequence.listOf(v);
        out.assign(sequence.listStart(list), sequence.listStart(list) + sequence.listLength(list));
        if (withSelf)
            out.push_back(v);
        std::sort(out.begin(), out.end());
    }

    // Visits boundary vertices only, the ones that have a clone list. What depends on the vertex
    // alone is checked here, and each entry of its list in clone().
    bool cloneGroups()
    {
        const Sequence& groups = *mMesh.mCloneGroups;
        for (int c = 0; c < mMesh.mNumCharts; ++c)
            for (int i = 0; i < chart(c).mNumBoundary; ++i) {
                const GlobalIndex v(c, i);
                const int list = groups.listOf(v);
                const int count = groups.listLength(list);
                const bool corner = i < chart(c).mNumSuperVertices;
                // Only two charts can meet along a super edge, but any number may meet at a
                // corner, so super vertices have no limit.
                if (!corner && count > 1)
                    return fail("(%d, %d), inside a super edge, has %d twins", c, i, count);
                // For vertices inside a super edge, the border bit and an empty list must go
                // together. Super vertices are left out, because their bit is not tied to the
                // length of the list.
                if (!corner && (count == 0) != chart(c).mGlobalBoundaryBits.getBit(i))
                    return fail(count == 0 ? "(%d, %d) has no twin, yet is not marked as on the open border"
                                           : "(%d, %d) has a twin, yet is marked as on the open border",
                                c, i);
                for (int k = 0; k < count; ++k)
                    if (!clone(v, corner, groups.listStart(list), k))
                        return false;
            }
        return true;
    }

    /// Entry k of the clone list of v.
    bool clone(GlobalIndex v, bool corner, const GlobalIndex* clones, int k)
    {
        const GlobalIndex w = clones[k];
        // The chart number is tested first, since chart(w.mChart) would otherwise index past the
        // charts.
        if (w.mChart >= mMesh.mNumCharts || w.mLocal >= chart(w.mChart).mNumBoundary)
            return fail("(%d, %d) lists (%d, %d) as a clone, not a boundary vertex", v.mChart, v.mLocal, w.mChart,
                        w.mLocal);
        if (w == v)
            return fail("(%d, %d) lists itself as a clone", v.mChart, v.mLocal);
        // Strictly increasing neighbours rule out both disorder and repeats: (0, 3) followed by
        // (0, 3) fails just as (1, 0) followed by (0, 3) does.
        if (k > 0 && !(clones[k - 1] < w))
            return fail("the clones of (%d, %d) are out of order or repeat", v.mChart, v.mLocal);
        if ((w.mLocal < chart(w.mChart).mNumSuperVertices) != corner)
            return fail("(%d, %d) and its clone (%d, %d) are not both super vertices or both inside super edges",
                        v.mChart, v.mLocal, w.mChart, w.mLocal);
        // Each list leaves out its own vertex, so both get it added before they are compared. In a
        // group a, b, c, vertex a lists b and c, and b lists a and c; with themselves added, both
        // give a, b, c.
        sortedList(*mMesh.mCloneGroups, v, true, mScratchA);
        sortedList(*mMesh.mCloneGroups, w, true, mScratchB);
        if (mScratchA != mScratchB)
            return fail("(%d, %d) and its clone (%d, %d) list different groups", v.mChart, v.mLocal, w.mChart,
                        w.mLocal);
        // Compares bits, not values, so 0.0 and -0.0 count as different.
        if (std::memcmp(&chart(v.mChart).mVertexData[v.mLocal], &chart(w.mChart).mVertexData[w.mLocal],
                        sizeof(Vertex)) != 0)
            return fail("(%d, %d) and its clone (%d, %d) hold different positions", v.mChart, v.mLocal, w.mChart,
                        w.mLocal);
        // mScratchA[0] is the group's canonical copy; the normals of a group
        // on the open border are left to each chart.
        const GlobalIndex canonical = mScratchA[0];
        // The canonical copy's bit decides for the whole group, so every pair in it is judged
        // alike, whatever the bits of v and w.
        const bool ownNormals = chart(canonical.mChart).mGlobalBoundaryBits.getBit(canonical.mLocal);
        if (!ownNormals && std::memcmp(&chart(v.mChart).mNormalData[v.mLocal], &chart(w.mChart).mNormalData[w.mLocal],
                                       sizeof(Normal)) != 0)
            return fail("(%d, %d) and its clone (%d, %d) hold different normals", v.mChart, v.mLocal, w.mChart,
                        w.mLocal);
        return true;
    }

    // Makes two passes: the first checks every list by itself and against its counterparts, the
    // second checks that each face edge appears in them. The second relies on the symmetry and the
    // equal copies that the first has established.
    bool adjacency()
    {
        const Sequence& adjacency = *mMesh.mAdjacency;
        for (int c = 0; c < mMesh.mNumCharts; ++c)
            for (int i = 0; i < chart(c).mNumVertices; ++i)
                if (!neighbours(adjacency, GlobalIndex(c, i)))
                    return false;
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            bool listed = true;
            forEachFace(chart(c), [&](const LocalIndex* corners, int count) {
                // The modulo closes the outline: in a triangle, k = 2 pairs corner 2 with corner
                // 0. Once an edge is missing, the remaining faces are still visited but no longer
                // looked up.
                for (int k = 0; k < count && listed; ++k)
                    listed =
                        edgeListed(adjacency, GlobalIndex(c, corners[k]), GlobalIndex(c, corners[(k + 1) % count]));
            });
            if (!listed)
                return fail("chart %d: a face edge is missing from the adjacency", c);
        }
        return true;
    }

    // Checks the list of one copy of a point. Entries are compared with the canonical copy
    // `point`, not with v, because the lists name canonical vertices only.
    bool neighbours(const Sequence& adjacency, GlobalIndex v)
    {
        const GlobalIndex point = mMesh.getCanonical(v);
        const int list = adjacency.listOf(v);
        const GlobalIndex* entries = adjacency.listStart(list);
        const int count = adjacency.listLength(list);
        for (int k = 0; k < count; ++k) {
            const GlobalIndex w = entries[k];
            if (w.mChart >= mMesh.mNumCharts || w.mLocal >= chart(w.mChart).mNumVertices)
                return fail("(%d, %d) lists (%d, %d) as a neighbour, no vertex", v.mChart, v.mLocal, w.mChart,
                            w.mLocal);
            // Asked only after the range test, since isCanonical() reads the chart and its clone
            // list.
            if (!mMesh.isCanonical(w))
                return fail("(%d, %d) lists (%d, %d) as a neighbour, not a canonical copy", v.mChart, v.mLocal,
                            w.mChart, w.mLocal);
            if (w == point)
                return fail("(%d, %d) lists its own point as a neighbour", v.mChart, v.mLocal);
            // Looks for `point` in the list of w, so a one-sided relation is found from the side
            // that has the entry.
            if (!contains(adjacency, w, point))
                return fail("(%d, %d) lists (%d, %d) as a neighbour, but not the other way round", v.mChart, v.mLocal,
                            w.mChart, w.mLocal);
        }
        // Sorting brings equal entries together, so adjacent_find sees every repeat.
        sortedList(adjacency, v, false, mScratchA);
        if (std::adjacent_find(mScratchA.begin(), mScratchA.end()) != mScratchA.end())
            return fail("(%d, %d) lists a neighbour twice", v.mChart, v.mLocal);
        // The canonical copy may keep its neighbours in any order, and there is no other list to
        // compare it with.
        if (v == point)
            return true;
        // The stored entries must already match their sorted copy.
        if (!std::equal(mScratchA.begin(), mScratchA.end(), entries, entries + count))
            return fail("the neighbours of (%d, %d), not a canonical copy, are out of order", v.mChart, v.mLocal);
        // Comparing each other copy with the canonical one is enough to make all copies of a point
        // agree.
        sortedList(adjacency, point, false, mScratchB);
        if (mScratchA != mScratchB)
            return fail("(%d, %d) and its canonical copy (%d, %d) list different neighbours", v.mChart, v.mLocal,
                        point.mChart, point.mLocal);
        return true;
    }

    /// Whether the face edge from a to b is in the adjacency; an edge between
    /// two copies of one point has nothing to list.
    bool edgeListed(const Sequence& adjacency, GlobalIndex a, GlobalIndex b) const
    {
        // One direction is enough, because neighbours() has already required every relation to be
        // mutual. The entry sought is the canonical copy of b, while a may be any copy, as all of
        // them list the same set.
        const GlobalIndex to = mMesh.getCanonical(b);
        return to == mMesh.getCanonical(a) || contains(adjacency, a, to);
    }

    // A linear search, as the list of a canonical vertex need not be sorted.
    static bool contains(const Sequence& sequence, GlobalIndex v, GlobalIndex entry)
    {
        const int list = sequence.listOf(v);
        const GlobalIndex* entries = sequence.listStart(list);
        return std::find(entries, entries + sequence.listLength(list), entry) != entries + sequence.listLength(list);
    }

    bool compactIndex()
    {
        // The index is optional, so its absence breaks nothing.
        const CompactIndex* index = mMesh.mCompactIndex.get();
        if (!index)
            return true;
        if (index->mChartStarts.size() != mMesh.mNumCharts)
            return fail("compact index: %d chart starts for %d charts", index->mChartStarts.size(), mMesh.mNumCharts);
        // Charts of 5 and 3 vertices must start at 0 and 5, with a total of 8.
        int total = 0;
        for (int c = 0; c < mMesh.mNumCharts; ++c) {
            if (index->mChartStarts[c] != total)
                return fail("compact index: chart %d starts at %d, not %d", c, index->mChartStarts[c], total);
            total += chart(c).mNumVertices;
        }
        if (index->mTotal != total || index->mToGlobal.size() != total)
            return fail("compact index: %d vertices and %d names, not %d", index->mTotal, index->mToGlobal.size(),
                        total);
        // Each name must lead back to its own number, which also rules out repeats. The range
        // tests come first because mChartStarts is indexed by the chart number found.
        for (int k = 0; k < total; ++k) {
            const GlobalIndex v = index->mToGlobal[k];
            if (v.mChart >= mMesh.mNumCharts || v.mLocal >= chart(v.mChart).mNumVertices ||
                index->mChartStarts[v.mChart] + v.mLocal != k)
                return fail("compact index: number %d names (%d, %d)", k, v.mChart, v.mLocal);
        }
        return true;
    }

    const Mesh& mMesh;
    vxString::CString mBroken;
    // Working space kept between calls to save allocations. Each sortedList() call overwrites its
    // target, so a result holds only until the same vector is filled again.
    std::vector<GlobalIndex> mScratchA, mScratchB;
};

}  // namespace

vxString::CString Mesh::checkInvariants() const
{
    return Checker(*this).run();
}

}  // namespace akSCP
