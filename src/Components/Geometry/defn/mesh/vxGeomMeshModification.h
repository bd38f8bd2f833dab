// vxGeom::MeshModification, the notice that reports a change of a mesh and,
// part by part, what the change left stale.
#pragma once

#include "Components/Base/Root/vxSTL/vxSet.h"
#include "Components/Base/String/vxStringCString.h"
#include "Components/Geometry/defn/entity/vxGeomEntityModification.h"
#include "Components/Geometry/defn/mesh/vxGeomRemap.h"

#include <cstdint>

namespace vxGeom {

class PointMesh;

/// The sender rewrites the arrays, builds a notice of the type that fits,
/// declares what it rebuilt (the ...Modified calls) and what is still correct
/// (the ...Valid calls), and passes it to the mesh's `modified`. The mesh
/// drops every part that is neither, recording dropped arrays as modified,
/// then sends the notice to its listeners.
///
/// A part is modified when declared so, valid when declared or valid by the
/// type's preset; declaring a part modified declares it valid too. Custom
/// vertex-attribute names are valid by default after a transform or another
/// change, and not after a topology change.
class MeshModification : public EntityModification {
public:
    enum Type : std::int32_t {
        Transformed = 0,       ///< positions moved, connectivity unchanged
        TopologyModified = 1,  ///< vertices or faces added, removed or renumbered
        Other = 2,             ///< some data changed in place
    };

    /// Bits of the two masks.
    enum Part : std::uint32_t {
        VerticesBit = 0x1,
        NormalsBit = 0x2,
        UVsBit = 0x4,
        STsBit = 0x8,
        ColoursBit = 0x10,
        TopologyBit = 0x20,  ///< set with the vertices by the topology preset; read by nobody
        StripsAndFansBit = 0x80,
        LineStripsBit = 0x200,
        TriangleNormalsBit = 0x400,
    };

    /// `remap` (not owned, may be null) when the change renumbered the vertices.
    MeshModification(const PointMesh* mesh, Type type, MeshRemap* remap = nullptr);

    Type getType() const { return mType; }
    bool transformed() const { return mType == Transformed; }
    bool topologyModified() const { return mType == TopologyModified; }
    MeshRemap* getRemap() const { return mRemap; }
    std::uint32_t getModifiedMask() const { return mModifiedMask; }
    std::uint32_t getValidMask() const { return mValidMask; }

    void normalsModified() { declareModified(NormalsBit); }
    void normalsValid() { mValidMask |= NormalsBit; }
    void uvsModified() { declareModified(UVsBit); }
    void uvsValid() { mValidMask |= UVsBit; }
    void stsValid() { mValidMask |= STsBit; }
    void coloursValid() { mValidMask |= ColoursBit; }
    void stripsAndFansModified() { declareModified(StripsAndFansBit); }
    void triangleNormalsModified() { declareModified(TriangleNormalsBit); }
    void triangleNormalsValid() { mValidMask |= TriangleNormalsBit; }
    /// Declares a vertex-attribute array modified (and so valid).
    void vertexAttribsModified(const vxString::CString& name);

    bool areVertexAttribsModified(const vxString::CString& name) const;
    bool areVertexAttribsValid(const vxString::CString& name) const;
    bool areStripsAndFansValid() const { return mValidMask & StripsAndFansBit; }
    /// Line strips cannot be declared: valid unless the topology changed.
    bool areLineStripsValid() const { return mValidMask & LineStripsBit; }
    bool areTriangleNormalsValid() const { return mValidMask & TriangleNormalsBit; }

private:
    void declareModified(std::uint32_t bits)
    {
        mModifiedMask |= bits;
        mValidMask |= bits;
    }

    Type mType;
    std::uint32_t mModifiedMask;
    std::uint32_t mValidMask;
    vx::set<vxString::CString> mModifiedNames;
    bool mOtherNamesValid;
    vx::set<vxString::CString> mValidNames;
    MeshRemap* mRemap;
};

}  // namespace vxGeom
