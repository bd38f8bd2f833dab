/*
 * Defines three tools and the functions that describe them to a tool set. The Debug and
 * Performance tools do their work in their constructors, on the document found in the current call
 * information, so what matters is where and when a tool is made, not how it is used afterwards.
 * The Empty tool adds nothing to the base class. Each init function pairs a tool class with its
 * name in a new ToolInfoFor.
 */
#include "Apps/Plasmor/Module/ui/tools/akUIAppTools.h"

#include "Components/Base/Linear/vxLinearAffineMatrix.h"
#include "Components/Base/Linear/vxLinearAffineMatrixFlt.h"
#include "Components/Base/Root/vxReference.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshBoundingBox.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshPrimitives.h"
#include "Components/Geometry/alg/mesh/vxGeomMeshTransform.h"
#include "Components/Geometry/defn/mesh/vxGeomCompactMesh.h"
#include "Components/Geometry/defn/spatial/vxGeomBoundingBox.h"
#include "Framework/DataModel/defn/Attributes/akDMDMesh.h"
#include "Framework/DataModel/defn/Classes/akDMDMeshClass.h"
#include "Framework/DataModel/defn/PacketFile/akDMDProject.h"
#include "Framework/DataModel/defn/akDMDDocument.h"
#include "Framework/DataModel/defn/akDMDObject.h"
#include "Framework/DataModel/defn/akDMDTxnManager.h"
#include "Framework/DataModel/defn/akDMDTypedMod.h"
#include "Framework/PacketFile/akPFHeader.h"
#include "Framework/Resources/akRESLoader.h"
#include "Framework/Support/akSupportCallInfo.h"
#include "Framework/Support/akSupportEnv.h"
#include "Framework/UI/akUITool.h"
#include "Framework/UI/akUIToolInfo.h"

#include <cstdio>
#include <cstdlib>

namespace akUI {

/// A data-model state that the Debug tool keeps among its undoable members.
class TxnDMState : public vx::ReferenceCount {};

namespace {

// Takes over the constructors of Tool and overrides nothing, so it behaves just as the base class
// does.
class EmptyTool : public Tool {
public:
    using Tool::Tool;
};

class DebugTool : public Tool {
public:
    explicit DebugTool(const vxString::CString& name) : Tool(name)
    {
        static bool s_imported = false;
        if (s_imported)
            return;
        akSupport::CallInfo& info = akSupport::ci();
        akDMD::TxnManager* manager = info.get<akDMD::TxnManager>();
        akDMD::Document* document = info.get<akDMD::Document>();
        akRES::Loader* loader = info.get<akRES::Loader>();
        // Made where a service is missing, the tool leaves the import to the
        // next one.
        if (!manager || !document || !loader)
            return;
        // Set before the import runs, so an import that throws still counts and no later tool
        // tries again.
        s_imported = true;
        akPF::Header header;
        akDMD::import(manager->get(), document, header, loader->getFormsResourcePath().file(L"start.kpf").fullname());
    }

    void onTransact(akTXN::Serializer& s) override
    {
        // The base class's members and then mState are passed between doStart and doEnd. A field
        // added to this tool has to go through member() here as well to become part of its
        // undoable state.
        s.doStart(this, nullptr);
        Tool::onTransact(s);
        s.member(mState);
        s.doEnd(this);
    }

private:
    // The tool's own undoable state, recorded with each of its steps: null,
    // since the one change the tool makes, its import, is undone through the
    // data model's transactions.
    vx::Reference<TxnDMState> mState;
};

class PerformanceTool : public Tool {
public:
    explicit PerformanceTool(const vxString::CString& name) : Tool(name)
    {
        const char* count = akSupport::env(akSupport::kEnvPerfNumMeshes);
        // atoi gives 0 for text that does not begin with a number; a count of zero or less makes
        // no sphere, since the loop below does not run.
        const int n = count ? std::atoi(count) : 1;
        akDMD::Document* document = akSupport::ci().get<akDMD::Document>();
        // The place of the next sphere. It is advanced at the end of each pass, after use, so the
        // first sphere stays at the origin.
        vxLinear::Vector offset(0, 0, 0);
        int vertices = 0, triangles = 0;
        for (int i = 0; i < n && document; ++i) {
            vx::Reference<vxGeom::CompactMesh> sphere = new vxGeom::CompactMesh;
            vxGeom::constructSphere(vxLinear::Point::origin, 1.0f, 25, *sphere);
            std::printf("mesh created with %d vertices\n", sphere->getNumVertices());
            std::printf("mesh created with %d triangles\n", sphere->getNumTriangles());
            vxGeom::BoundingBox box;
            // Measured before the move, which is enough because a translation leaves the diagonal
            // as it is. With radius 1 the box is about 2 on each side, so the diagonal is about
            // 3.46 and the second sphere lands at x = 3.46 or so.
            vxGeom::meshBoundingBox(*sphere, box);
            if (offset != vxLinear::Vector(0, 0, 0)) {
                vxLinear::AffineMatrix move(1.0);
                move.translate(offset);
                vxGeom::meshTransform(*sphere, vxLinear::AffineMatrixFlt(move));
            }
            akDMD::Mesh* mesh = akDMD::createMesh();
            {
                // The modification is sent before the mesh's object is added to the document
                // below, so the object arrives there with its geometry already in place.
                akDMD::TypedMod<akDMD::Mesh> modification(mesh);
                mesh->addSubMesh(sphere);
                modification.send();
            }
            document->addObject(mesh->owner());
            const double diagonal = box.diagonalLength();
            offset.mX += diagonal;
            if (i == 4) {
                offset.mY += diagonal;
                offset.mX = 0;
            }
            // The local reference still holds the sphere, so its counts can be read after it was
            // handed to the mesh.
            vertices += sphere->getNumVertices();
            triangles += sphere->getNumTriangles();
        }
        std::printf("created %d meshes\n", n);
        std::printf("total number of vertices %d\n", vertices);
        std::printf("total number of triangles %d\n", triangles);
    }
};

}  // namespace

ToolInfo* initDebugTool()
{
    return new ToolInfoFor<DebugTool>("Debug");
}

ToolInfo* initEmptyTool()
{
    return new ToolInfoFor<EmptyTool>("Empty");
}

ToolInfo* initPerformanceTool()
{
    return new ToolInfoFor<PerformanceTool>("Performance");
}

}  // namespace akUI
