// vxGeom::MeshAttributes, one named per-vertex float array of a mesh.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Geometry/defn/mesh/vxGeomArray.h"

namespace vxGeom {

/// Vertex count × dimension floats, vertex after vertex, with a cached
/// per-component range. Storeable arrays are written to project files.
class MeshAttributes {
public:
    /// `elements` vertices of `dimension` floats (1 to 4) on `allocator`
    /// (null: own storage); contents undefined, range invalid.
    MeshAttributes(const vxString::CString& name, int dimension, int elements, vx::Reference<ArrayAllocator> allocator);
    /// The data copy lives where the source's data lives.
    MeshAttributes(const MeshAttributes&) = default;
    MeshAttributes& operator=(const MeshAttributes&) = delete;

    const vxString::CString& getName() const { return mName; }
    int getDimension() const { return mDimension; }
    bool isStoreable() const { return mStoreable; }
    void setStoreable(bool storeable) { mStoreable = storeable; }

    /// Resizes to `floats` floats; the cached range is left as it is.
    void resize(int floats) { mData.resize(floats); }
    int getNumElements() const { return mData.size() / mDimension; }
    float* getData() { return mData.data(); }
    const float* getData() const { return mData.data(); }
    const Array<float>& getArray() const { return mData; }

    /// Copies as many floats as the array holds, then forgets the range.
    void copyArray(const float* source);
    /// Exchanges the floats with `data` (see Array::swap), then forgets the
    /// range: the element count follows the new size.
    void swapArray(Array<float>& data)
    {
        mData.swap(data);
        invalidateRange();
    }
    void invalidateRange() const;
    /// The per-component range of a three-component array, scanned when not
    /// cached. An empty array gives minimum +FLT_MAX and maximum -FLT_MAX.
    vxLinear::Range3d getRange3() const;
    /// The same for a two-component array.
    vxLinear::Range2d getRange2() const;
    /// Caches `range` so the next getRange2 returns it without a scan.
    void setRange2(const vxLinear::Range2d& range) const;

    void setArrayAllocator(vx::Reference<ArrayAllocator> allocator) { mData.setAllocator(std::move(allocator)); }
    /// The floats plus this record.
    int getSizeInBytes() const { return mData.size() * 4 + static_cast<int>(sizeof(MeshAttributes)); }

private:
    void scanRange(int components) const;

    vxString::CString mName;
    int mDimension;
    bool mStoreable = true;
    Array<float> mData;
    mutable float mMin[4];
    mutable float mMax[4];
    mutable bool mRangeValid = false;
};

}  // namespace vxGeom
