/*
 * Uploads mesh vertex arrays to GL buffers on draw and retires them when the mesh changes or dies.
 * getData finds or makes the record for a mesh, then makeVBOs fills the main data, fills each
 * sub-mesh of a finished split, or queues a split task whose done signal builds the sub-mesh
 * chain. Signals from the mesh lead to a full uncache or a partial steal, which hand buffers to
 * the garbage collector without deleting them in GL; the next getData does that. Buffers are held
 * as raw pointers, so a record has to go through stealVBOs before it is deleted.
 */
#include "Components/Render/gl/vxRenMeshVBOMgr.h"

#include "Components/GL/vxGLExtensions.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/mesh/vxGeomMeshModification.h"
#include "Components/Render/defn/vxRenDiagnostics.h"
#include "Components/Render/gl/vxRenMeshSplitTask.h"
#include "Components/Render/gl/vxRenVBO.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace vxRen {

namespace {

// Element count of the first attribute from which a mesh is split by choice, even when 32-bit
// indices are available.
constexpr int kSplitElements = 65536;
// 0xFFFF stays free: some drivers treat it as a restart index.
constexpr int kMaxShortVertices = 65534;

}  // namespace

// ---------------------------------------------------------------- VBOData

VBOData::VBOData(const vxGeom::CompactMesh& mesh, bool subMesh, bool sequential)
    : mMesh(&mesh), mSubMesh(subMesh), mSequential(sequential)
{
}

// Frees the index arrays but not the buffers in mBuffers, which stealVBOs must have handed over
// before.
VBOData::~VBOData() = default;

const vxGeom::MeshAttributes* VBOData::array(const vxString::CString& name) const
{
    return mMesh->getAttributes(name);
}

// Null means no buffer was made for this name, and the array is then drawn from client memory.
VBO* VBOData::buffer(const vxString::CString& name) const
{
    auto it = mBuffers.find(name);
    return it == mBuffers.end() ? nullptr : it->second.vbo;
}

void VBOData::bindArrays(const vx::list<MeshAttribute>& attributes, bool useBuffers)
{
    mUseBuffers = useBuffers;
    for (const MeshAttribute& attribute : attributes)
        bindAttributes(attribute.mLocation, attribute.mName);
}

void VBOData::bindAttributes(int location, const vxString::CString& name)
{
    const vxGeom::MeshAttributes* source = array(name);
    if (!source)
        return;
    VBO* vbo = mUseBuffers ? buffer(name) : nullptr;
    if (vbo) {
        // GL records the buffer bound at the time of the pointer call, so it can be unbound right
        // after. With a buffer bound the last argument is a byte offset, hence null for the start
        // of the buffer; the client-memory branch passes a real address and relies on no array
        // buffer being bound.
        vbo->bindArray();
        vx_glVertexAttribPointer(location, source->getDimension(), GL_FLOAT, GL_FALSE, 0, nullptr);
        vbo->unbindArray();
    } else {
        vx_glVertexAttribPointer(location, source->getDimension(), GL_FLOAT, GL_FALSE, 0, source->getData());
    }
    vx_glEnableVertexAttribArray(location);
}

void VBOData::unbindArrays(const vx::list<MeshAttribute>& attributes)
{
    for (const MeshAttribute& attribute : attributes)
        vx_glDisableVertexAttribArray(attribute.mLocation);
    // Back to the default, because makeContiguousVBO looks for an existing buffer only while this
    // is true; left false, the next build would upload the same arrays again.
    mUseBuffers = true;
}

void VBOData::steal(VBOGarbageCollector& collector, const VBOInfo& info, const vxString::CString& name)
{
    debugChannelVBO().print("VBO %d: deleting %s\n", info.vbo->glName(), info.vbo->name().asChar());
    // A single-copy buffer holds the only remaining data of its array, so it is set aside under
    // the mesh unless the collector has been told not to keep such buffers.
    if (info.singleCopy && collector.keepSingleCopies())
        collector.keepSingleCopy(mMesh, info.vbo, name);
    else
        collector.give(info.vbo);
}

void VBOData::stealVBOs(VBOGarbageCollector& collector)
{
    for (auto& entry : mBuffers)
        steal(collector, entry.second, entry.first);
    mBuffers.clear();
    // steal may just have filed single copies under this sub-mesh. The sub-mesh goes away together
    // with its data, so nothing could claim them later and they move on to the release list at
    // once.
    if (mSubMesh)
        collector.releaseSingleCopies(mMesh);
    mShortTriangles.reset();
    mShortIndices.reset();
}

// Takes only the buffers of changed arrays, so the next build uploads those again and leaves the
// others in place. The 16-bit index arrays are not touched.
void VBOData::stealModifiedVBOs(VBOGarbageCollector& collector, const vxGeom::MeshModification& notice)
{
    for (auto it = mBuffers.begin(); it != mBuffers.end();) {
        if (notice.areVertexAttribsModified(it->first)) {
            steal(collector, it->second, it->first);
            it = mBuffers.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------ VBOMeshData

VBOMeshData::VBOMeshData(const vxGeom::CompactMesh& mesh, bool singleCopy, const vxString::CString& name)
    : mData(mesh, false, false), mSingleCopy(singleCopy), mName(name)
{
}

// Deletes the chain without handing its buffers to a collector; after stealVBOs the chain is
// already empty and this loop does nothing.
VBOMeshData::~VBOMeshData()
{
    while (mSubData) {
        VBOData* next = mSubData->mNext;
        delete mSubData;
        mSubData = next;
    }
}

void VBOMeshData::stealVBOs(VBOGarbageCollector& collector)
{
    mData.stealVBOs(collector);
    while (mSubData) {
        VBOData* next = mSubData->mNext;
        mSubData->stealVBOs(collector);
        delete mSubData;
        mSubData = next;
    }
    // Cleared only after the chain is gone, since each VBOData points to its sub-mesh without
    // owning it and uses that pointer as a key while giving up buffers.
    mSubMeshes.clear();
    // A pending task still reads the mesh and calls back into this object, so it has to leave the
    // idle registry before either goes away.
    if (mSplitTask) {
        vxUtil::getIdleTasks().removeTask(mSplitTask);
        mSplitTask = nullptr;
    }
}

void VBOMeshData::onSubMeshesComputed()
{
    for (const vx::Reference<vxGeom::CompactMesh>& subMesh : mSplitTask->subMeshes()) {
        // This reference keeps the sub-mesh alive for the bare mMesh pointer in its VBOData once
        // the task is gone.
        mSubMeshes.push_back(subMesh);
        VBOData* data = new VBOData(*subMesh, true, mSplitTask->sequential());
        data->mNext = mSubData;
        mSubData = data;
    }
    // The task is still running its last step; the registry holds it.
    mSplitTask = nullptr;
}

// ---------------------------------------------------- VBOGarbageCollector

void VBOGarbageCollector::keepSingleCopy(const vxGeom::Entity* mesh, VBO* vbo, const vxString::CString& name)
{
    mSingleCopies[mesh].push_back({vbo, name});
}

void VBOGarbageCollector::releaseSingleCopies(const vxGeom::Entity* mesh)
{
    auto it = mSingleCopies.find(mesh);
    if (it == mSingleCopies.end())
        return;
    // Only queues the buffers. No GL call is made here, so this can run from a mesh signal with no
    // context current.
    for (const VBOInfo& info : it->second)
        give(info.vbo);
    mSingleCopies.erase(it);
}

void VBOGarbageCollector::releaseAll()
{
    for (VBO* vbo : mReleased)
        getVBOMgr().releaseVBO(vbo);
    mReleased.clear();
}

// ------------------------------------------------------------- MeshVBOMgr

MeshVBOSwitches MeshVBOSwitches::fromEnvironment()
{
    // The four DISABLE variables turn off what is on by default, while the last two turn on what
    // is off by default. uintIndices is not read here: it depends on the GL context, and
    // getMeshVBOMgr fills it in.
    MeshVBOSwitches switches;
    switches.split = !std::getenv("KORVA_VBO_DISABLE_SPLIT");
    switches.shortIndexing = !std::getenv("KORVA_VBO_DISABLE_SHORT_INDEXING");
    switches.triStrips = !std::getenv("KORVA_VBO_DISABLE_TRI_STRIPS");
    switches.lineStrips = !std::getenv("KORVA_VBO_DISABLE_LINE_STRIPS");
    switches.remapTriStrips = std::getenv("KORVA_VBO_REMAP_TRI_STRIPS") != nullptr;
    switches.sequentialIndices = std::getenv("KORVA_VBO_SEQ_INDICES") != nullptr;
    return switches;
}

MeshVBOMgr::MeshVBOMgr(const MeshVBOSwitches& switches)
    : mGarbage(std::make_unique<VBOGarbageCollector>()), mSwitches(switches)
{
}

MeshVBOMgr::~MeshVBOMgr()
{
    for (auto& entry : mMeshes) {
        entry.second->stealVBOs(*mGarbage);
        delete entry.second;
    }
    mGarbage->releaseAll();
}

VBOMeshData* MeshVBOMgr::find(const vxGeom::Entity* mesh) const
{
    auto it = mMeshes.find(mesh);
    return it == mMeshes.end() ? nullptr : it->second;
}

VBOData* MeshVBOMgr::getData(const vxGeom::CompactMesh& mesh, const vx::list<MeshAttribute>& attributes, int flags,
                             const char* name)
{
    mGarbage->releaseAll();
    VBOMeshData* meshData = find(&mesh);
    if (!meshData) {
        // The name is taken from the first call only; later calls with another name still label
        // their buffers with this one.
        meshData = new VBOMeshData(mesh, flags & kVBOSingleCopy, name);
        mMeshes.insert({static_cast<const vxGeom::Entity*>(&mesh), meshData});
        // Tied to the mesh data, so a mesh drawn again after an uncache is not
        // connected twice.
        mesh.destroyedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::Entity*, MeshVBOMgr>(this, &MeshVBOMgr::onMeshDeleted),
            meshData->mClient);
        mesh.modifiedSignal().addCallback(
            new vxRTB::FunctionArgMember<vxGeom::EntityModification&, MeshVBOMgr>(this, &MeshVBOMgr::onMeshModified),
            meshData->mClient);
    }
    // Without buffers the caller gets the whole mesh, even if a finished split exists.
    if (!(flags & kVBOUseBuffers))
        return &meshData->mData;
    makeVBOs(mesh, *meshData, attributes, flags);
    // While a split is pending there is no chain yet, so the mesh is drawn whole from its main
    // data, with client memory standing in for arrays that have no buffer.
    return meshData->mSubData ? meshData->mSubData : &meshData->mData;
}

void MeshVBOMgr::makeVBOs(const vxGeom::CompactMesh& mesh, VBOMeshData& meshData,
                          const vx::list<MeshAttribute>& attributes, int flags)
{
    // An empty attribute list leaves this at 0, which never reaches the threshold for a split by
    // choice.
    int elements = 0;
    if (!attributes.empty()) {
        const MeshAttribute& first = attributes.front();
        const vxGeom::MeshAttributes* array = first.mSource ? first.mSource : mesh.getAttributes(first.mName);
        elements = array ? array->getNumElements() : 0;
    }
    // Overrides both the split switch and kVBONoSplit, as 16-bit indices cannot address such a
    // mesh. Without 32-bit indices a mesh of 65,535 vertices is split; with them, one whose first
    // attribute has 65,535 elements stays whole and one with 65,536 is split if switch and flags
    // allow.
    const bool mustSplit = !mSwitches.uintIndices && mesh.getNumVertices() > kMaxShortVertices;
    if (!mustSplit && (!mSwitches.split || (flags & kVBONoSplit) || elements < kSplitElements)) {
        makeContiguousVBOs(meshData.mData, attributes, flags, meshData.mName);
    } else if (meshData.mSubData) {
        // Sub-mesh arrays are copies made by the extraction, so they can be freed after upload
        // whatever the caller asked for; the caller's own mesh keeps its arrays.
        for (VBOData* data = meshData.mSubData; data; data = data->mNext)
            makeContiguousVBOs(*data, attributes, flags | kVBOSingleCopy, meshData.mName);
    } else if (!meshData.mSplitTask) {
        meshData.mSplitTask =
            new MeshSplitTask(mesh, mSwitches.triStrips, mSwitches.remapTriStrips, mSwitches.sequentialIndices);
        meshData.mSplitTask->doneSignal.addCallback(
            new vxRTB::FunctionVoidMember<VBOMeshData>(&meshData, &VBOMeshData::onSubMeshesComputed), meshData.mClient);
        vxUtil::getIdleTasks().addTask(meshData.mSplitTask);
    }
}

void MeshVBOMgr::makeContiguousVBOs(VBOData& data, const vx::list<MeshAttribute>& attributes, int flags,
                                    const vxString::CString& name)
{
    for (const MeshAttribute& attribute : attributes) {
        // A source given with the attribute takes precedence over the mesh's array of the same
        // name.
        const vxGeom::MeshAttributes* array = attribute.mSource ? attribute.mSource : data.array(attribute.mName);
        makeContiguousVBO(array, data, flags & kVBOSingleCopy, name);
    }
    makeShortIndices(data, flags);
}

void MeshVBOMgr::makeShortIndices(VBOData& data, int flags)
{
    const vxGeom::CompactMesh& mesh = *data.mMesh;
    // With 32-bit indices available the short ones are an option that the switch or the flag can
    // refuse; without them they are the only way to draw, so both are ignored.
    const bool wanted = !mSwitches.uintIndices || (mSwitches.shortIndexing && !(flags & kVBONoShortIndices));
    // Arrays already built are kept, so this costs nothing on later draws until stealVBOs drops
    // them.
    if (!wanted || mesh.getNumVertices() > kMaxShortVertices || data.mShortTriangles || data.mShortIndices ||
        mesh.getNumTriangles() == 0)
        return;
    if (mesh.getNumTriStrips() || mesh.getNumTriFans()) {
        debugChannelVBO().print("VBO: computing short strips for mesh: 0x%p\n", static_cast<const void*>(&mesh));
        data.mShortIndices = std::make_unique<MeshShortIndices>();
        data.mShortIndices->setStripsAndFans(mesh.getTriStrips(), mesh.getTriFans());
        return;
    }
    debugChannelVBO().print("VBO: computing ushort triangles for mesh: 0x%p\n", static_cast<const void*>(&mesh));
    const int count = 3 * mesh.getNumTriangles();
    data.mShortTriangles = std::make_unique<unsigned short[]>(count);
    const int* indices = mesh.getTrianglesRaw();
    // The vertex limit checked above keeps valid indices at or below 65,533, so the narrowing
    // loses nothing.
    for (int i = 0; i < count; ++i)
        data.mShortTriangles[i] = static_cast<unsigned short>(indices[i]);
}

void MeshVBOMgr::makeContiguousVBO(const vxGeom::MeshAttributes* array, VBOData& data, bool singleCopy,
                                   const vxString::CString& name)
{
    if (!array)
        return;
    if (data.mUseBuffers && data.buffer(array->getName()))
        return;
    // The array may have come from an attribute source that covers the whole mesh. The sub-mesh
    // needs its own cut of it, found by name, and may have none, hence the second null test.
    if (data.mSubMesh)
        array = data.array(array->getName());
    if (!array)
        return;
    VBO* vbo = makeVBOWithLimits(*data.mMesh, *array, name);
    // No buffer was made, so the array is left untouched and bindAttributes goes on reading it
    // from client memory.
    if (!vbo)
        return;
    // Done only once the upload has succeeded. The emptied array object stays in the mesh, because
    // bindAttributes still looks it up by name and asks for its dimension.
    if (singleCopy) {
        // The mesh's own copy goes: the buffer is the only one now.
        const_cast<vxGeom::MeshAttributes*>(array)->resize(0);
        debugChannelVBO().print("VBO %d: delete attribute %s (singleCopy)\n", vbo->glName(), array->getName().asChar());
    }
    data.mBuffers.insert({array->getName(), {vbo, singleCopy}});
}

VBO* MeshVBOMgr::makeVBOWithLimits(const vxGeom::CompactMesh& mesh, const vxGeom::MeshAttributes& array,
                                   const vxString::CString& name)
{
    // In 64 bits: a large mesh's byte count must be refused, not wrapped.
    const std::int64_t bytes = std::int64_t(mesh.getNumVertices()) * array.getDimension() * 4;
    // Four bytes per float: 70,000 vertices of dimension 3 need 840,000 bytes, while 200,000,000
    // would need 2,400,000,000, more than an int holds, and are refused. An array with fewer
    // values than the vertex count calls for is refused too, since the upload would read past its
    // end.
    if (bytes > INT_MAX || bytes > std::int64_t(array.getArray().size()) * 4)
        return nullptr;
    vxString::CString label;
    label.format("%s %s mesh 0x%p", name.asChar(), array.getName().asChar(), static_cast<const void*>(&mesh));
    return getVBOMgr().allocateVBO(static_cast<int>(bytes), array.getData(), VBO::kVertexAttributes, label);
}

void MeshVBOMgr::onMeshModified(vxGeom::EntityModification& notice)
{
    const vxGeom::Entity* mesh = notice.getEntity();
    VBOMeshData* meshData = find(mesh);
    // The kind has to be checked before the cast below, which is valid only for mesh notices.
    if (!meshData || notice.getKind() != vxGeom::EntityModificationMesh)
        return;
    const auto& meshNotice = static_cast<const vxGeom::MeshModification&>(notice);
    // Sub-meshes are copies of the old mesh, and a pending task may have read part of it, so
    // neither can be patched and the whole record goes. Only an unsplit mesh with a notice of type
    // Other keeps the buffers of its unchanged arrays.
    if (meshData->mSubData || meshData->mSplitTask || meshNotice.getType() != vxGeom::MeshModification::Other) {
        meshUncache(mesh, false);
        return;
    }
    // The arrays have new contents, so even a single-copy buffer is stale and goes to the release
    // list. The flag is shared by every mesh and must be set back afterwards.
    mGarbage->setKeepSingleCopies(false);
    meshData->mData.stealModifiedVBOs(*mGarbage, meshNotice);
    mGarbage->setKeepSingleCopies(true);
}

void MeshVBOMgr::onMeshDeleted(vxGeom::Entity* mesh)
{
    meshUncache(mesh, false);
    // An earlier uncache with keep set may have left buffers filed under this mesh; the key dies
    // with the mesh, so they are released as well.
    mGarbage->releaseSingleCopies(mesh);
}

void MeshVBOMgr::meshUncache(const vxGeom::Entity* mesh, bool keep)
{
    // Steers where steal sends single-copy buffers during this call only. Buffers of split
    // sub-meshes are released even when keep is true.
    mGarbage->setKeepSingleCopies(keep);
    auto it = mMeshes.find(mesh);
    if (it != mMeshes.end()) {
        VBOMeshData* meshData = it->second;
        // Must come before the delete, as the destructor would lose the buffers and leave a
        // pending split task running.
        meshData->stealVBOs(*mGarbage);
        delete meshData;
        mMeshes.erase(it);
    }
    mGarbage->setKeepSingleCopies(true);
}

MeshVBOMgr& getMeshVBOMgr()
{
    // The initializer runs once, so the switches and the index support of the context current at
    // that moment hold for the rest of the program.
    static MeshVBOMgr* manager = [] {
        MeshVBOSwitches switches = MeshVBOSwitches::fromEnvironment();
        // First asked for by a draw, with the context current.
        switches.uintIndices = vxGL::offersUintIndices(vxGL::ContextOffer::current());
        return new MeshVBOMgr(switches);
    }();
    return *manager;
}

}  // namespace vxRen
