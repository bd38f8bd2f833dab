/*
 * Sums sampled fields, stored as runs of samples along z grouped by x column, into one new field.
 * add and addMirrored unite the grid boxes of their inputs, then hand the new field to fieldUnion.
 * That walks the sources twice through JointIterator, a heap merge: once to lay out the merged
 * rails, once to add samples into them. Both walks must yield the same order, since the second
 * finds its target rail by moving forward only.
 */
#include "Modules/Implicit/geom/akIMPFieldUnion.h"

#include "Components/Base/String/vxStringCString.h"

#include <algorithm>
#include <cassert>
#include <tuple>

namespace akIMP {

namespace {

// The source index comes last so that runs with equal starts still have a fixed order; float sums
// depend on the order of addition.
bool before(const JointIterator::Item& a, const JointIterator::Item& b)
{
    return std::tie(a.x, a.y, a.zStart, a.source) < std::tie(b.x, b.y, b.zStart, b.source);
}

// std heap functions build a max-heap for their comparison: inverted, the
// top is the smallest item.
bool after(const JointIterator::Item& a, const JointIterator::Item& b)
{
    return before(b, a);
}

void enterGroup(RailIterator& it)
{
    it.groupStart = it.field->xGroupStart[it.group];
    it.groupCount = it.field->xGroupCount[it.group];
    it.rail = 0;
}

void unite(FieldRange& range, const FieldRange& other, bool& empty)
{
    if (other.empty())
        return;
    if (empty) {
        range = other;
        empty = false;
        return;
    }
    range.lo = std::min(range.lo, other.lo);
    range.hi = std::max(range.hi, other.hi);
}

struct RangeUnion {
    FieldRange x, y, z;
    bool xEmpty = true, yEmpty = true, zEmpty = true;

    void add(const Field& f)
    {
        unite(x, f.xRange, xEmpty);
        unite(y, f.yRange, yEmpty);
        unite(z, f.zRange, zEmpty);
    }
};

// Fills a fresh result from the sources in two walks: first the union of the
// rails (overlapping or touching runs of one column merge), then the sums of
// the samples, in walk order, without searching the result.
void fieldUnion(Field& result, const vx::vector<vx::Reference<Field>>& fields, bool mirrored)
{
    vx::vector<Rail> rails;
    {
        JointIterator it(fields, mirrored);
        if (it.valid()) {
            // A copy, because next() rearranges the heap that get() refers into.
            JointIterator::Item cur = it.get();
            for (it.next(); it.valid(); it.next()) {
                const JointIterator::Item& item = it.get();
                // Runs that merely touch are joined too: [2, 5) and [5, 8) pass with 5 <= 5 and
                // become [2, 8), while [2, 4) and [5, 8) fail 5 <= 4 and stay two rails.
                if (item.x == cur.x && item.y == cur.y &&
                    std::max(cur.zStart, item.zStart) <= std::min(cur.zEnd(), item.zEnd())) {
                    const std::int32_t end = std::max(cur.zEnd(), item.zEnd());
                    cur.zStart = std::min(cur.zStart, item.zStart);
                    cur.count = end - cur.zStart;
                    cur.offset = RailOffsetUnset;
                } else {
                    rails.push_back({cur.x, cur.y, cur.zStart, cur.count, RailOffsetUnset});
                    cur = item;
                }
            }
            rails.push_back({cur.x, cur.y, cur.zStart, cur.count, RailOffsetUnset});
        }
    }
    assert(validateRails(rails).length() == 0);
    result.swap(rails);

    int u = 0;
    for (JointIterator it(fields, mirrored); it.valid(); it.next()) {
        const JointIterator::Item& item = it.get();
        const Field& source = *it.fields[item.source];
        // Merged rails and items come in the same order, and each item lies wholly inside one
        // merged rail, so u never has to go back.
        while (true) {
            const Rail& r = result.rails[u];
            if (r.x == item.x && r.y == item.y && r.zStart <= item.zStart && item.zEnd() <= r.zEnd())
                break;
            ++u;
            assert(u < result.rails.size());
        }
        const Rail& r = result.rails[u];
        float* out = result.values.data() + r.offset + (item.zStart - r.zStart);
        const float* in = source.values.data() + item.offset;
        for (int k = 0; k < item.count; ++k)
            out[k] += in[k];
    }
}

}  // namespace

JointIterator::JointIterator(const vx::vector<vx::Reference<Field>>& sources, bool mirrored) : fields(sources)
{
    const int n = fields.size();
    if (mirrored)
        for (int s = 0; s < n; ++s)
            fields.push_back(sources[s]);
    iterators.resize(fields.size());
    for (int s = 0; s < fields.size(); ++s) {
        RailIterator& it = iterators[s];
        it.field = fields[s].get();
        it.backward = s >= n;
        if (!it.field || it.field->rails.empty()) {
            it.field = nullptr;
            continue;
        }
        // Negating x reverses the order of the columns, so an image starts at its last group; the
        // order of y and z within a group is unaffected.
        it.group = it.backward ? it.field->xGroupStart.size() - 1 : 0;
        enterGroup(it);
        push(s);
    }
}

void JointIterator::push(int source)
{
    const RailIterator& it = iterators[source];
    const Rail& rail = it.field->rails[it.groupStart + it.rail];
    // Columns 3 and 7 of an image are reported as -7, then -3. A column at x = 0 is its own image,
    // so its samples are summed twice. The offset still points into the original field's values.
    heap.push_back({it.backward ? -rail.x : rail.x, rail.y, rail.zStart, rail.count, rail.offset, source});
    std::push_heap(heap.begin(), heap.end(), after);
}

// Call only while valid(). The popped source is refilled with its next rail, which keeps one item
// per live source in the heap; after its last group it is not pushed again and drops out.
void JointIterator::next()
{
    std::pop_heap(heap.begin(), heap.end(), after);
    const int source = heap.back().source;
    heap.pop_back();
    RailIterator& it = iterators[source];
    if (++it.rail == it.groupCount) {
        it.group += it.backward ? -1 : 1;
        if (it.group < 0 || it.group >= it.field->xGroupStart.size())
            return;
        enterGroup(it);
    }
    push(source);
}

vx::Reference<Field> add(const vx::vector<vx::Reference<Field>>& fields)
{
    assert(!fields.empty());
    if (fields.size() == 1)
        return fields[0]->clone();
    RangeUnion box;
    for (const vx::Reference<Field>& f : fields)
        box.add(*f);
    vx::Reference<Field> result = new Field(fields[0]->spacing, box.x, box.y, box.z);
    fieldUnion(*result, fields, false);
    return result;
}

vx::Reference<Field> addMirrored(const vx::vector<vx::Reference<Field>>& fields)
{
    RangeUnion box;
    const Field* first = nullptr;
    for (const vx::Reference<Field>& f : fields) {
        if (!f)
            continue;
        if (!first)
            first = f.get();
        box.add(*f);
    }
    if (!first)
        return {};
    // The mirror image of [lo, hi) is [1 - hi, 1 - lo).
    unite(box.x, {1 - box.x.hi, 1 - box.x.lo}, box.xEmpty);
    // For an x range of [2, 6), samples 2 to 5 map to -5 to -2, which is [-5, -1), so the box
    // spans [-5, 6).
    vx::Reference<Field> result = new Field(first->spacing, box.x, box.y, box.z);
    fieldUnion(*result, fields, true);
    return result;
}

}  // namespace akIMP
