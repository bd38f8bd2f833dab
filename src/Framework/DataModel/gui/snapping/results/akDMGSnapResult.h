// akDMG::SnapResult, where a snapped item puts the pointer, with the drawer
// that shows it; the results of mesh snapping; akDMG::SnapResultDraw.
#pragma once

#include "Components/Base/Linear/vxLinearPoint.h"
#include "Components/Base/Root/vxReference.h"

#include <memory>

namespace akDMD {
class Mesh;
}
namespace akGR {
class Draw;
}

namespace akDMG {

class SnapResultDraw;

/// A snapped position (when it has one) and the drawer that shows it, which
/// the result owns.
class SnapResult : public vx::ReferenceCount {
public:
    SnapResult();
    ~SnapResult() override;

    bool hasPosition() const { return mHasPosition; }
    /// Valid when hasPosition.
    const vxLinear::Point& getPosition() const { return mPosition; }
    void setPosition(const vxLinear::Point& position);

    /// Takes the drawer and deletes the previous one.
    void setDraw(SnapResultDraw* draw);
    SnapResultDraw* getDraw() const { return mDraw.get(); }
    bool hasDraw() const { return mDraw != nullptr; }

private:
    bool mHasPosition = false;
    vxLinear::Point mPosition;
    std::unique_ptr<SnapResultDraw> mDraw;
};

/// At a vertex of a sub-mesh: the vertex's position.
class MeshVertexSnapResult : public SnapResult {
public:
    MeshVertexSnapResult(akDMD::Mesh* mesh, int subMesh, int vertex);

    akDMD::Mesh* const mMesh;
    const int mSubMesh;
    const int mVertex;
};

/// On a triangle of a sub-mesh: the given point.
class MeshFaceSnapResult : public SnapResult {
public:
    MeshFaceSnapResult(akDMD::Mesh* mesh, int subMesh, int triangle, const vxLinear::Point& point);

    akDMD::Mesh* const mMesh;
    const int mSubMesh;
    const int mTriangle;
};

/// Shows a result. It refers back to its result without keeping it alive:
/// the result owns its drawer.
class SnapResultDraw {
public:
    explicit SnapResultDraw(SnapResult* result) : mResult(result) {}
    virtual ~SnapResultDraw() = default;
    SnapResultDraw(const SnapResultDraw&) = delete;
    SnapResultDraw& operator=(const SnapResultDraw&) = delete;

    vx::Reference<SnapResult> result() const { return vx::Reference<SnapResult>(mResult); }
    void drawPosition(akGR::Draw& draw) const { onDrawPosition(draw); }

protected:
    virtual void onDrawPosition(akGR::Draw& draw) const = 0;
    virtual void onDrawVector(akGR::Draw& draw) const = 0;
    virtual void onDrawFrame(akGR::Draw& draw) const = 0;

private:
    SnapResult* mResult;
};

}  // namespace akDMG

namespace akTXN {

/// A snap result kept in a transacted value counts no bytes toward the undo
/// memory.
inline unsigned getSize(const vx::Reference<akDMG::SnapResult>&)
{
    return 0;
}

}  // namespace akTXN
