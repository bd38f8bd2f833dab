#include "Components/Base/Utility/vxUtilRectPack.h"

#include "Components/Base/Utility/vxUtilOrdering.h"
#include "Components/Base/Utility/vxUtilPowerOfTwo.h"
#include "Components/Base/Utility/vxUtilSMPSort.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace vxUtil {

namespace {

// The tree of cuts. Nodes live in one array and refer to their children by
// index; a node has no children or two, the second right after the first.
class PackTree {
public:
    explicit PackTree(const IntRange2d& bin) { mNodes.push_back({bin, false, -1}); }

    // The node the rectangle went into, or -1 when no free node holds it.
    int insert(int width, int height)
    {
        // Depth first, first child before second, without recursion: the tree
        // of a long list of rectangles is deep.
        std::vector<int> pending{0};
        while (!pending.empty()) {
            const int index = pending.back();
            pending.pop_back();
            if (mNodes[index].firstChild >= 0) {
                pending.push_back(mNodes[index].firstChild + 1);
                pending.push_back(mNodes[index].firstChild);
                continue;
            }
            const int placed = insertIntoLeaf(index, width, height);
            if (placed >= 0)
                return placed;
        }
        return -1;
    }

    const IntRange2d& rect(int index) const { return mNodes[index].rect; }

private:
    struct Node {
        IntRange2d rect;
        bool occupied;
        int firstChild;  // -1 for a leaf
    };

    int insertIntoLeaf(int index, int width, int height)
    {
        for (;;) {
            const IntRange2d node = mNodes[index].rect;
            if (mNodes[index].occupied || width > node.width() || height > node.height())
                return -1;
            if (width == node.width() && height == node.height()) {
                mNodes[index].occupied = true;
                return index;
            }
            const int dw = node.width() - width;
            const int dh = node.height() - height;
            IntRange2d first = node;
            IntRange2d second = node;
            if (dw > dh) {
                first.size[0] = width;
                second.origin[0] += width;
                second.size[0] = dw;
            } else {
                first.size[1] = height;
                second.origin[1] += height;
                second.size[1] = dh;
            }
            const int child = static_cast<int>(mNodes.size());
            mNodes.push_back({first, false, -1});
            mNodes.push_back({second, false, -1});
            mNodes[index].firstChild = child;
            index = child;
        }
    }

    std::vector<Node> mNodes;
};

bool takesNoRoom(const IntRange2d& r)
{
    return r.width() <= 0 || r.height() <= 0;
}

long long area(const IntRange2d& r)
{
    return takesNoRoom(r) ? 0 : static_cast<long long>(r.width()) * r.height();
}

// Places rectangles in the order given by `order` (indices into `rects`);
// answers the area left over from the first misfit on.
long long packInOrder(vx::vector<IntRange2d>& rects, const int* order, int count, const IntRange2d& bin)
{
    PackTree tree(bin);
    for (int k = 0; k < count; ++k) {
        IntRange2d& r = rects[order[k]];
        if (takesNoRoom(r)) {
            r.origin[0] = bin.x();
            r.origin[1] = bin.y();
            continue;
        }
        const int node = tree.insert(r.width(), r.height());
        if (node < 0) {
            long long rest = 0;
            for (int j = k; j < count; ++j)
                rest += area(rects[order[j]]);
            return rest;
        }
        r.origin[0] = tree.rect(node).x();
        r.origin[1] = tree.rect(node).y();
    }
    return 0;
}

int truncatedRoot(long long value)
{
    return static_cast<int>(std::sqrt(static_cast<float>(value)));
}

IntRange2d firstBin(long long totalArea, int maxWidth, int maxHeight, bool powerOfTwo)
{
    int side = truncatedRoot(totalArea);
    if (maxWidth < side && maxHeight < side) {
        if (powerOfTwo)
            side = ceilPowerOfTwo(side);
        return IntRange2d(0, 0, side, side);
    }
    int w = maxWidth;
    int h = maxHeight;
    if (powerOfTwo) {
        w = ceilPowerOfTwo(w);
        h = ceilPowerOfTwo(h);
    }
    // Stretch the shorter side so the bin's area can hold the total.
    if (h < w) {
        const long long stretched = totalArea / w;
        if (stretched > h)
            h = powerOfTwo ? ceilPowerOfTwo(static_cast<int>(std::min<long long>(stretched, INT_MAX)))
                           : static_cast<int>(std::min<long long>(stretched, INT_MAX));
    } else {
        const long long stretched = totalArea / h;
        if (stretched > w)
            w = powerOfTwo ? ceilPowerOfTwo(static_cast<int>(std::min<long long>(stretched, INT_MAX)))
                           : static_cast<int>(std::min<long long>(stretched, INT_MAX));
    }
    return IntRange2d(0, 0, w, h);
}

// Enlarges the bin after a misfit; false when it cannot grow any further.
bool grow(IntRange2d& bin, long long misfit, bool powerOfTwo)
{
    constexpr int kLargestSide = 1 << 30;
    if (powerOfTwo) {
        int& shorter = bin.width() < bin.height() ? bin.size[0] : bin.size[1];
        if (shorter >= kLargestSide)
            return false;
        shorter *= 2;
        return true;
    }
    if (misfit + area(bin) >= static_cast<long long>(kLargestSide) * kLargestSide)
        return false;
    // At least one larger than the last square, even where single precision
    // rounds the root down, so the packing ends.
    const int side = std::max(truncatedRoot(misfit + area(bin)) + 1, std::min(bin.width(), bin.height()) + 1);
    bin = IntRange2d(0, 0, side, side);
    return true;
}

}  // namespace

int pack(vx::vector<IntRange2d>& rectangles, IntRange2d bin)
{
    std::vector<int> order(rectangles.size());
    for (int i = 0; i < rectangles.size(); ++i)
        order[i] = i;
    const long long rest = packInOrder(rectangles, order.data(), rectangles.size(), bin);
    return static_cast<int>(std::min<long long>(rest, INT_MAX));
}

IntRange2d pack(vx::vector<IntRange2d>& rectangles, bool powerOfTwo)
{
    const int count = rectangles.size();
    if (count == 0)
        return IntRange2d();

    // Packed into a copy, largest first; the caller's rectangles get their
    // origins in their own order.
    vx::vector<IntRange2d> work = rectangles;
    Ordering order;
    order.resize(count);
    auto longestEdge = [](const IntRange2d& r) { return std::max(r.width(), r.height()); };
    auto longerFirst = [&](const IntRange2d& a, const IntRange2d& b) { return longestEdge(a) > longestEdge(b); };
    SMPSort(order.begin(), order.end(),
            Ordering::IndexedBinaryPredicate<IntRange2d, decltype(longerFirst)>{work.data(), longerFirst});

    long long totalArea = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    for (const IntRange2d& r : work) {
        totalArea += area(r);
        maxWidth = std::max(maxWidth, r.width());
        maxHeight = std::max(maxHeight, r.height());
    }

    IntRange2d bin = firstBin(totalArea, maxWidth, maxHeight, powerOfTwo);
    for (long long misfit; (misfit = packInOrder(work, order.begin(), count, bin)) != 0;) {
        if (!grow(bin, misfit, powerOfTwo))
            break;  // absurd sizes: keep what was placed rather than overflow
    }

    for (int i = 0; i < count; ++i) {
        rectangles[i].origin[0] = work[i].origin[0];
        rectangles[i].origin[1] = work[i].origin[1];
    }
    if (powerOfTwo)
        return bin;

    IntRange2d bounds(0, 0, 0, 0);
    for (const IntRange2d& r : work) {
        if (!takesNoRoom(r))
            bounds.include(r);
    }
    const int side = std::max(bounds.x() + bounds.width(), bounds.y() + bounds.height());
    return IntRange2d(0, 0, side, side);
}

}  // namespace vxUtil
