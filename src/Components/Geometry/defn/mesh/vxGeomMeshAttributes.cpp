/*
 * Keeps a mesh's float array together with a per-component minimum and maximum that are worked out
 * on demand. copyArray drops the cached range; the next range getter scans the floats once, and
 * later calls reuse the result. Code that writes through the pointer from getData must call
 * invalidateRange itself, or the getters go on returning the old range.
 */
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"

#include <cfloat>
#include <cstring>

namespace vxGeom {

MeshAttributes::MeshAttributes(const vxString::CString& name, int dimension, int elements,
                               vx::Reference<ArrayAllocator> allocator)
    : mName(name), mDimension(dimension)
{
    mData.setAllocator(std::move(allocator));
    mData.resize(elements * dimension);
    invalidateRange();
}

void MeshAttributes::copyArray(const float* source)
{
    if (mData.size() > 0)
        std::memcpy(mData.data(), source, sizeof(float) * mData.size());
    invalidateRange();
}

void MeshAttributes::invalidateRange() const
{
    mRangeValid = false;
    for (int c = 0; c < 4; ++c) {
        // The limits start inverted so that the first scanned value replaces both: a lone 5 gives
        // minimum 5 and maximum 5.
        mMin[c] = FLT_MAX;
        mMax[c] = -FLT_MAX;
    }
}

void MeshAttributes::scanRange(int components) const
{
    if (mRangeValid)
        return;
    // A caller asking for more components than the array has gets the rest invalid.
    components = components < mDimension ? components : mDimension;
    const float* data = mData.data();
    const int elements = getNumElements();
    for (int e = 0; e < elements; ++e) {
        // With dimension 3, element 2 starts at float 6.
        const float* value = data + e * mDimension;
        for (int c = 0; c < components; ++c) {
            if (value[c] < mMin[c])
                mMin[c] = value[c];
            if (value[c] > mMax[c])
                mMax[c] = value[c];
        }
    }
    mRangeValid = true;
}

vxLinear::Range3d MeshAttributes::getRange3() const
{
    scanRange(3);
    return vxLinear::Range3d(vxLinear::Point(mMin[0], mMin[1], mMin[2]), vxLinear::Point(mMax[0], mMax[1], mMax[2]));
}

vxLinear::Range2d MeshAttributes::getRange2() const
{
    scanRange(2);
    return vxLinear::Range2d(mMin[0], mMin[1], mMax[0], mMax[1]);
}

void MeshAttributes::setRange2(const vxLinear::Range2d& range) const
{
    for (int c = 0; c < 2; ++c) {
        mMin[c] = static_cast<float>(range.mMin[c]);
        mMax[c] = static_cast<float>(range.mMax[c]);
    }
    // From here scanRange returns early, so these limits stand until the next invalidation.
    mRangeValid = true;
}

}  // namespace vxGeom
