// akDMD::MeshClass, the class of mesh objects, and akDMD::createMesh.
#pragma once

#include "Framework/DataModel/defn/akDMDClass.h"

namespace akDMD {

class Mesh;

/// "qolm.ak.dmd.meshClass": objects with a Mesh, a MeshTransform, a MeshBBox
/// and a MeshShadingData, in that order, which is their dependency order.
class MeshClass : public Class {
public:
    MeshClass();

    bool accepts(const vx::vector<Attribute*>& attributes) const override;
    void clearStats() override { mNumMeshTriangles = 0; }
    /// Counts the triangles of every sub-mesh.
    void addStats(Object* object) override;
    void printStats() override;

protected:
    Object* onCreate(Creator& creator) const override;

private:
    int mNumMeshTriangles = 0;
};

/// A new mesh object, in no document, made by the mesh class of the service
/// table's ClassRegistry; its Mesh attribute. Its shading data's default
/// record takes its materials from the service table's document.
Mesh* createMesh();

}  // namespace akDMD
