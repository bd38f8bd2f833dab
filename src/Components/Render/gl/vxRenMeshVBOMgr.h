// vxRen::MeshVBOMgr, the buffers and 16-bit index arrays of every drawn
// mesh, rebuilt when the mesh changes, given up when it dies, and the split
// of meshes too large for 16-bit indices.
#pragma once

#include "Components/Base/Root/vxReference.h"
#include "Components/Base/Root/vxSTL/vxList.h"
#include "Components/Base/Root/vxSTL/vxMap.h"
#include "Components/Base/Root/vxSTL/vxVector.h"
#include "Components/Base/RuntimeBinding/vxRTBSignal.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Render/defn/vxRenMeshAttribute.h"
#include "Components/Render/defn/vxRenMeshShortIndices.h"

#include <memory>

namespace vxGeom {
class CompactMesh;
class Entity;
class EntityModification;
class MeshModification;
}  // namespace vxGeom

namespace vxRen {

class MeshSplitTask;
class VBO;
class VBOGarbageCollector;

/// The flags of MeshVBOMgr::getData.
enum VBODataFlags {
    kVBOSingleCopy = 1,  ///< free the mesh's own array after upload
    kVBOUseBuffers = 2,  ///< without it nothing is uploaded
    kVBONoSplit = 4,
    kVBONoShortIndices = 8,
    kVBONoIndexBuffer = 16,  ///< set for thinned draws
    kVBOTriangleLines = 32,  ///< the caller could use a triangle-edge index buffer
};

/// The buffers and index arrays of one mesh or split sub-mesh.
class VBOData {
public:
    struct VBOInfo {
        VBO* vbo = nullptr;
        /// The mesh's own copy of the array was freed after upload.
        bool singleCopy = false;
    };

    VBOData(const vxGeom::CompactMesh& mesh, bool subMesh, bool sequential);
    ~VBOData();
    VBOData(const VBOData&) = delete;
    VBOData& operator=(const VBOData&) = delete;

    /// Binds every attribute of the list, in order (bindAttributes), with
    /// mUseBuffers set to `useBuffers` for this draw.
    void bindArrays(const vx::list<MeshAttribute>& attributes, bool useBuffers);
    /// Points the vertex input at `location` at the buffer of the data mesh's
    /// array `name` when the data uses buffers and has one, else at the array
    /// in client memory, and enables the input; nothing when the mesh has no
    /// such array.
    void bindAttributes(int location, const vxString::CString& name);
    void unbindArrays(const vx::list<MeshAttribute>& attributes);
    /// Gives up every buffer and index array.
    void stealVBOs(VBOGarbageCollector& collector);
    /// Gives up the buffers of the arrays the notice names as modified.
    void stealModifiedVBOs(VBOGarbageCollector& collector, const vxGeom::MeshModification& notice);

    /// The data mesh's array of `name`.
    const vxGeom::MeshAttributes* array(const vxString::CString& name) const;
    VBO* buffer(const vxString::CString& name) const;

    const vxGeom::CompactMesh* mMesh;
    bool mUseBuffers = true;
    bool mSubMesh;
    vx::map<vxString::CString, VBOInfo> mBuffers;
    VBOData* mNext = nullptr;
    std::unique_ptr<unsigned short[]> mShortTriangles;
    std::unique_ptr<MeshShortIndices> mShortIndices;
    bool mSequential;

private:
    void steal(VBOGarbageCollector& collector, const VBOInfo& info, const vxString::CString& name);
};

/// Everything kept for one mesh.
class VBOMeshData {
public:
    VBOMeshData(const vxGeom::CompactMesh& mesh, bool singleCopy, const vxString::CString& name);
    ~VBOMeshData();
    VBOMeshData(const VBOMeshData&) = delete;
    VBOMeshData& operator=(const VBOMeshData&) = delete;

    /// The main data's buffers, then every sub-mesh's; drops the sub-mesh
    /// chain and any pending split.
    void stealVBOs(VBOGarbageCollector& collector);
    /// Adopts the finished split: the chain runs from the last sub-mesh to
    /// the first.
    void onSubMeshesComputed();

    vxRTB::SignalClient mClient;
    vx::list<vx::Reference<vxGeom::CompactMesh>> mSubMeshes;
    VBOData mData;
    VBOData* mSubData = nullptr;
    vx::Reference<MeshSplitTask> mSplitTask;
    bool mSingleCopy;
    vxString::CString mName;
};

/// The buffers meshes have given up. Its owner deletes them with
/// releaseAll(), with the GL context current.
class VBOGarbageCollector {
public:
    struct VBOInfo {
        VBO* vbo;
        vxString::CString name;
    };

    void give(VBO* vbo) { mReleased.push_back(vbo); }
    void keepSingleCopy(const vxGeom::Entity* mesh, VBO* vbo, const vxString::CString& name);
    /// Moves the mesh's kept single-copy buffers to the release list.
    void releaseSingleCopies(const vxGeom::Entity* mesh);
    /// Deletes every released buffer through the allocator.
    void releaseAll();

    int numReleased() const { return mReleased.size(); }
    bool keepSingleCopies() const { return mKeepSingleCopies; }
    void setKeepSingleCopies(bool keep) { mKeepSingleCopies = keep; }

private:
    vx::vector<VBO*> mReleased;
    vx::map<const vxGeom::Entity*, vx::list<VBOInfo>> mSingleCopies;
    bool mKeepSingleCopies = true;
};

/// The switches, each read once from the environment; a variable counts as
/// set whatever its value.
struct MeshVBOSwitches {
    bool split = true;
    bool shortIndexing = true;
    bool triStrips = true;
    bool remapTriStrips = false;
    bool sequentialIndices = false;
    bool lineStrips = true;
    /// Whether the context draws from 32-bit indices; without them every
    /// mesh draws from 16-bit ones, split when it has too many vertices,
    /// whatever the other switches say.
    bool uintIndices = true;

    static MeshVBOSwitches fromEnvironment();
};

class MeshVBOMgr {
public:
    explicit MeshVBOMgr(const MeshVBOSwitches& switches);
    /// Deletes every buffer it made; needs the GL context current.
    ~MeshVBOMgr();
    MeshVBOMgr(const MeshVBOMgr&) = delete;
    MeshVBOMgr& operator=(const MeshVBOMgr&) = delete;

    /// The data to draw `mesh` from: the head of its sub-mesh chain once it
    /// is split, else its main data. Also deletes buffers given up since the
    /// last call, since a draw has the context current.
    VBOData* getData(const vxGeom::CompactMesh& mesh, const vx::list<MeshAttribute>& attributes, int flags,
                     const char* name);
    /// Drops everything kept for the mesh; `keep` holds on to its
    /// single-copy buffers.
    void meshUncache(const vxGeom::Entity* mesh, bool keep);
    void onMeshDeleted(vxGeom::Entity* mesh);
    void onMeshModified(vxGeom::EntityModification& notice);

    const MeshVBOSwitches& switches() const { return mSwitches; }
    VBOGarbageCollector& garbage() { return *mGarbage; }
    /// Null for a mesh never drawn.
    VBOMeshData* find(const vxGeom::Entity* mesh) const;

private:
    void makeVBOs(const vxGeom::CompactMesh& mesh, VBOMeshData& meshData, const vx::list<MeshAttribute>& attributes,
                  int flags);
    void makeContiguousVBOs(VBOData& data, const vx::list<MeshAttribute>& attributes, int flags,
                            const vxString::CString& name);
    void makeContiguousVBO(const vxGeom::MeshAttributes* array, VBOData& data, bool singleCopy,
                           const vxString::CString& name);
    VBO* makeVBOWithLimits(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAttributes& array,
                           const vxString::CString& name);
    void makeShortIndices(VBOData& data, int flags);

    // By entity: the destroyed signal comes when only the entity is left.
    vx::map<const vxGeom::Entity*, VBOMeshData*> mMeshes;
    std::unique_ptr<VBOGarbageCollector> mGarbage;
    MeshVBOSwitches mSwitches;
};

/// Made on first use with the environment's switches, never destroyed.
MeshVBOMgr& getMeshVBOMgr();

}  // namespace vxRen
