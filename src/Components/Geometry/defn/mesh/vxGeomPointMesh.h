// vxGeom::PointMesh, the vertex half of every mesh: a vertex count and named
// per-vertex float arrays.
#pragma once

#include "Components/Base/Linear/vxLinearRange.h"
#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Geometry/defn/entity/vxGeomEntity.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshAttributes.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshTypes.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"

namespace vxGeom {

class MeshModification;

/// Five standard names have typed access: "vertices" (3 floats), "normals"
/// (3), "uvs" (2), "sts" (2) and "colours" (4). Any other name carries data of
/// 1 to 4 floats per vertex.
///
/// Invariants: every array holds vertex count × dimension floats; a mesh with
/// vertices has "vertices" first in its list, a mesh without vertices has no
/// arrays; names are unique and standard names have their standard dimension.
/// New arrays live on the mesh's array allocator.
///
/// A change is reported through `modified`, which deletes the arrays the
/// notice does not declare valid, forgets the cached ranges of modified ones,
/// and then tells the listeners.
class PointMesh : public Entity {
public:
    static const vxString::CString VerticesName;
    static const vxString::CString NormalsName;
    static const vxString::CString UVsName;
    static const vxString::CString STsName;
    static const vxString::CString ColoursName;

    PointMesh() = default;
    /// `n` vertices; "vertices" is made when n > 0 (its contents copied when
    /// given), and "normals", "uvs" and "colours" for those given.
    PointMesh(int n, const MeshVertex* vertices, const MeshNormal* normals, const MeshUV* uvs,
              const MeshColour* colours);
    ~PointMesh() override;

    /// Copies the vertex count and every array (name, dimension, storeable
    /// flag, cached range, data in the source array's storage). The mesh keeps
    /// its own allocator.
    PointMesh& operator=(const PointMesh& other);
    /// Exchanges arrays and vertex counts; nothing when either mesh has an
    /// array allocator.
    void swap(PointMesh& other);

    /// Null when none.
    vx::Reference<ArrayAllocator> getArrayAllocator() const { return mAllocator; }
    /// Holds `allocator` and moves every array onto it.
    virtual void setArrayAllocator(vx::Reference<ArrayAllocator> allocator);
    /// Drops what `notice` leaves stale, then sends it to the listeners.
    virtual void modified(MeshModification& notice);
    virtual int getSizeInBytes() const;

    int getNumVertices() const { return mNumVertices; }
    /// 0 deletes every array. From 0, makes "vertices" only (contents
    /// undefined). Otherwise resizes every array, keeping the first vertices.
    /// Cached ranges are left as they are: the caller sends a notice.
    void resizeVertexArray(int n);

    /// Null when the array is missing or empty.
    MeshVertex* getVertices() { return typed<MeshVertex>(mVertices, 3); }
    const MeshVertex* getVertices() const { return typed<MeshVertex>(mVertices, 3); }
    MeshNormal* getNormals() { return typed<MeshNormal>(mNormals, 3); }
    const MeshNormal* getNormals() const { return typed<MeshNormal>(mNormals, 3); }
    MeshUV* getUVs() { return typed<MeshUV>(mUVs, 2); }
    const MeshUV* getUVs() const { return typed<MeshUV>(mUVs, 2); }
    MeshUV* getSTs() { return typed<MeshUV>(mSTs, 2); }
    const MeshUV* getSTs() const { return typed<MeshUV>(mSTs, 2); }
    MeshColour* getColours() { return typed<MeshColour>(mColours, 4); }
    const MeshColour* getColours() const { return typed<MeshColour>(mColours, 4); }

    float* getVerticesRaw() { return raw(mVertices); }
    const float* getVerticesRaw() const { return raw(mVertices); }
    float* getNormalsRaw() { return raw(mNormals); }
    const float* getNormalsRaw() const { return raw(mNormals); }
    float* getUVsRaw() { return raw(mUVs); }
    const float* getUVsRaw() const { return raw(mUVs); }

    /// Each makes its standard array (contents undefined) when it is missing
    /// and the mesh has vertices; otherwise does nothing.
    void allocNormalArray() { allocStandard(NormalsName, 3); }
    void allocUVArray() { allocStandard(UVsName, 2); }
    void allocSTArray() { allocStandard(STsName, 2); }
    void allocColourArray() { allocStandard(ColoursName, 4); }

    /// For readers that gather an array whole before the mesh may take it:
    /// makes `data` the standard array `name` and leaves `data` empty.
    /// "vertices" goes to a mesh without vertices and sets the vertex count
    /// from its size; any other standard array must hold vertex count ×
    /// dimension floats. Nothing happens (false) for a mesh with an array
    /// allocator, a name that is not standard, an array the mesh has, or a
    /// size that does not fit.
    bool adoptStandardArray(const vxString::CString& name, Array<float>& data);

    /// The array of `name`, made when missing (contents undefined). Null when
    /// the dimension is outside 1 to 4, the mesh has no vertices, the name is
    /// "vertices", or an existing or standard array of the name has another
    /// dimension.
    MeshAttributes* allocAttributes(const vxString::CString& name, int dimension);
    /// Deletes the array of `name`; "vertices" and unknown names are ignored.
    void deleteAttributes(const vxString::CString& name);
    void deleteNormals() { deleteAttributes(NormalsName); }
    void deleteUVs() { deleteAttributes(UVsName); }

    /// Null when the mesh has no array of that name.
    MeshAttributes* getAttributes(const vxString::CString& name);
    const MeshAttributes* getAttributes(const vxString::CString& name) const;
    /// The array at `position` of the list, null outside it: walk until null.
    MeshAttributes* getAttributes(int position);
    const MeshAttributes* getAttributes(int position) const;
    void getAttributeNames(vx::set<vxString::CString>& names) const;

    /// True when "normals" exists and is derived data, not stored.
    bool getNormalsComputed() const { return mNormals && !mNormals->isStoreable(); }
    void setNormalsComputed(bool computed);

    /// The range of "vertices"; an invalid box without vertices.
    void getBoundingBox(BoundingBox& box) const;
    /// The same in double precision; the unbounded range without vertices.
    void getBoundingBox(vxLinear::Range3d& range) const;
    /// The range of "uvs", or the unbounded range.
    vxLinear::Range2d getUVRange() const;
    /// Caches `range` as the range of "uvs", when it exists.
    void setUVRange(const vxLinear::Range2d& range);

private:
    template <class T>
    static T* typed(MeshAttributes* a, int dimension)
    {
        return a && a->getDimension() == dimension ? reinterpret_cast<T*>(a->getData()) : nullptr;
    }
    template <class T>
    static const T* typed(const MeshAttributes* a, int dimension)
    {
        return a && a->getDimension() == dimension ? reinterpret_cast<const T*>(a->getData()) : nullptr;
    }
    static float* raw(MeshAttributes* a) { return a ? a->getData() : nullptr; }
    static const float* raw(const MeshAttributes* a) { return a ? a->getData() : nullptr; }

    int find(const vxString::CString& name) const;
    MeshAttributes* append(const vxString::CString& name, int dimension);
    void allocStandard(const vxString::CString& name, int dimension);
    void deleteAll();
    void refreshPointers();

    vx::Reference<ArrayAllocator> mAllocator;
    vx::vector<MeshAttributes*> mAttributes;  // owned, in order of creation
    MeshAttributes* mVertices = nullptr;
    MeshAttributes* mNormals = nullptr;
    MeshAttributes* mUVs = nullptr;
    MeshAttributes* mSTs = nullptr;
    MeshAttributes* mColours = nullptr;
    int mNumVertices = 0;
};

}  // namespace vxGeom
