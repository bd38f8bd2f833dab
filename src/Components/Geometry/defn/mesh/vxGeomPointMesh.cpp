/*
 * Owns a mesh's per-vertex float arrays in one list and caches a pointer to each standard array,
 * so that typed access needs no search by name. Arrays enter the list through append or
 * adoptStandardArray and leave it one by one through deleteAttributes or modified, or together
 * through deleteAll. Whatever changes the list also has to run refreshPointers, or a cached
 * pointer could still name a deleted array. Lookups by name go through find, whose position also
 * serves for erasing.
 */
#include "Components/Geometry/defn/mesh/vxGeomPointMesh.h"

#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"

#include <algorithm>

namespace vxGeom {

const vxString::CString PointMesh::VerticesName("vertices");
const vxString::CString PointMesh::NormalsName("normals");
const vxString::CString PointMesh::UVsName("uvs");
const vxString::CString PointMesh::STsName("sts");
const vxString::CString PointMesh::ColoursName("colours");

namespace {

// The standard dimension of a name, or 0 for a custom one.
int standardDimension(const vxString::CString& name)
{
    if (name == PointMesh::VerticesName || name == PointMesh::NormalsName)
        return 3;
    if (name == PointMesh::UVsName || name == PointMesh::STsName)
        return 2;
    if (name == PointMesh::ColoursName)
        return 4;
    return 0;
}

}  // namespace

PointMesh::PointMesh(int n, const MeshVertex* vertices, const MeshNormal* normals, const MeshUV* uvs,
                     const MeshColour* colours)
{
    if (n <= 0)
        return;
    // Set before the first append, which sizes each array from this count.
    mNumVertices = n;
    MeshAttributes* v = append(VerticesName, 3);
    if (vertices)
        v->copyArray(&vertices->mX);
    if (normals)
        append(NormalsName, 3)->copyArray(&normals->mX);
    if (uvs)
        append(UVsName, 2)->copyArray(&uvs->mU);
    if (colours)
        append(ColoursName, 4)->copyArray(&colours->mR);
    refreshPointers();
}

PointMesh::~PointMesh()
{
    deleteAll();
}

PointMesh& PointMesh::operator=(const PointMesh& other)
{
    // Without this test a self-assignment would delete the arrays it is about to copy.
    if (&other == this)
        return *this;
    deleteAll();
    mNumVertices = other.mNumVertices;
    for (const MeshAttributes* a : other.mAttributes)
        mAttributes.push_back(new MeshAttributes(*a));
    refreshPointers();
    return *this;
}

void PointMesh::swap(PointMesh& other)
{
    // Storage on an allocator is keyed by its array's address and cannot change hands.
    if (mAllocator || other.mAllocator)
        return;
    mAttributes.swap(other.mAttributes);
    std::swap(mNumVertices, other.mNumVertices);
    // The cached pointers did not travel with the lists, so each mesh still points at arrays the
    // other now owns until both are refreshed.
    refreshPointers();
    other.refreshPointers();
}

void PointMesh::setArrayAllocator(vx::Reference<ArrayAllocator> allocator)
{
    // Kept for the arrays that append makes later; the loop moves the present ones.
    mAllocator = allocator;
    for (MeshAttributes* a : mAttributes)
        a->setArrayAllocator(allocator);
}

void PointMesh::modified(MeshModification& notice)
{
    bool deleted = false;
    // The index advances only past an array that stays: erasing moves the next array into position
    // i.
    for (int i = 0; i < mAttributes.size();) {
        MeshAttributes* a = mAttributes[i];
        if (notice.areVertexAttribsValid(a->getName())) {
            if (notice.areVertexAttribsModified(a->getName()))
                a->invalidateRange();
            ++i;
        } else {
            // Comes before the delete because the name is read from the array itself.
            notice.vertexAttribsModified(a->getName());
            delete a;
            mAttributes.erase(mAttributes.begin() + i);
            deleted = true;
        }
    }
    if (deleted)
        refreshPointers();
    // Sent last, so that listeners find the stale arrays gone and the cached pointers up to date.
    sendMessage(notice);
}

int PointMesh::getSizeInBytes() const
{
    int size = static_cast<int>(sizeof(PointMesh));
    for (const MeshAttributes* a : mAttributes)
        size += a->getSizeInBytes();
    return size;
}

void PointMesh::resizeVertexArray(int n)
{
    if (n <= 0) {
        mNumVertices = 0;
        deleteAll();
        return;
    }
    const int old = mNumVertices;
    mNumVertices = n;
    // A mesh without vertices has no arrays to resize, so "vertices" is made at the new count: n =
    // 10 gives 30 floats.
    if (old == 0) {
        append(VerticesName, 3);
        refreshPointers();
        return;
    }
    // Sizes are in floats, so 100 vertices give "uvs" 200. The MeshAttributes objects stay the
    // same, which is why the cached pointers need no refresh.
    for (MeshAttributes* a : mAttributes)
        a->resize(n * a->getDimension());
}

void PointMesh::allocStandard(const vxString::CString& name, int dimension)
{
    if (mNumVertices == 0 || find(name) >= 0)
        return;
    append(name, dimension);
    refreshPointers();
}

bool PointMesh::adoptStandardArray(const vxString::CString& name, Array<float>& data)
{
    const int dimension = standardDimension(name);
    // The size must be a whole number of vertices: for "vertices", 12 floats make 4 vertices and
    // 10 floats are refused. An empty array is refused too, as it would give a mesh with an array
    // but no vertices.
    if (mAllocator || dimension == 0 || find(name) >= 0 || data.size() == 0 || data.size() % dimension != 0)
        return false;
    const int n = data.size() / dimension;
    // "vertices" needs an empty mesh, any other array a matching count. As n is at least 1 here, a
    // mesh without vertices refuses everything but "vertices".
    if (name == VerticesName ? mNumVertices != 0 : n != mNumVertices)
        return false;
    // Made empty, so that it takes the storage rather than a copy. A mesh
    // without vertices has no arrays: "vertices" comes first.
    auto* a = new MeshAttributes(name, dimension, 0, nullptr);
    a->swapArray(data);
    mAttributes.push_back(a);
    // Changes the count only for "vertices"; for the other arrays n already equals it.
    mNumVertices = n;
    refreshPointers();
    return true;
}

MeshAttributes* PointMesh::allocAttributes(const vxString::CString& name, int dimension)
{
    if (dimension < 1 || dimension > 4 || mNumVertices == 0 || name == VerticesName)
        return nullptr;
    const int existing = find(name);
    if (existing >= 0) {
        MeshAttributes* a = mAttributes[existing];
        // An existing array of another dimension is left alone rather than replaced, so its data
        // survives a mismatched request.
        return a->getDimension() == dimension ? a : nullptr;
    }
    const int standard = standardDimension(name);
    // A custom name has standard dimension 0 and takes any of 1 to 4. "uvs" with 3 floats is
    // refused, since getUVs returns null unless the dimension is 2.
    if (standard != 0 && standard != dimension)
        return nullptr;
    MeshAttributes* a = append(name, dimension);
    refreshPointers();
    return a;
}

void PointMesh::deleteAttributes(const vxString::CString& name)
{
    const int i = find(name);
    // Removing "vertices" alone would leave a vertex count without positions.
    if (i < 0 || name == VerticesName)
        return;
    delete mAttributes[i];
    mAttributes.erase(mAttributes.begin() + i);
    refreshPointers();
}

MeshAttributes* PointMesh::getAttributes(const vxString::CString& name)
{
    const int i = find(name);
    return i < 0 ? nullptr : mAttributes[i];
}

const MeshAttributes* PointMesh::getAttributes(const vxString::CString& name) const
{
    const int i = find(name);
    return i < 0 ? nullptr : mAttributes[i];
}

MeshAttributes* PointMesh::getAttributes(int position)
{
    return position >= 0 && position < mAttributes.size() ? mAttributes[position] : nullptr;
}

const MeshAttributes* PointMesh::getAttributes(int position) const
{
    return position >= 0 && position < mAttributes.size() ? mAttributes[position] : nullptr;
}

void PointMesh::getAttributeNames(vx::set<vxString::CString>& names) const
{
    for (const MeshAttributes* a : mAttributes)
        names.insert(a->getName());
}

void PointMesh::setNormalsComputed(bool computed)
{
    // The flag is stored inverted on the array: computed normals are not storeable. Without
    // normals there is nowhere to keep it and the call does nothing.
    if (mNormals)
        mNormals->setStoreable(!computed);
}

void PointMesh::getBoundingBox(BoundingBox& box) const
{
    if (!mVertices) {
        box.setInvalid();
        return;
    }
    box = mVertices->getRange3();
}

void PointMesh::getBoundingBox(vxLinear::Range3d& range) const
{
    range = mVertices ? mVertices->getRange3() : vxLinear::Range3d();
}

vxLinear::Range2d PointMesh::getUVRange() const
{
    return mUVs ? mUVs->getRange2() : vxLinear::Range2d();
}

void PointMesh::setUVRange(const vxLinear::Range2d& range)
{
    if (mUVs)
        mUVs->setRange2(range);
}

int PointMesh::find(const vxString::CString& name) const
{
    // Names are unique in the list, so the first match is the only one.
    for (int i = 0; i < mAttributes.size(); ++i) {
        if (mAttributes[i]->getName() == name)
            return i;
    }
    return -1;
}

MeshAttributes* PointMesh::append(const vxString::CString& name, int dimension)
{
    // Checks nothing: the caller makes sure that the name is free and the dimension fits, and
    // calls refreshPointers afterwards.
    MeshAttributes* a = new MeshAttributes(name, dimension, mNumVertices, mAllocator);
    mAttributes.push_back(a);
    return a;
}

void PointMesh::deleteAll()
{
    // Leaves mNumVertices alone; a caller that goes on using the mesh sets the count itself.
    for (MeshAttributes* a : mAttributes)
        delete a;
    mAttributes.clear();
    refreshPointers();
}

void PointMesh::refreshPointers()
{
    // Cleared first, so that an array no longer in the list leaves null behind instead of its old
    // address.
    mVertices = mNormals = mUVs = mSTs = mColours = nullptr;
    for (MeshAttributes* a : mAttributes) {
        const vxString::CString& name = a->getName();
        if (name == VerticesName)
            mVertices = a;
        else if (name == NormalsName)
            mNormals = a;
        else if (name == UVsName)
            mUVs = a;
        else if (name == STsName)
            mSTs = a;
        else if (name == ColoursName)
            mColours = a;
    }
}

}  // namespace vxGeom
